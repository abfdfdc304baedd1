//! `#[error(transparent)]`: the wrapper prints exactly what its only field
//! prints (formatter flags included) and its `source()` is the field's own
//! source, so the wrapper adds no link to the chain.
#![deny(warnings)]
#![cfg_attr(feature = "backtrace", feature(error_generic_member_access))]

use std::error::Error;
use std::fmt;
use std::io;

/// Pads through the formatter, so that forwarding of `{:>8}` is visible.
#[derive(Debug)]
pub struct Padded {
    text: &'static str,
    cause: Option<io::Error>,
}

impl Padded {
    fn with_cause(text: &'static str, cause: &'static str) -> Padded {
        Padded {
            text,
            cause: Some(io::Error::other(cause)),
        }
    }
}

impl fmt::Display for Padded {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.pad(self.text)
    }
}

impl Error for Padded {
    fn source(&self) -> Option<&(dyn Error + 'static)> {
        self.cause.as_ref().map(|cause| cause as _)
    }
}

fn address<T: ?Sized>(value: &T) -> *const u8 {
    value as *const T as *const u8
}

#[derive(Debug, brevane::Error)]
#[error(transparent)]
pub struct TupleWrapper(Padded);

#[derive(Debug, brevane::Error)]
#[error(transparent)]
pub struct NamedWrapper {
    inner: Padded,
}

#[derive(Debug, brevane::Error)]
#[error(transparent)]
pub struct FromWrapper(#[from] Padded);

#[derive(Debug, brevane::Error)]
#[error(transparent)]
pub struct BoxWrapper(Box<dyn Error + Send + Sync>);

/// A wrapper of a wrapper: still one message and the innermost source.
#[derive(Debug, brevane::Error)]
#[error(transparent)]
pub struct Twice(TupleWrapper);

#[test]
fn transparent_structs_forward_display_and_source() {
    let tuple = TupleWrapper(Padded::with_cause("tuple", "tuple cause"));
    let named = NamedWrapper {
        inner: Padded::with_cause("named", "named cause"),
    };
    let from = FromWrapper::from(Padded::with_cause("from", "from cause"));
    let twice = Twice(TupleWrapper(Padded::with_cause("twice", "twice cause")));
    let cases: [(&str, &dyn Error, &Padded); 4] = [
        ("tuple", &tuple, &tuple.0),
        ("named", &named, &named.inner),
        ("from", &from, &from.0),
        ("twice", &twice, &twice.0 .0),
    ];
    for (name, error, inner) in cases {
        assert_eq!(error.to_string(), inner.text, "{name}");
        assert_eq!(
            format!("{error:>8}|"),
            format!("{:>8}|", inner.text),
            "{name}"
        );
        let source = error
            .source()
            .unwrap_or_else(|| panic!("{name}: no source"));
        // The inner error's source, not the inner error.
        assert_eq!(
            address(source),
            address(inner.cause.as_ref().unwrap()),
            "{name}"
        );
        assert!(source.downcast_ref::<Padded>().is_none(), "{name}");
    }
}

#[test]
fn a_transparent_wrapper_of_an_error_without_source_has_none() {
    let bare = TupleWrapper(Padded {
        text: "bare",
        cause: None,
    });
    assert_eq!(bare.to_string(), "bare");
    assert!(bare.source().is_none());
}

#[test]
fn transparent_over_a_boxed_error() {
    let inner = Padded::with_cause("boxed", "boxed cause");
    let wrapper = BoxWrapper(Box::new(inner));
    assert_eq!(format!("{wrapper:<7}|"), "boxed  |");
    assert_eq!(wrapper.source().unwrap().to_string(), "boxed cause");

    let plain = BoxWrapper("no source".into());
    assert_eq!(plain.to_string(), "no source");
    assert!(plain.source().is_none());
}

#[derive(Debug, brevane::Error)]
pub enum Variants {
    #[error("own message")]
    Own(#[source] Padded),
    #[error(transparent)]
    Tuple(Padded),
    #[error(transparent)]
    Named { inner: Padded },
    #[error(transparent)]
    Boxed(#[from] Box<dyn Error + Send + Sync>),
}

#[test]
fn transparent_variants_forward_display_and_source() {
    let own = Variants::Own(Padded::with_cause("inner", "inner cause"));
    assert_eq!(own.to_string(), "own message");
    assert_eq!(own.source().unwrap().to_string(), "inner");

    let tuple = Variants::Tuple(Padded::with_cause("tuple", "tuple cause"));
    assert_eq!(format!("{tuple:^9}"), "  tuple  ");
    assert_eq!(tuple.source().unwrap().to_string(), "tuple cause");

    let named = Variants::Named {
        inner: Padded::with_cause("named", "named cause"),
    };
    assert_eq!(named.to_string(), "named");
    let Variants::Named { inner } = &named else {
        unreachable!()
    };
    assert_eq!(
        address(named.source().unwrap()),
        address(inner.cause.as_ref().unwrap())
    );

    let boxed = Variants::from(Box::<dyn Error + Send + Sync>::from("boxed"));
    assert_eq!(boxed.to_string(), "boxed");
    assert!(boxed.source().is_none());
}

/// An enum-level `transparent` makes every variant transparent.
#[derive(Debug, brevane::Error)]
#[error(transparent)]
pub enum AllTransparent {
    Io(#[from] io::Error),
    Padded(Padded),
    #[error("except this one: {0}")]
    Own(u8),
}

#[test]
fn an_enum_level_transparent_is_inherited() {
    let io = AllTransparent::from(io::Error::new(io::ErrorKind::NotFound, "no file"));
    assert_eq!(io.to_string(), "no file");
    assert!(io.source().is_none());
    let padded = AllTransparent::Padded(Padded::with_cause("p", "p cause"));
    assert_eq!(padded.to_string(), "p");
    assert_eq!(padded.source().unwrap().to_string(), "p cause");
    assert_eq!(AllTransparent::Own(3).to_string(), "except this one: 3");
    assert!(AllTransparent::Own(3).source().is_none());
}

/// Every variant transparent, no display attribute anywhere: `Display` is
/// still derived.
#[derive(Debug, brevane::Error)]
pub enum EveryVariantTransparent {
    #[error(transparent)]
    Io(io::Error),
    #[error(transparent)]
    Padded { inner: Padded },
}

#[test]
fn an_enum_of_transparent_variants_only() {
    let io = EveryVariantTransparent::Io(io::Error::other("io"));
    assert_eq!(io.to_string(), "io");
    assert!(io.source().is_none());
    let padded = EveryVariantTransparent::Padded {
        inner: Padded::with_cause("padded", "cause"),
    };
    assert_eq!(format!("{padded:>7}"), " padded");
    assert_eq!(padded.source().unwrap().to_string(), "cause");
}

#[test]
fn debug_shows_the_wrapper() {
    let wrapper = TupleWrapper(Padded {
        text: "t",
        cause: None,
    });
    assert_eq!(
        format!("{wrapper:?}"),
        "TupleWrapper(Padded { text: \"t\", cause: None })"
    );
}
