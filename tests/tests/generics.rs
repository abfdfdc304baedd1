//! Generic error types whose parameters carry no bounds of their own: the
//! derive infers the bounds each implementation needs from how the fields are
//! used. The `implements!` probe checks, for concrete arguments, that an
//! implementation exists exactly when the inferred bounds hold (the compiler
//! rejecting a call of `to_string()` on the others is the compile-fail side).
#![deny(warnings)]
#![cfg_attr(feature = "backtrace", feature(error_generic_member_access))]

use std::error::Error;
use std::fmt::{self, Debug, Display};
use std::io;
use std::marker::PhantomData;

/// Whether `$ty` implements `$bound`, decided by method resolution: the
/// by-value candidate exists only when the bound holds, otherwise the
/// auto-referenced fallback is picked.
macro_rules! implements {
    ($ty:ty: $($bound:tt)+) => {{
        struct Probe<T: ?Sized>(PhantomData<T>);
        // Only one of the two traits is used by each expansion.
        #[allow(dead_code)]
        trait Holds {
            fn holds(&self) -> bool {
                true
            }
        }
        impl<T: ?Sized + $($bound)+> Holds for Probe<T> {}
        #[allow(dead_code)]
        trait Fails {
            fn holds(&self) -> bool {
                false
            }
        }
        impl<T: ?Sized> Fails for &Probe<T> {}
        (&Probe::<$ty>(PhantomData)).holds()
    }};
}

#[derive(Debug)]
pub struct Leaf;

impl Display for Leaf {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str("leaf")
    }
}

impl Error for Leaf {}

/// Debug but not Display, and not an error.
#[derive(Debug)]
pub struct OnlyDebug;

#[derive(Debug, brevane::Error)]
#[error("value {value}")]
pub struct Value<T> {
    value: T,
}

#[derive(Debug, brevane::Error)]
#[error("debug {value:?}")]
pub struct DebugValue<T> {
    value: T,
}

#[derive(Debug, brevane::Error)]
#[error("hex {value:#x}")]
pub struct HexValue<T> {
    value: T,
}

#[derive(Debug, brevane::Error)]
#[error("with source")]
pub struct WithSource<S> {
    #[source]
    s: S,
}

#[derive(Debug, brevane::Error)]
#[error("optional source")]
pub struct OptionalSource<S> {
    source: Option<S>,
}

#[derive(Debug, brevane::Error)]
#[error(transparent)]
pub struct Transparent<T>(T);

#[derive(Debug, brevane::Error)]
#[error("from {0}")]
pub struct FromGeneric<T>(#[from] T);

#[derive(Debug, brevane::Error)]
#[error("{value} because {source}")]
pub struct ValueAndSource<T, S> {
    value: T,
    source: S,
}

/// A type parameter that no field uses.
#[derive(Debug, brevane::Error)]
#[error("marker")]
pub struct Marker<T> {
    marker: PhantomData<T>,
}

#[test]
fn generic_structs_work_for_arguments_that_meet_the_inferred_bounds() {
    let cases: [(&str, String, &str); 7] = [
        ("Display field", Value { value: 5 }.to_string(), "value 5"),
        (
            "Debug field",
            DebugValue { value: OnlyDebug }.to_string(),
            "debug OnlyDebug",
        ),
        (
            "LowerHex field",
            HexValue { value: 255u8 }.to_string(),
            "hex 0xff",
        ),
        ("source", WithSource { s: Leaf }.to_string(), "with source"),
        (
            "transparent",
            Transparent(io::Error::other("inner")).to_string(),
            "inner",
        ),
        ("from", FromGeneric::from(Leaf).to_string(), "from leaf"),
        (
            "value and source",
            ValueAndSource {
                value: 'v',
                source: Leaf,
            }
            .to_string(),
            "v because leaf",
        ),
    ];
    for (name, actual, expected) in cases {
        assert_eq!(actual, expected, "{name}");
    }

    let source = WithSource { s: Leaf };
    assert!(source.source().unwrap().is::<Leaf>());
    let optional = OptionalSource {
        source: Some(io::Error::other("opt")),
    };
    assert_eq!(optional.source().unwrap().to_string(), "opt");
    assert!(OptionalSource::<Leaf> { source: None }.source().is_none());
    // The inferred bound is `S: Error + 'static`, which a boxed trait object
    // does not meet (std has no `Error` impl for `Box<dyn Error>`), unlike a
    // non-generic boxed source field.
    assert!(!implements!(WithSource<Box<dyn Error + Send + Sync>>: Error));
    assert_eq!(
        Marker::<OnlyDebug> {
            marker: PhantomData
        }
        .to_string(),
        "marker"
    );
}

#[test]
fn implementations_exist_exactly_when_the_inferred_bounds_hold() {
    let cases: [(&str, bool, bool); 22] = [
        ("Value<u8>: Display", implements!(Value<u8>: Display), true),
        ("Value<u8>: Error", implements!(Value<u8>: Error), true),
        (
            "Value<OnlyDebug>: Display",
            implements!(Value<OnlyDebug>: Display),
            false,
        ),
        (
            "Value<OnlyDebug>: Error",
            implements!(Value<OnlyDebug>: Error),
            false,
        ),
        (
            "DebugValue<OnlyDebug>: Error",
            implements!(DebugValue<OnlyDebug>: Error),
            true,
        ),
        (
            "DebugValue<NotDebug>: Display",
            implements!(DebugValue<NotDebug>: Display),
            false,
        ),
        (
            "HexValue<u8>: Error",
            implements!(HexValue<u8>: Error),
            true,
        ),
        (
            "HexValue<f32>: Display",
            implements!(HexValue<f32>: Display),
            false,
        ),
        (
            "WithSource<Leaf>: Error",
            implements!(WithSource<Leaf>: Error),
            true,
        ),
        (
            "WithSource<String>: Display (the message names no field)",
            implements!(WithSource<String>: Display),
            true,
        ),
        (
            "WithSource<String>: Error",
            implements!(WithSource<String>: Error),
            false,
        ),
        (
            "WithSource<&'static Leaf>: Error",
            implements!(WithSource<&'static Leaf>: Error),
            true,
        ),
        (
            "OptionalSource<io::Error>: Error",
            implements!(OptionalSource<io::Error>: Error),
            true,
        ),
        (
            "OptionalSource<String>: Error",
            implements!(OptionalSource<String>: Error),
            false,
        ),
        (
            "Transparent<Leaf>: Error",
            implements!(Transparent<Leaf>: Error),
            true,
        ),
        (
            "Transparent<String>: Display",
            implements!(Transparent<String>: Display),
            true,
        ),
        (
            "Transparent<String>: Error",
            implements!(Transparent<String>: Error),
            false,
        ),
        (
            "FromGeneric<Leaf>: From<Leaf>",
            implements!(FromGeneric<Leaf>: From<Leaf>),
            true,
        ),
        (
            "FromGeneric<String>: From<String> (conversions add no bound)",
            implements!(FromGeneric<String>: From<String>),
            true,
        ),
        (
            "ValueAndSource<u8, Leaf>: Error",
            implements!(ValueAndSource<u8, Leaf>: Error),
            true,
        ),
        (
            "ValueAndSource<OnlyDebug, Leaf>: Error",
            implements!(ValueAndSource<OnlyDebug, Leaf>: Error),
            false,
        ),
        (
            "Marker<NotDebug>: Error (Self must be Debug)",
            implements!(Marker<NotDebug>: Error),
            false,
        ),
    ];
    for (name, actual, expected) in cases {
        assert_eq!(actual, expected, "{name}");
    }
}

/// Neither Debug nor Display.
pub struct NotDebug;

#[derive(Debug, brevane::Error)]
#[error("{name} at {line}")]
pub struct Borrowed<'a> {
    name: &'a str,
    line: u32,
}

#[derive(Debug, brevane::Error)]
#[error("{name}: {source}")]
pub struct BorrowedWithSource<'a, S> {
    name: &'a str,
    source: S,
}

/// The inference does not look into references; a hand-written bound covers
/// `&'a T`.
#[derive(Debug, brevane::Error)]
#[error("{value}")]
pub struct BorrowedGeneric<'a, T: Display> {
    value: &'a T,
}

#[test]
fn lifetimes_in_non_source_fields() {
    let owned = String::from("local");
    let borrowed = Borrowed {
        name: &owned,
        line: 3,
    };
    let error: &dyn Error = &borrowed;
    assert_eq!(error.to_string(), "local at 3");
    assert!(error.source().is_none());

    let with_source = BorrowedWithSource {
        name: &owned,
        source: Leaf,
    };
    assert_eq!(with_source.to_string(), "local: leaf");
    assert!(with_source.source().unwrap().is::<Leaf>());

    let value = 9u64;
    assert_eq!(BorrowedGeneric { value: &value }.to_string(), "9");
}

#[derive(Debug, brevane::Error)]
#[error("{N} bytes: {data:?}")]
pub struct ConstGeneric<const N: usize> {
    data: [u8; N],
}

#[derive(Debug, brevane::Error)]
#[error("{value} within {N}")]
pub struct ConstAndType<T, const N: usize> {
    value: T,
}

#[test]
fn const_generics() {
    assert_eq!(
        ConstGeneric { data: [1, 2, 3] }.to_string(),
        "3 bytes: [1, 2, 3]"
    );
    assert_eq!(ConstGeneric::<0> { data: [] }.to_string(), "0 bytes: []");
    assert_eq!(
        ConstAndType::<_, 8> { value: "v" }.to_string(),
        "v within 8"
    );
    assert!(implements!(ConstAndType<u8, 1>: Error));
    assert!(!implements!(ConstAndType<OnlyDebug, 1>: Error));
}

/// The user's own bounds, where clause and defaults are kept beside the
/// inferred ones.
#[derive(Debug, brevane::Error)]
#[error("{value} and {extra:?}")]
pub struct UserBounds<T: Copy, U = u8>
where
    U: Default,
{
    value: T,
    extra: U,
}

#[derive(Debug, brevane::Error)]
#[error("{value}")]
pub struct TrailingWhereComma<T>
where
    T: Clone,
{
    value: T,
}

#[derive(Debug, brevane::Error)]
#[error("{items:?} / {nested}")]
pub struct NestedParams<T, U> {
    items: Vec<T>,
    nested: Box<U>,
}

impl<U: Display> Display for Wrapper<U> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(f, "[{}]", self.0)
    }
}

#[derive(Debug)]
pub struct Wrapper<U>(U);

#[derive(Debug, brevane::Error)]
#[error("{0}")]
pub struct PathParam<U>(Wrapper<U>);

#[test]
fn user_bounds_and_nested_parameters() {
    let user: UserBounds<char> = UserBounds {
        value: 'c',
        extra: 4,
    };
    assert_eq!(user.to_string(), "c and 4");
    assert!(implements!(UserBounds<u8, u16>: Error));
    // `{extra:?}` adds only `U: Debug` beside the user's `U: Default` (an
    // implementation that dropped the user's bounds would not compile).
    assert!(implements!(UserBounds<u8, OnlyDebugDefault>: Error));
    assert_eq!(TrailingWhereComma { value: 1 }.to_string(), "1");
    let nested = NestedParams {
        items: vec![1u8],
        nested: Box::new('n'),
    };
    assert_eq!(nested.to_string(), "[1] / n");
    assert!(!implements!(NestedParams<NotDebug, u8>: Display));
    assert!(!implements!(NestedParams<u8, OnlyDebug>: Display));
    assert!(implements!(PathParam<u8>: Error));
    assert_eq!(PathParam(Wrapper(3)).to_string(), "[3]");
    assert!(!implements!(PathParam<OnlyDebug>: Display));
}

/// Default + Debug, without Display.
#[derive(Debug, Default)]
pub struct OnlyDebugDefault;

#[derive(Debug, brevane::Error)]
pub enum GenericEnum<T, S> {
    #[error("value {0}")]
    Value(T),
    #[error("source")]
    Source(#[source] Option<S>),
    #[error(transparent)]
    Transparent(Box<dyn Error + Send + Sync>),
    #[error("plain")]
    Plain,
}

#[test]
fn generic_enums() {
    type E = GenericEnum<u8, Leaf>;
    assert_eq!(E::Value(1).to_string(), "value 1");
    assert!(E::Value(1).source().is_none());
    assert!(E::Source(Some(Leaf)).source().unwrap().is::<Leaf>());
    assert!(E::Source(None).source().is_none());
    assert_eq!(E::Transparent("t".into()).to_string(), "t");
    assert_eq!(E::Plain.to_string(), "plain");
    assert!(implements!(GenericEnum<u8, io::Error>: Error));
    assert!(!implements!(GenericEnum<OnlyDebug, io::Error>: Display));
    assert!(!implements!(GenericEnum<u8, String>: Error));
    assert!(implements!(GenericEnum<u8, String>: Display));
}

#[derive(Debug, brevane::Error)]
pub enum GenericTransparent<E> {
    #[error(transparent)]
    Inner(E),
    #[error("other")]
    Other,
}

#[test]
fn generic_transparent_variants() {
    let leaf = GenericTransparent::Inner(Leaf);
    assert_eq!(leaf.to_string(), "leaf");
    assert!(leaf.source().is_none());
    let io = GenericTransparent::Inner(io::Error::other("io"));
    assert_eq!(io.to_string(), "io");
    assert_eq!(GenericTransparent::<Leaf>::Other.to_string(), "other");
    assert!(implements!(GenericTransparent<Leaf>: Error));
    assert!(implements!(GenericTransparent<String>: Display));
    assert!(!implements!(GenericTransparent<String>: Error));
    assert!(!implements!(GenericTransparent<OnlyDebug>: Display));
}
