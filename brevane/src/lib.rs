//! `#[derive(brevane::Error)]` turns a struct or an enum into a standard error
//! type: it implements [`std::error::Error`], [`Display`](std::fmt::Display) and
//! the [`From`] conversions you ask for, from a few attributes.
//!
//! ```
//! use std::error::Error as _;
//! use std::io;
//! use std::path::PathBuf;
//!
//! #[derive(Debug, brevane::Error)]
//! pub enum LoadError {
//!     #[error("cannot read {path}")]
//!     Read { path: PathBuf, source: io::Error },
//!     #[error("line {0}: unexpected {1:?}")]
//!     Syntax(usize, char),
//!     #[error(transparent)]
//!     Other(#[from] Box<dyn std::error::Error + Send + Sync>),
//! }
//!
//! let read = LoadError::Read {
//!     path: PathBuf::from("/etc/app.conf"),
//!     source: io::Error::new(io::ErrorKind::NotFound, "not found"),
//! };
//! assert_eq!(read.to_string(), "cannot read /etc/app.conf");
//! assert_eq!(read.source().unwrap().to_string(), "not found");
//! assert_eq!(LoadError::Syntax(3, '}').to_string(), "line 3: unexpected '}'");
//! ```
//!
//! # Display: `#[error("...")]`
//!
//! On a struct, or on each variant of an enum, `#[error("...")]` gives the
//! text that `Display` prints. It is a format string as for `format!`, in which
//! the value's own fields can be named directly:
//!
//! - `{field}` prints a named field, `{0}`, `{1}` a field of a tuple struct or
//!   tuple variant;
//! - a format spec applies as usual: `{0:?}`, `{code:#x}`, `{name:>8}`;
//! - further arguments follow the string, and may refer to fields with a
//!   leading dot: `#[error("{} bytes left", .limit - .used)]`,
//!   `#[error("invalid {kind}", kind = .0.name())]`;
//! - a `Path` or `PathBuf` field prints through its `.display()`.
//!
//! ```
//! #[derive(Debug, brevane::Error)]
//! #[error("request {id} failed with status {status:03}")]
//! pub struct RequestError {
//!     id: u64,
//!     status: u16,
//! }
//!
//! let error = RequestError { id: 7, status: 42 };
//! assert_eq!(error.to_string(), "request 7 failed with status 042");
//! ```
//!
//! An enum needs a display attribute on every variant as soon as one has one;
//! an attribute on the enum itself is the default for its variants. A type
//! without any display attribute gets no `Display` implementation from the
//! derive, so that you can write your own.
//!
//! # Transparent: `#[error(transparent)]`
//!
//! A struct with exactly one field, or such an enum variant, can forward both
//! `Display` and `source()` to that field, adding no message of its own:
//!
//! ```
//! use std::error::Error as _;
//!
//! #[derive(Debug, brevane::Error)]
//! #[error(transparent)]
//! pub struct Opaque(#[from] std::io::Error);
//!
//! let inner = std::io::Error::new(std::io::ErrorKind::Other, "disk on fire");
//! let opaque = Opaque::from(inner);
//! assert_eq!(opaque.to_string(), "disk on fire");
//! assert!(opaque.source().is_none());
//! ```
//!
//! # Sources: `#[source]`, `#[from]`, a field named `source`
//!
//! `source()` returns the field marked `#[source]`, else the field marked
//! `#[from]`, else a field named `source`; a type with none of them has no
//! source. The field may be any `'static` error type, a boxed
//! `dyn Error (+ Send + Sync)`, or an `Option` of either.
//!
//! `#[from]` also derives `From<FieldType>` for the struct or variant, which
//! must then have no other fields than the source and an optional backtrace:
//!
//! ```
//! # #[derive(Debug, brevane::Error)]
//! # #[error("unknown key")]
//! # pub struct KeyError;
//! use std::error::Error as _;
//!
//! #[derive(Debug, brevane::Error)]
//! pub enum ConfigError {
//!     #[error("cannot read the configuration")]
//!     Io(#[from] std::io::Error),
//!     #[error("invalid key {key}")]
//!     Key { key: String, #[source] cause: KeyError },
//! }
//!
//! fn open() -> Result<(), ConfigError> {
//!     Err(std::io::Error::new(std::io::ErrorKind::NotFound, "gone"))?
//! }
//! let error = open().unwrap_err();
//! assert_eq!(error.to_string(), "cannot read the configuration");
//! assert_eq!(error.source().unwrap().to_string(), "gone");
//! let key = ConfigError::Key { key: "port".into(), cause: KeyError };
//! assert_eq!(key.source().unwrap().to_string(), "unknown key");
//! ```
//!
//! # Backtraces: `#[backtrace]`
//!
//! A field of type `std::backtrace::Backtrace` (or `Option` of it) is offered
//! to callers through `provide()`, and the derived `From` captures a fresh one.
//! `#[backtrace]` on a source field forwards the request to that source
//! instead. This uses the standard library's generic member access
//! (`std::error::Request`), which requires a compiler that allows
//! `#![feature(error_generic_member_access)]`.
//!
//! ```ignore
//! #![feature(error_generic_member_access)]
//! use std::backtrace::Backtrace;
//!
//! #[derive(Debug, brevane::Error)]
//! #[error("query failed")]
//! pub struct QueryError {
//!     #[from]
//!     source: std::io::Error,
//!     backtrace: Backtrace,
//! }
//! ```
//!
//! # Mistakes
//!
//! A misused attribute is reported as one compile error at the offending
//! tokens, for example `duplicate #[source] attribute`; the derive then emits
//! placeholder implementations so that the rest of the program reports no
//! follow-on errors. Unions are not supported.
#![cfg_attr(brevane_provide, feature(error_generic_member_access))]

extern crate self as brevane;

mod as_display;
mod as_dyn_error;
#[cfg(brevane_provide)]
mod provide;
mod report;

pub use brevane_impl::Error;
pub use report::Report;

/// Items that the derived code names. Not a public interface: they may change
/// in any release.
#[doc(hidden)]
pub mod __private {
    pub use crate::as_display::AsDisplay;
    pub use crate::as_dyn_error::AsDynError;
    #[cfg(brevane_provide)]
    pub use crate::provide::BrevaneProvide;
}

#[cfg(all(test, brevane_provide))]
mod tests;
