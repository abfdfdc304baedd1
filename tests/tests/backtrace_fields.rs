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
