//! Boxed `dyn Error` sources with every set of the auto traits `Send`, `Sync`,
//! `UnwindSafe` and `RefUnwindSafe` written after the trait, as
//! `#[source]`, as `#[from]` (converted by `?`), as an optional source found
//! by name, and behind `#[error(transparent)]`, in structs and in enum
//! variants. Each of the sixteen trait object types is a type of its own, so
//! each needs the runtime to accept it.
#![deny(warnings)]
#![cfg_attr(feature = "backtrace", feature(error_generic_member_access))]

use std::error::Error;
use std::fmt;

/// The boxed error: it has a source of its own, so that a transparent
/// wrapper can be seen to forward `source()` rather than return the box.
#[derive(Debug)]
pub struct Leaf {
    name: &'static str,
    cause: Root,
}

#[derive(Debug)]
pub struct Root;

impl fmt::Display for Leaf {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str(self.name)
    }
}

impl Error for Leaf {
    fn source(&self) -> Option<&(dyn Error + 'static)> {
        Some(&self.cause)
    }
}

impl fmt::Display for Root {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str("root")
    }
}

impl Error for Root {}

fn address<T: ?Sized>(value: &T) -> *const u8 {
    value as *const T as *const u8
}

/// `source` is the error `boxed` holds: the same object, not the box.
fn is_boxed_error(source: Option<&(dyn Error + 'static)>, boxed: &dyn Error) -> bool {
    source.is_some_and(|source| address(source) == address(boxed))
}

/// One module per set of auto traits: the declarations, a conversion through
/// `?`, and `check`, which panics naming the set when one of them is wrong.
macro_rules! trait_object_cases {
    ($($module:ident: ($($auto:ident),*);)*) => {
        $(
            mod $module {
                use super::{address, is_boxed_error, Leaf, Root};
                #[allow(unused_imports)]
                use std::panic::{RefUnwindSafe, UnwindSafe};
                use std::error::Error;

                #[derive(Debug, brevane::Error)]
                #[error("marked")]
                pub struct Marked(#[source] pub Box<dyn Error $(+ $auto)* + 'static>);

                #[derive(Debug, brevane::Error)]
                #[error(transparent)]
                pub struct Transparent(#[from] pub Box<dyn Error $(+ $auto)*>);

                #[derive(Debug, brevane::Error)]
                pub enum Variants {
                    #[error("converted")]
                    Converted(#[from] Box<dyn Error $(+ $auto)* + 'static>),
                    #[error("optional")]
                    Optional { source: Option<Box<dyn Error $(+ $auto)*>> },
                    #[error(transparent)]
                    Transparent(Box<dyn Error $(+ $auto)*>),
                }

                fn boxed(name: &'static str) -> Box<dyn Error $(+ $auto)*> {
                    Box::new(Leaf { name, cause: Root })
                }

                fn convert() -> Result<(), Variants> {
                    Err(boxed("by ?"))?
                }

                pub fn check() {
                    let set = stringify!($module);
                    let marked = Marked(boxed("marked"));
                    assert!(is_boxed_error(marked.source(), &*marked.0), "{set}: #[source]");

                    let transparent = Transparent::from(boxed("transparent"));
                    assert_eq!(transparent.to_string(), "transparent", "{set}");
                    // The leaf's own source, as the leaf gives it: not the leaf.
                    let root = transparent.0.source().map(address);
                    assert!(root.is_some(), "{set}");
                    assert_eq!(transparent.source().map(address), root, "{set}: transparent struct");

                    let converted = convert().unwrap_err();
                    assert_eq!(converted.to_string(), "converted", "{set}");
                    let Variants::Converted(inner) = &converted else {
                        panic!("{set}: `?` converted into {converted:?}")
                    };
                    assert!(is_boxed_error(converted.source(), &**inner), "{set}: #[from]");

                    let optional = Variants::Optional { source: Some(boxed("optional")) };
                    let Variants::Optional { source: Some(inner) } = &optional else {
                        unreachable!()
                    };
                    assert!(is_boxed_error(optional.source(), &**inner), "{set}: optional");
                    assert!(Variants::Optional { source: None }.source().is_none(), "{set}");

                    let variant = Variants::Transparent(boxed("transparent variant"));
                    assert_eq!(variant.to_string(), "transparent variant", "{set}");
                    let source = variant.source().expect("the leaf's cause");
                    assert!(source.downcast_ref::<Root>().is_some(), "{set}: transparent variant");
                }
            }
        )*

        #[test]
        fn every_set_of_auto_traits() {
            $($module::check();)*
        }
    };
}

trait_object_cases! {
    plain: ();
    send: (Send);
    sync: (Sync);
    send_sync: (Send, Sync);
    unwind: (UnwindSafe);
    send_unwind: (Send, UnwindSafe);
    sync_unwind: (Sync, UnwindSafe);
    send_sync_unwind: (Send, Sync, UnwindSafe);
    ref_unwind: (RefUnwindSafe);
    send_ref_unwind: (Send, RefUnwindSafe);
    sync_ref_unwind: (Sync, RefUnwindSafe);
    send_sync_ref_unwind: (Send, Sync, RefUnwindSafe);
    both_unwind: (UnwindSafe, RefUnwindSafe);
    send_both_unwind: (Send, UnwindSafe, RefUnwindSafe);
    sync_both_unwind: (Sync, UnwindSafe, RefUnwindSafe);
    all: (Send, Sync, UnwindSafe, RefUnwindSafe);
}

/// The auto traits in another order, and behind other pointers: the same
/// types as above, written as users write them.
#[derive(Debug, brevane::Error)]
pub enum Spelled {
    #[error("reordered")]
    Reordered(#[source] Box<dyn std::panic::UnwindSafe + Error + Sync + 'static + Send>),
    #[error("shared")]
    Shared(#[source] std::sync::Arc<dyn Error + Send + Sync + std::panic::RefUnwindSafe>),
    #[error("borrowed")]
    Borrowed(#[source] &'static (dyn Error + Sync + std::panic::RefUnwindSafe)),
}

#[test]
fn auto_traits_in_any_order_and_behind_any_pointer() {
    static LEAF: Leaf = Leaf {
        name: "static",
        cause: Root,
    };
    let reordered = Spelled::Reordered(Box::new(Leaf {
        name: "reordered",
        cause: Root,
    }));
    let Spelled::Reordered(inner) = &reordered else {
        unreachable!()
    };
    assert!(is_boxed_error(reordered.source(), &**inner));
    let shared = Spelled::Shared(std::sync::Arc::new(Leaf {
        name: "shared",
        cause: Root,
    }));
    assert_eq!(shared.source().unwrap().to_string(), "shared");
    let borrowed = Spelled::Borrowed(&LEAF);
    assert_eq!(borrowed.source().unwrap().to_string(), "static");
}
