//! A variant's own `#[error(transparent)]` inside an enum that has a message
//! for its variants: that variant forwards `Display` and `source()` to its
//! field, the others print the enum's message against their own fields.
#![deny(warnings)]

use std::error::Error;
use std::fmt;
use std::io;

#[derive(Debug)]
pub struct SyntaxError {
    line: usize,
}

impl fmt::Display for SyntaxError {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(f, "unexpected token on line {}", self.line)
    }
}

impl Error for SyntaxError {}

/// An error with a source of its own, so that forwarding is visible.
#[derive(Debug, brevane::Error)]
#[error("chain")]
pub struct Chain(#[source] SyntaxError);

#[derive(Debug, brevane::Error)]
#[error("parse error: {0}")]
pub enum ParseError {
    Syntax(SyntaxError),
    #[error(transparent)]
    Io(#[from] io::Error),
    Limit(usize),
    #[error(transparent)]
    Chained(Chain),
}

#[derive(Debug, brevane::Error)]
#[error("{kind} failed")]
pub enum Named {
    Step {
        kind: &'static str,
    },
    #[error(transparent)]
    Inner {
        inner: SyntaxError,
    },
}

#[test]
fn inherited_message_beside_own_transparent() {
    let cases: [(ParseError, &str); 3] = [
        (
            ParseError::Syntax(SyntaxError { line: 3 }),
            "parse error: unexpected token on line 3",
        ),
        (ParseError::from(io::Error::other("disk gone")), "disk gone"),
        (ParseError::Limit(64), "parse error: 64"),
    ];
    for (error, expected) in cases {
        assert_eq!(error.to_string(), expected);
    }
    assert_eq!(Named::Step { kind: "lint" }.to_string(), "lint failed");
    assert_eq!(
        Named::Inner {
            inner: SyntaxError { line: 1 }
        }
        .to_string(),
        "unexpected token on line 1"
    );
}

#[test]
fn own_transparent_forwards_source() {
    // Forwarded: the field's own source, not the field itself.
    let error = ParseError::Chained(Chain(SyntaxError { line: 9 }));
    assert_eq!(error.to_string(), "chain");
    let source = error.source().expect("the chain's source");
    assert!(source.downcast_ref::<SyntaxError>().is_some());
    // An io::Error made from a plain message has no source; a variant that
    // took the enum's message would return the io::Error itself.
    assert!(ParseError::from(io::Error::other("gone"))
        .source()
        .is_none());
    assert!(ParseError::Syntax(SyntaxError { line: 1 })
        .source()
        .is_none());
}
