//! Declarations at the edge of what the derive accepts: each one compiles, and
//! the tests check that the generated code behaves as the attributes say.
#![deny(warnings)]
#![cfg_attr(feature = "backtrace", feature(error_generic_member_access))]

use std::error::Error;
use std::fmt;

#[derive(Debug)]
pub struct Leaf;

impl fmt::Display for Leaf {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str("leaf")
    }
}

impl Error for Leaf {}

/// One field carrying both `#[from]` and `#[source]`: they name the same
/// field, so `From` is derived and `source()` returns it.
#[derive(Debug, brevane::Error)]
#[error("wrapped")]
pub struct FromAndSource {
    #[from]
    #[source]
    pub inner: Leaf,
}

/// A `'static` reference is a valid source.
#[derive(Debug, brevane::Error)]
#[error("borrowed for ever")]
pub struct StaticRef {
    #[source]
    pub inner: &'static Leaf,
}

/// `#[from(...)]` and `#[from = ...]` are not the conversion attribute and
/// are skipped, so they neither count as a duplicate of the bare `#[from]` nor
/// derive anything; a display attribute in brackets reads like one in
/// parentheses.
#[derive(Debug, brevane::Error)]
#[error["bracketed {0}"]]
pub struct IgnoredFromForms(
    #[from]
    #[from(x)]
    #[from = 1]
    Leaf,
);

#[cfg(feature = "backtrace")]
mod with_backtrace {
    use super::Leaf;
    use std::backtrace::Backtrace;

    /// `#[from] a: A` beside a `Backtrace` field: the backtrace is the one
    /// extra field `From` may fill (by capturing).
    #[derive(Debug, brevane::Error)]
    #[error("with a backtrace")]
    pub struct FromWithBacktrace {
        #[from]
        pub a: Leaf,
        pub b: Backtrace,
    }

    #[test]
    fn from_fills_the_backtrace_field() {
        let error = FromWithBacktrace::from(Leaf);
        assert_eq!(error.to_string(), "with a backtrace");
        let provided = std::error::request_ref::<Backtrace>(&error).expect("a backtrace");
        assert!(std::ptr::eq(provided, &error.b));
        assert_eq!(
            std::error::Error::source(&error).unwrap().to_string(),
            "leaf"
        );
    }
}

fn address(error: &dyn Error) -> *const u8 {
    error as *const dyn Error as *const u8
}

#[test]
fn from_and_source_on_one_field() {
    let error = FromAndSource::from(Leaf);
    assert_eq!(error.to_string(), "wrapped");
    let source = error.source().expect("a source");
    assert_eq!(address(source), &error.inner as *const Leaf as *const u8);
}

#[test]
fn static_reference_source() {
    static LEAF: Leaf = Leaf;
    let error = StaticRef { inner: &LEAF };
    let source = error.source().expect("a source");
    assert_eq!(address(source), &LEAF as *const Leaf as *const u8);
}

#[test]
fn from_forms_with_arguments_are_ignored() {
    let error = IgnoredFromForms::from(Leaf);
    assert_eq!(error.to_string(), "bracketed leaf");
    assert_eq!(error.source().expect("a source").to_string(), "leaf");
}
