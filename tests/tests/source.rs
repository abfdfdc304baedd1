//! `source()`: which field is the underlying error (`#[source]`, `#[from]`, a
//! field named `source`), optional and boxed sources, and enum variants with
//! and without one.
#![deny(warnings)]
#![cfg_attr(feature = "backtrace", feature(error_generic_member_access))]

use std::error::Error;
use std::fmt;
use std::io;
use std::num::ParseIntError;
use std::sync::Arc;

/// An error with a known address and a source of its own, so that tests can
/// tell "the field itself" from "the field's source".
#[derive(Debug)]
pub struct Leaf {
    name: &'static str,
    cause: Option<io::Error>,
}

impl Leaf {
    fn new(name: &'static str) -> Leaf {
        Leaf { name, cause: None }
    }
}

impl fmt::Display for Leaf {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str(self.name)
    }
}

impl Error for Leaf {
    fn source(&self) -> Option<&(dyn Error + 'static)> {
        self.cause.as_ref().map(|cause| cause as _)
    }
}

/// The messages down the source chain, starting with the error itself.
fn chain(error: &dyn Error) -> Vec<String> {
    let mut messages = vec![error.to_string()];
    let mut next = error.source();
    while let Some(source) = next {
        messages.push(source.to_string());
        next = source.source();
    }
    messages
}

fn address<T: ?Sized>(value: &T) -> *const u8 {
    value as *const T as *const u8
}

#[derive(Debug, brevane::Error)]
#[error("marked")]
pub struct Marked {
    #[source]
    cause: Leaf,
    pub note: &'static str,
}

#[derive(Debug, brevane::Error)]
#[error("by name")]
pub struct ByName {
    source: Leaf,
}

#[derive(Debug, brevane::Error)]
#[error("positional")]
pub struct Positional(pub u8, #[source] Leaf);

/// The attribute wins over the name: `source` here is just a string.
#[derive(Debug, brevane::Error)]
#[error("attribute over name: {source}")]
pub struct AttributeOverName {
    source: String,
    #[source]
    cause: Leaf,
}

#[derive(Debug, brevane::Error)]
#[error("from field")]
pub struct FromField {
    #[from]
    inner: Leaf,
}

#[derive(Debug, brevane::Error)]
#[error("no source")]
pub struct NoSource {
    pub inner: Leaf,
}

#[derive(Debug, brevane::Error)]
#[error("optional")]
pub struct Optional {
    #[source]
    cause: Option<Leaf>,
}

#[derive(Debug, brevane::Error)]
#[error("optional by name")]
pub struct OptionalByName {
    source: Option<io::Error>,
}

#[derive(Debug, brevane::Error)]
#[error("boxed")]
pub struct Boxed {
    source: Box<dyn Error + Send + Sync>,
}

#[derive(Debug, brevane::Error)]
#[error("boxed, not Send")]
pub struct BoxedPlain(#[source] Box<dyn Error>);

#[derive(Debug, brevane::Error)]
#[error("optional box")]
pub struct OptionalBoxed {
    source: Option<Box<dyn Error + Send + Sync + 'static>>,
}

#[derive(Debug, brevane::Error)]
#[error("shared")]
pub struct Shared {
    #[source]
    cause: Arc<io::Error>,
}

#[test]
fn the_source_is_the_field_itself() {
    let marked = Marked {
        cause: Leaf::new("leaf"),
        note: "n",
    };
    let by_name = ByName {
        source: Leaf::new("leaf"),
    };
    let positional = Positional(1, Leaf::new("leaf"));
    let over_name = AttributeOverName {
        source: "text".into(),
        cause: Leaf::new("leaf"),
    };
    let from = FromField {
        inner: Leaf::new("leaf"),
    };
    let cases: [(&str, &dyn Error, *const u8); 5] = [
        ("#[source]", &marked, address(&marked.cause)),
        ("named source", &by_name, address(&by_name.source)),
        ("positional #[source]", &positional, address(&positional.1)),
        (
            "#[source] over the name",
            &over_name,
            address(&over_name.cause),
        ),
        ("#[from]", &from, address(&from.inner)),
    ];
    for (name, error, field) in cases {
        let source = error
            .source()
            .unwrap_or_else(|| panic!("{name}: no source"));
        assert_eq!(address(source), field, "{name}");
        assert_eq!(
            source.downcast_ref::<Leaf>().map(|leaf| leaf.name),
            Some("leaf"),
            "{name}"
        );
    }
    assert_eq!(over_name.to_string(), "attribute over name: text");
}

#[test]
fn a_field_without_a_role_is_not_a_source() {
    assert!(NoSource {
        inner: Leaf::new("x")
    }
    .source()
    .is_none());
}

#[test]
fn optional_sources() {
    let some = Optional {
        cause: Some(Leaf::new("present")),
    };
    let source = some.source().expect("Some gives a source");
    assert_eq!(address(source), address(some.cause.as_ref().unwrap()));
    assert!(Optional { cause: None }.source().is_none());

    let io = OptionalByName {
        source: Some(io::Error::new(io::ErrorKind::NotFound, "gone")),
    };
    let source = io.source().unwrap().downcast_ref::<io::Error>().unwrap();
    assert_eq!(source.kind(), io::ErrorKind::NotFound);
    assert!(OptionalByName { source: None }.source().is_none());
}

#[test]
fn boxed_sources_are_the_boxed_error() {
    let boxed = Boxed {
        source: Box::new(Leaf::new("in a box")),
    };
    let source = boxed.source().unwrap();
    // The error in the box, not the box.
    assert_eq!(address(source), address(&*boxed.source));
    assert_eq!(source.downcast_ref::<Leaf>().unwrap().name, "in a box");

    let plain = BoxedPlain(Box::new(Leaf::new("plain box")));
    assert_eq!(plain.source().unwrap().to_string(), "plain box");

    let optional = OptionalBoxed {
        source: Some("from a str".into()),
    };
    assert_eq!(optional.source().unwrap().to_string(), "from a str");
    assert!(OptionalBoxed { source: None }.source().is_none());

    let shared = Shared {
        cause: Arc::new(io::Error::other("shared io")),
    };
    assert_eq!(shared.source().unwrap().to_string(), "shared io");
}

#[derive(Debug, brevane::Error)]
#[error("outer")]
pub struct Outer {
    source: Middle,
}

#[derive(Debug, brevane::Error)]
#[error("middle")]
pub struct Middle {
    #[source]
    cause: Leaf,
}

#[test]
fn sources_chain_through_derived_types() {
    let leaf = Leaf {
        name: "leaf",
        cause: Some(io::Error::other("root")),
    };
    let outer = Outer {
        source: Middle { cause: leaf },
    };
    assert_eq!(chain(&outer), ["outer", "middle", "leaf", "root"]);
}

#[derive(Debug, brevane::Error)]
pub enum Variants {
    #[error("io")]
    Io(#[source] io::Error),
    #[error("parse {input}")]
    Parse {
        input: String,
        source: ParseIntError,
    },
    #[error("from")]
    Converted(#[from] Leaf),
    #[error("optional")]
    Optional {
        #[source]
        cause: Option<Leaf>,
    },
    #[error("boxed")]
    Boxed(#[source] Box<dyn Error + Send + Sync>),
    #[error("unit")]
    Unit,
    #[error("tuple without attribute")]
    Untagged(io::Error),
    #[error("named without role {inner}")]
    Named { inner: Leaf },
}

#[test]
fn enum_variant_sources() {
    let parse_error = "x".parse::<u8>().unwrap_err();
    let parse = Variants::Parse {
        input: "x".into(),
        source: parse_error.clone(),
    };
    assert_eq!(parse.to_string(), "parse x");
    assert_eq!(
        parse.source().unwrap().downcast_ref::<ParseIntError>(),
        Some(&parse_error)
    );

    let io = Variants::Io(io::Error::new(io::ErrorKind::TimedOut, "slow"));
    let source = io.source().unwrap().downcast_ref::<io::Error>().unwrap();
    assert_eq!(source.kind(), io::ErrorKind::TimedOut);

    let converted = Variants::Converted(Leaf::new("leaf"));
    let Variants::Converted(leaf) = &converted else {
        unreachable!()
    };
    assert_eq!(address(converted.source().unwrap()), address(leaf));

    let some = Variants::Optional {
        cause: Some(Leaf::new("inner")),
    };
    assert_eq!(some.source().unwrap().to_string(), "inner");
    let boxed = Variants::Boxed("boxed message".into());
    assert_eq!(boxed.source().unwrap().to_string(), "boxed message");

    let without: [(&str, Variants); 4] = [
        ("optional None", Variants::Optional { cause: None }),
        ("unit", Variants::Unit),
        (
            "tuple field without attribute",
            Variants::Untagged(io::Error::other("x")),
        ),
        (
            "named field without role",
            Variants::Named {
                inner: Leaf::new("x"),
            },
        ),
    ];
    for (name, variant) in without {
        assert!(variant.source().is_none(), "{name}");
    }
}
