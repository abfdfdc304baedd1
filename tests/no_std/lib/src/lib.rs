//! Errors of a `#![no_std]` crate that allocates: every form of the derive
//! that does not need `std`.
#![no_std]
#![deny(warnings)]

extern crate alloc;

use alloc::string::String;
use alloc::vec::Vec;
use core::fmt;

#[derive(Debug, brevane::Error)]
#[error("invalid digit {digit:?} at {at}")]
pub struct DigitError {
    pub digit: char,
    pub at: usize,
}

#[derive(Debug, brevane::Error)]
pub enum ParseError {
    #[error("empty input")]
    Empty,
    #[error("cannot parse {input}")]
    Digit {
        input: String,
        #[source]
        cause: DigitError,
    },
    #[error(transparent)]
    Int(#[from] core::num::ParseIntError),
    #[error(fmt = fmt_names)]
    Unknown(Vec<String>),
}

fn fmt_names(names: &[String], f: &mut fmt::Formatter) -> fmt::Result {
    write!(f, "unknown names: {}", names.join(", "))
}

/// A generic source, bounded by `core::error::Error` in the generated impl.
#[derive(Debug, brevane::Error)]
#[error("while {step}")]
pub struct Context<E> {
    pub step: &'static str,
    pub source: E,
}

pub fn parse(input: &str) -> Result<u32, ParseError> {
    if input.is_empty() {
        return Err(ParseError::Empty);
    }
    if let Some((at, digit)) = input.char_indices().find(|(_, c)| c.is_alphabetic()) {
        return Err(ParseError::Digit {
            input: input.into(),
            cause: DigitError { digit, at },
        });
    }
    Ok(input.parse::<u32>()?)
}

/// Boxed `dyn Error` sources with every set of the auto traits `Send`,
/// `Sync`, `UnwindSafe` and `RefUnwindSafe`: one module per set, each with a
/// `#[source]`, a `#[from]` and two transparent uses of its trait object.
pub mod trait_objects {
    use super::DigitError;
    use alloc::boxed::Box;
    use alloc::vec;
    use alloc::vec::Vec;
    use core::error::Error;

    /// A name for each set and, for it, errors that wrap a `DigitError`
    /// through its trait object in each of the ways.
    pub type Samples = Vec<(&'static str, Vec<Box<dyn Error>>)>;

    macro_rules! trait_object_sources {
        ($($module:ident: ($($auto:ident),*);)*) => {
            $(
                pub mod $module {
                    use super::DigitError;
                    use alloc::boxed::Box;
                    use alloc::vec;
                    use alloc::vec::Vec;
                    use core::error::Error;
                    #[allow(unused_imports)]
                    use core::panic::{RefUnwindSafe, UnwindSafe};

                    #[derive(Debug, brevane::Error)]
                    #[error("marked")]
                    pub struct Marked(#[source] pub Box<dyn Error $(+ $auto)* + 'static>);

                    #[derive(Debug, brevane::Error)]
                    #[error(transparent)]
                    pub struct Transparent(#[from] pub Box<dyn Error $(+ $auto)*>);

                    #[derive(Debug, brevane::Error)]
                    pub enum Variants {
                        #[error("converted")]
                        Converted(#[from] Box<dyn Error $(+ $auto)*>),
                        #[error(transparent)]
                        Transparent(Box<dyn Error $(+ $auto)*>),
                    }

                    fn digit() -> Box<dyn Error $(+ $auto)*> {
                        Box::new(DigitError { digit: 'x', at: 0 })
                    }

                    fn convert() -> Result<(), Variants> {
                        Err(digit())?
                    }

                    pub fn samples() -> Vec<Box<dyn Error>> {
                        vec![
                            Box::new(Marked(digit())),
                            Box::new(Transparent::from(digit())),
                            Box::new(convert().unwrap_err()),
                            Box::new(Variants::Transparent(digit())),
                        ]
                    }
                }
            )*

            pub fn samples() -> Samples {
                vec![$((stringify!($module), $module::samples())),*]
            }
        };
    }

    trait_object_sources! {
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
}
