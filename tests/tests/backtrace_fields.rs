//! Backtrace fields on any compiler: the error compiles, `Debug` shows the
//! field and the derived `From` captures a backtrace into it. A compiler
//! without generic member access gets no `provide` method; with it (the
//! `backtrace` feature under `RUSTC_BOOTSTRAP=1`) the same code compiles with one.
#![deny(warnings)]
#![cfg_attr(feature = "backtrace", feature(error_generic_member_access))]

use std::backtrace::{Backtrace, BacktraceStatus};
use std::error::Error;
use std::io;

#[derive(Debug, brevane::Error)]
#[error("query failed")]
pub struct QueryError {
    #[from]
    source: io::Error,
    backtrace: Backtrace,
}

#[derive(Debug, brevane::Error)]
pub enum LoadError {
    #[error("read failed")]
    Read {
        #[from]
        source: io::Error,
        #[backtrace]
        trace: Option<Backtrace>,
    },
    #[error("wrapped")]
    Wrapped(
        #[source]
        #[backtrace]
        QueryError,
    ),
    #[error("traced {0}")]
    Traced(u8, #[backtrace] Backtrace),
}

#[derive(Debug, brevane::Error)]
#[error("marked")]
pub struct Marked(#[from] std::fmt::Error, #[backtrace] Backtrace);

#[test]
fn from_captures_and_debug_shows_the_field() {
    let error = QueryError::from(io::Error::other("disk"));
    // Captured (or disabled by the environment), never a placeholder.
    assert_ne!(error.backtrace.status(), BacktraceStatus::Unsupported);
    assert_eq!(error.to_string(), "query failed");
    assert_eq!(error.source().unwrap().to_string(), "disk");
    let debug = format!("{error:?}");
    assert!(debug.starts_with("QueryError { source: "), "{debug}");
    assert!(debug.contains(", backtrace: "), "{debug}");

    match LoadError::from(io::Error::other("gone")) {
        LoadError::Read { trace, .. } => assert!(trace.is_some()),
        other => panic!("unexpected {other:?}"),
    }
    let wrapped = LoadError::Wrapped(QueryError::from(io::Error::other("x")));
    assert_eq!(wrapped.to_string(), "wrapped");
    assert_eq!(wrapped.source().unwrap().to_string(), "query failed");
    let traced = LoadError::Traced(4, Backtrace::force_capture());
    assert_eq!(traced.to_string(), "traced 4");
    let marked = format!("{:?}", Marked::from(std::fmt::Error));
    assert!(marked.starts_with("Marked(Error, "), "{marked}");
}

/// Spelled as a backtrace only after the derive has run: a `From` captures
/// into the field through the runtime, and `provide` offers what it holds.
type Trace = Backtrace;

#[derive(Debug, brevane::Error)]
pub enum Held {
    #[error("boxed")]
    Boxed(#[from] io::Error, #[backtrace] Box<Backtrace>),
    #[error("shared")]
    Shared(
        #[from] std::fmt::Error,
        #[backtrace] std::sync::Arc<Backtrace>,
    ),
    #[error("aliased")]
    Aliased {
        #[from]
        source: std::num::ParseIntError,
        #[backtrace]
        trace: Trace,
    },
    #[error("optional box")]
    OptionalBox {
        #[from]
        source: std::str::Utf8Error,
        #[backtrace]
        trace: Option<Box<Backtrace>>,
    },
}

#[test]
fn backtrace_fields_behind_a_pointer_or_an_alias() {
    let bytes = vec![b'a', 0xff];
    let errors = [
        Held::from(io::Error::other("x")),
        Held::from(std::fmt::Error),
        Held::from("x".parse::<u8>().unwrap_err()),
        Held::from(std::str::from_utf8(&bytes).unwrap_err()),
    ];
    for error in &errors {
        let held: &Backtrace = match error {
            Held::Boxed(_, trace) => trace,
            Held::Shared(_, trace) => trace,
            Held::Aliased { trace, .. } => trace,
            Held::OptionalBox { trace, .. } => trace.as_deref().expect("From fills Some"),
        };
        assert_ne!(held.status(), BacktraceStatus::Unsupported, "{error}");
        #[cfg(feature = "backtrace")]
        {
            let provided = std::error::request_ref::<Backtrace>(error).expect("provided");
            assert!(std::ptr::eq(provided, held), "{error}");
        }
    }
}

/// Without a source or a `From`: the field is checked all the same.
#[derive(Debug, brevane::Error)]
#[error("alone")]
pub struct Alone {
    #[backtrace]
    pub trace: Box<Backtrace>,
}

#[test]
fn a_checked_backtrace_field_alone_is_no_source() {
    let alone = Alone {
        trace: Box::new(Backtrace::disabled()),
    };
    assert!(alone.source().is_none());
    #[cfg(feature = "backtrace")]
    assert!(std::ptr::eq(
        std::error::request_ref::<Backtrace>(&alone).unwrap(),
        &*alone.trace
    ));
}

/// A backtrace field of a type parameter: the `Error` and `From` impls are
/// bounded by the runtime's trait, so any backtrace holder may fill it.
#[derive(Debug, brevane::Error)]
#[error("generic")]
pub struct Generic<B> {
    #[from]
    source: io::Error,
    #[backtrace]
    trace: Option<B>,
}

#[test]
fn a_generic_backtrace_field_is_filled_by_from() {
    let boxed = Generic::<Box<Backtrace>>::from(io::Error::other("x"));
    let shared = Generic::<std::sync::Arc<Backtrace>>::from(io::Error::other("y"));
    let held: [&Backtrace; 2] = [
        boxed.trace.as_deref().expect("From fills Some"),
        shared.trace.as_deref().expect("From fills Some"),
    ];
    assert_ne!(held[0].status(), BacktraceStatus::Unsupported);
    assert_eq!(boxed.source().unwrap().to_string(), "x");
    assert_eq!(shared.source().unwrap().to_string(), "y");
    #[cfg(feature = "backtrace")]
    {
        let provided = std::error::request_ref::<Backtrace>(&shared).expect("provided");
        assert!(std::ptr::eq(provided, held[1]));
    }
}
