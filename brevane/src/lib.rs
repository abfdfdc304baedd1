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
//! The attributes, each described below:
//!
//! | attribute | on | effect |
//! |---|---|---|
//! | `#[error("...", args...)]` | struct, enum, variant | the `Display` message |
//! | `#[error(fmt = path)]` | struct, enum, variant | `Display` written by a function |
//! | `#[error(transparent)]` | struct, enum, variant | `Display` and `source()` of the only field |
//! | `#[source]` | field | the error `source()` returns |
//! | `#[from]` | field | a `From` conversion; the field is also the source |
//! | `#[backtrace]` | field | the backtrace offered to callers |
//!
//! To print an error with all its sources, for instance from `main`, wrap it
//! in a [`Report`].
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
//! - a field whose name is a keyword, declared as a raw identifier such as
//!   `r#type`, is written `{type}` (or `{r#type}`);
//! - a `Path` or `PathBuf` field prints through its `.display()`.
//!
//! ```
//! use std::path::PathBuf;
//!
//! #[derive(Debug, brevane::Error)]
//! #[error("request {id} failed with status {status:03}")]
//! pub struct RequestError {
//!     id: u64,
//!     status: u16,
//! }
//!
//! #[derive(Debug, brevane::Error)]
//! #[error("{0:?} at byte {1:#x} of {2}")]
//! pub struct Unexpected(char, usize, PathBuf);
//!
//! #[derive(Debug, brevane::Error)]
//! #[error("[{name:>6}] [{name:<6}] [{ratio:.2}]")]
//! pub struct Aligned {
//!     name: &'static str,
//!     ratio: f64,
//! }
//!
//! #[derive(Debug, brevane::Error)]
//! #[error("no {type} named {name:?}")]
//! pub struct NotFound {
//!     r#type: &'static str,
//!     name: String,
//! }
//!
//! let error = RequestError { id: 7, status: 42 };
//! assert_eq!(error.to_string(), "request 7 failed with status 042");
//! let error = Unexpected('}', 31, PathBuf::from("app.toml"));
//! assert_eq!(error.to_string(), "'}' at byte 0x1f of app.toml");
//! let error = Aligned { name: "io", ratio: 2.0 / 3.0 };
//! assert_eq!(error.to_string(), "[    io] [io    ] [0.67]");
//! let error = NotFound { r#type: "table", name: "users".into() };
//! assert_eq!(error.to_string(), "no table named \"users\"");
//! ```
//!
//! ## Further arguments: `.field`
//!
//! Arguments may follow the string, as for `format!`. In them a field is
//! written with a leading dot, `.name` or `.0`, which reads the field of the
//! value being displayed; any expression around it is allowed, and named
//! arguments (`kind = ...`) can be used from the string by name.
//!
//! ```
//! #[derive(Debug, brevane::Error)]
//! #[error("{} bytes over the limit of {limit}", .used - .limit)]
//! pub struct TooBig {
//!     used: u64,
//!     limit: u64,
//! }
//!
//! #[derive(Debug, brevane::Error)]
//! #[error("invalid {kind}: {0:?}", kind = .1.to_uppercase())]
//! pub struct Invalid(String, &'static str);
//!
//! assert_eq!(TooBig { used: 1500, limit: 1024 }.to_string(), "476 bytes over the limit of 1024");
//! assert_eq!(Invalid("x1".into(), "port").to_string(), "invalid PORT: \"x1\"");
//! ```
//!
//! ## The message of an enum, and what variants inherit
//!
//! An enum needs a display for every variant as soon as one variant has one.
//! An `#[error(...)]` on the enum itself is inherited by every variant that has
//! neither its own display nor its own `#[error(transparent)]`; an inherited
//! message is expanded against the fields of each variant.
//!
//! ```
//! #[derive(Debug, brevane::Error)]
//! #[error("storage failed")]
//! pub enum StorageError {
//!     Full,
//!     Locked { by: u32 },
//!     #[error("disk {0} is read-only")]
//!     ReadOnly(u8),
//!     #[error(transparent)]
//!     Io(std::io::Error),
//! }
//!
//! assert_eq!(StorageError::Full.to_string(), "storage failed");
//! assert_eq!(StorageError::Locked { by: 7 }.to_string(), "storage failed");
//! assert_eq!(StorageError::ReadOnly(2).to_string(), "disk 2 is read-only");
//! let io = std::io::Error::new(std::io::ErrorKind::Other, "disk on fire");
//! assert_eq!(StorageError::Io(io).to_string(), "disk on fire");
//! ```
//!
//! A type without any display attribute gets no `Display` implementation
//! from the derive, so that you can write your own:
//!
//! ```
//! use std::fmt;
//!
//! #[derive(Debug, brevane::Error)]
//! pub struct Custom {
//!     code: i32,
//! }
//!
//! impl fmt::Display for Custom {
//!     fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
//!         write!(f, "exit code {}", self.code)
//!     }
//! }
//!
//! assert_eq!(Custom { code: 3 }.to_string(), "exit code 3");
//! ```
//!
//! ## Formatting functions: `#[error(fmt = path)]`
//!
//! When a message needs more than a format string, name a function that
//! writes it. `Display` calls it with a reference to every field, in
//! declaration order, followed by the formatter. Any path works: a generic
//! function (`fmt_list::<T>`), an associated function (`Self::describe`) or
//! one in another module (`crate::messages::missing`). Like a message, it can
//! stand on a struct, on a variant, or on the enum for variants without their
//! own; it takes no format arguments, and the derive adds no bounds for it.
//!
//! ```
//! use std::fmt;
//!
//! #[derive(Debug)]
//! pub struct Field(&'static str);
//!
//! fn fmt_missing(missing: &[Field], f: &mut fmt::Formatter) -> fmt::Result {
//!     let names: Vec<&str> = missing.iter().map(|field| field.0).collect();
//!     write!(f, "missing required fields: {}", names.join(", "))
//! }
//!
//! #[derive(Debug, brevane::Error)]
//! pub enum SchemaError {
//!     #[error(fmt = fmt_missing)]
//!     MissingRequired(Vec<Field>),
//!     #[error("unknown field {0:?}")]
//!     Unknown(String),
//! }
//!
//! let error = SchemaError::MissingRequired(vec![Field("id"), Field("name")]);
//! assert_eq!(error.to_string(), "missing required fields: id, name");
//! ```
//!
//! # Transparent: `#[error(transparent)]`
//!
//! A struct with exactly one field, or such an enum variant, forwards both
//! `Display` and `source()` to that field, adding no message of its own. This
//! is how an error type hides which error it wraps, or passes another error
//! through unchanged. The field may be `#[from]`.
//!
//! ```
//! use std::error::Error as _;
//! use std::io;
//!
//! #[derive(Debug, brevane::Error)]
//! #[error("cannot open {path}")]
//! pub struct OpenError {
//!     path: String,
//!     source: io::Error,
//! }
//!
//! // On a struct: an opaque public error around a private one.
//! #[derive(Debug, brevane::Error)]
//! #[error(transparent)]
//! pub struct PublicError(#[from] OpenError);
//!
//! // On a variant: the other variants keep their own messages.
//! #[derive(Debug, brevane::Error)]
//! pub enum AppError {
//!     #[error("bad arguments")]
//!     Usage,
//!     #[error(transparent)]
//!     Open(#[from] OpenError),
//! }
//!
//! let open = || OpenError {
//!     path: "app.conf".into(),
//!     source: io::Error::new(io::ErrorKind::NotFound, "not found"),
//! };
//! let public = PublicError::from(open());
//! assert_eq!(public.to_string(), "cannot open app.conf");
//! assert_eq!(public.source().unwrap().to_string(), "not found");
//! let app = AppError::from(open());
//! assert_eq!(app.to_string(), "cannot open app.conf");
//! assert_eq!(app.source().unwrap().to_string(), "not found");
//! assert_eq!(AppError::Usage.to_string(), "bad arguments");
//! ```
//!
//! # Sources: `#[source]`, `#[from]`, a field named `source`
//!
//! `source()` returns the field marked `#[source]`, else the field marked
//! `#[from]`, else a field named `source`; a type with none of them has no
//! source. The field may be any `'static` error type, a boxed
//! `dyn Error` (with any of `Send`, `Sync`, `UnwindSafe` and `RefUnwindSafe`
//! after it), or an `Option` of either, which is no source when it is `None`.
//!
//! ```
//! use std::error::Error as _;
//! use std::num::ParseIntError;
//!
//! #[derive(Debug, brevane::Error)]
//! pub enum SettingError {
//!     // Marked: the field's name does not matter.
//!     #[error("line {line} is not a number")]
//!     NotANumber { line: usize, #[source] cause: ParseIntError },
//!     // Found by its name: a field called `source`.
//!     #[error("the setting is unreadable")]
//!     Unreadable { source: Box<dyn std::error::Error + Send + Sync> },
//!     // Optional: a source only when there is one.
//!     #[error("the setting was rejected")]
//!     Rejected(#[source] Option<ParseIntError>),
//!     // None of the three: no source at all.
//!     #[error("the setting {0} is unknown")]
//!     Unknown(String),
//! }
//!
//! let cause = "x".parse::<u8>().unwrap_err();
//! let error = SettingError::NotANumber { line: 4, cause: cause.clone() };
//! assert_eq!(error.source().unwrap().to_string(), cause.to_string());
//! let error = SettingError::Unreadable { source: "locked".into() };
//! assert_eq!(error.source().unwrap().to_string(), "locked");
//! assert!(SettingError::Rejected(Some(cause)).source().is_some());
//! assert!(SettingError::Rejected(None).source().is_none());
//! assert!(SettingError::Unknown("tabs".into()).source().is_none());
//! ```
//!
//! ## Conversions: `#[from]`
//!
//! `#[from]` on a field also derives `From<FieldType>` for the struct or the
//! variant, so that `?` converts into it. The struct or variant must then have
//! no other fields than this one and, optionally, a backtrace (which `From`
//! captures) and [caller locations](#caller-locations) (which `From` fills).
//! Two variants cannot convert from the same type.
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
//!     #[error("bad key")]
//!     Key {
//!         #[from]
//!         cause: KeyError,
//!     },
//! }
//!
//! fn open() -> Result<(), ConfigError> {
//!     Err(std::io::Error::new(std::io::ErrorKind::NotFound, "gone"))?
//! }
//! let error = open().unwrap_err();
//! assert_eq!(error.to_string(), "cannot read the configuration");
//! assert_eq!(error.source().unwrap().to_string(), "gone");
//! let key = ConfigError::from(KeyError);
//! assert_eq!(key.source().unwrap().to_string(), "unknown key");
//! ```
//!
//! # Backtraces: `#[backtrace]`
//!
//! A field of type `std::backtrace::Backtrace` is the error's backtrace.
//! `#[backtrace]` marks it when the type is spelled differently, and an
//! optional one, `Option<Backtrace>`, which is an ordinary field without it.
//! On a source field, `#[backtrace]` means that the error's backtrace is the
//! one its source provides, and the error has no backtrace field of its own.
//! A `#[backtrace]` field that is not the source must hold a backtrace: a
//! `Backtrace`, a `Box`, `Arc` or `Rc` of one, or an `Option` of these (an
//! alias of them too). Any other type is a compile error at the field, on a
//! stable compiler as on nightly.
//!
//! On a stable compiler the error type compiles as written, `Debug` shows the
//! backtrace like any field, and a derived `From` captures a fresh one with
//! `Backtrace::capture()` (which records frames only when `RUST_BACKTRACE` or
//! `RUST_LIB_BACKTRACE` asks for it). No `provide` method is generated, as the
//! standard library's generic member access is not stable.
//!
//! On a compiler that allows `#![feature(error_generic_member_access)]`
//! (nightly), with that feature enabled in your crate, the derive also
//! implements `Error::provide`, so that
//! `std::error::request_ref::<Backtrace>(&error)` finds the backtrace, and
//! [`Report::with_backtrace`] prints it.
//!
//! ```
//! # #![cfg_attr(brevane_provide, feature(error_generic_member_access))]
//! use std::backtrace::Backtrace;
//!
//! #[derive(Debug, brevane::Error)]
//! #[error("query failed")]
//! pub struct QueryError {
//!     #[from]
//!     source: std::io::Error,
//!     backtrace: Backtrace,
//! }
//!
//! let error = QueryError::from(std::io::Error::new(std::io::ErrorKind::Other, "timeout"));
//! assert_eq!(error.to_string(), "query failed");
//! assert!(format!("{error:?}").contains("backtrace: "));
//!
//! // With generic member access (nightly, feature enabled):
//! # #[cfg(brevane_provide)]
//! # {
//! let provided = std::error::request_ref::<Backtrace>(&error).unwrap();
//! assert!(std::ptr::eq(provided, &error.backtrace));
//! # }
//! ```
//!
//! An optional backtrace, which a derived `From` sets to `Some`, and a source
//! whose backtrace stands for the error's own:
//!
//! ```
//! # #![cfg_attr(brevane_provide, feature(error_generic_member_access))]
//! use std::backtrace::Backtrace;
//!
//! #[derive(Debug, brevane::Error)]
//! #[error("query failed")]
//! pub struct QueryError {
//!     #[from]
//!     source: std::io::Error,
//!     backtrace: Backtrace,
//! }
//!
//! #[derive(Debug, brevane::Error)]
//! pub enum StoreError {
//!     #[error("the store is read-only")]
//!     ReadOnly {
//!         #[from]
//!         source: std::fmt::Error,
//!         #[backtrace]
//!         backtrace: Option<Backtrace>,
//!     },
//!     #[error("lookup failed")]
//!     Lookup(#[source] #[backtrace] QueryError),
//! }
//!
//! let read_only = StoreError::from(std::fmt::Error);
//! let StoreError::ReadOnly { backtrace, .. } = &read_only else { unreachable!() };
//! assert!(backtrace.is_some());
//!
//! let io = std::io::Error::new(std::io::ErrorKind::Other, "timeout");
//! let lookup = StoreError::Lookup(QueryError::from(io));
//! assert_eq!(lookup.to_string(), "lookup failed");
//!
//! // With generic member access, the source's own backtrace:
//! # #[cfg(brevane_provide)]
//! # {
//! let StoreError::Lookup(query) = &lookup else { unreachable!() };
//! let provided = std::error::request_ref::<Backtrace>(&lookup).unwrap();
//! assert!(std::ptr::eq(provided, &query.backtrace));
//! let provided = std::error::request_ref::<Backtrace>(&read_only).unwrap();
//! assert!(std::ptr::eq(provided, backtrace.as_ref().unwrap()));
//! # }
//! ```
//!
//! # Caller locations
//!
//! A field of type `&'static Location<'static>` (a shared reference to a
//! path whose last segment is `Location`, as in `core::panic::Location`) may
//! stand beside a `#[from]` field, as a backtrace may. The derived `from` is
//! then `#[track_caller]` and fills the field with `Location::caller()`: the
//! place of the `?` that converted the error, or of the `from` call. It costs
//! a pointer, captures nothing, and works on a stable compiler and without
//! `std`. `{location}` prints it as `file:line:column`.
//!
//! ```
//! use std::panic::Location;
//!
//! #[derive(Debug, brevane::Error)]
//! #[error("cannot read the configuration (at {location})")]
//! pub struct ConfigError {
//!     #[from]
//!     source: std::io::Error,
//!     location: &'static Location<'static>,
//! }
//!
//! fn load() -> Result<String, ConfigError> {
//!     Ok(std::fs::read_to_string("/nonexistent/app.conf")?)
//! }
//! let line = line!() - 2;
//!
//! let error = load().unwrap_err();
//! assert_eq!((error.location.file(), error.location.line()), (file!(), line));
//! let column = error.location.column();
//! assert_eq!(
//!     error.to_string(),
//!     format!("cannot read the configuration (at {}:{line}:{column})", file!())
//! );
//! ```
//!
//! # Generic types
//!
//! A generic error type needs no bounds written for the derive: each impl
//! gets the bounds its own use of the parameters requires. A field printed
//! with `{}` needs `Display`, one printed with `{:?}` needs `Debug`, a source
//! needs `Error + 'static`, and a transparent field both. A type that does
//! not meet them still exists; it is only without the impl that needs them.
//!
//! ```
//! use std::error::Error as _;
//!
//! #[derive(Debug, brevane::Error)]
//! #[error("value {value} rejected")]
//! pub struct Rejected<T, E> {
//!     value: T,
//!     #[source]
//!     reason: E,
//! }
//!
//! #[derive(Debug, brevane::Error)]
//! #[error("too large")]
//! pub struct TooLarge;
//!
//! let error = Rejected { value: 70000, reason: TooLarge };
//! assert_eq!(error.to_string(), "value 70000 rejected");
//! assert_eq!(error.source().unwrap().to_string(), "too large");
//! ```
//!
//! A value without `Display` gives the generic type no `Display`, and with it
//! no `Error`:
//!
//! ```compile_fail
//! # #[derive(Debug, brevane::Error)]
//! # #[error("value {value} rejected")]
//! # pub struct Rejected<T> {
//! #     value: T,
//! # }
//! #[derive(Debug)]
//! struct Opaque;
//!
//! let error: Box<dyn std::error::Error> = Box::new(Rejected { value: Opaque });
//! ```
//!
//! # The `std` feature
//!
//! On by default. Without it the crate is `#![no_std]`, needs neither `std`
//! nor `alloc`, and serves `#![no_std]` crates:
//!
//! ```toml
//! [dependencies]
//! brevane = { version = "0.1", default-features = false }
//! ```
//!
//! Everything above works the same without it, except for what needs the
//! standard library:
//!
//! - a backtrace field is a compile error at the field
//!   (``backtrace fields need brevane's `std` feature``), as `std::backtrace`
//!   has no `core` counterpart;
//! - a `Path` or `PathBuf` field named in a message has no `.display()` to
//!   print through;
//! - [`Report`] prints an error and its sources, never a backtrace.
//!
//! The derived code names the error trait `::core::error::Error` with the
//! feature and without it: the same trait as `std::error::Error` (Rust 1.81
//! or later), reached without `std`. So a declaration without a backtrace
//! expands to the same code either way, and a `#![no_std]` library still
//! compiles when another crate of the build turns the feature on, as cargo
//! then turns it on for every crate that uses brevane.
//!
//! # Requirements
//!
//! Rust 1.81 or newer, and a C++17 compiler: the derive's logic is C++,
//! compiled when your project builds. GCC 7 or newer, Clang 5 or newer, and
//! MSVC 2017 (15.x) or newer all do.
//!
//! The derive runs inside rustc, so it is built for the machine that runs the
//! build, also when you cross-compile with `--target`. Its compiler is the
//! first of these variables that is set and not blank, `<host>` being that
//! machine's target triple (such as `x86_64-unknown-linux-gnu`):
//!
//! 1. `CXX_<host>`, as in `CXX_x86_64-unknown-linux-gnu`;
//! 2. the same with `_` for each `-`, as in `CXX_x86_64_unknown_linux_gnu`;
//! 3. `HOST_CXX`;
//! 4. `CXX`;
//!
//! and without any of them `c++` (`cl.exe` with an MSVC toolchain, `g++` on
//! Windows with a GNU one). The value may start with a launcher such as
//! `ccache`, and may go on with arguments. The same four names with
//! `CXXFLAGS`, `CXXSTDLIB` or `AR` in place of `CXX`, in the same order,
//! choose:
//!
//! - `CXXFLAGS`: flags for every compile, after brevane's own, so they win;
//! - `CXXSTDLIB`: the C++ standard library to link, as `c++` for libc++, or
//!   empty for none. By default none with MSVC, libc++ on macOS, iOS,
//!   FreeBSD and OpenBSD, and libstdc++ elsewhere; on Linux libstdc++ is
//!   linked statically when the compiler has its archive (`libstdc++.a`),
//!   since rustc loads no shared C++ runtime of its own, and
//!   `CXXSTDLIB=stdc++` links the shared one;
//! - `AR`: the archiver, `ar` by default (`lib.exe` with MSVC).
//!
//! # Mistakes
//!
//! The compile errors met most often, each reported at the tokens that cause
//! it. A variant without a display, in an enum where others have one
//! (``missing #[error("...")] display attribute``):
//!
//! ```compile_fail
//! #[derive(Debug, brevane::Error)]
//! pub enum Mixed {
//!     #[error("first")]
//!     First,
//!     Second,
//! }
//! ```
//!
//! `#[from]` beside another field (`deriving From requires no fields other
//! than source and backtrace`); keep the field and use `#[source]`, or build
//! the value yourself:
//!
//! ```compile_fail
//! #[derive(Debug, brevane::Error)]
//! #[error("cannot read {path}")]
//! pub struct ReadError {
//!     path: String,
//!     #[from]
//!     source: std::io::Error,
//! }
//! ```
//!
//! `#[error(transparent)]` on more than one field (`#[error(transparent)]
//! requires exactly one field`):
//!
//! ```compile_fail
//! #[derive(Debug, brevane::Error)]
//! #[error(transparent)]
//! pub struct Both(std::io::Error, std::fmt::Error);
//! ```
//!
//! A source whose type is not an error: rustc reports at the `#[source]`
//! attribute (at the name of a field called `source`) that ``the source
//! field's type `String` must implement `std::error::Error` ``. In an enum
//! variant, or for an `Option` source, the first line names the runtime's
//! `as_dyn_error` method instead, through which the derived `source()`
//! reaches the field, and the note below it says that `String` does not
//! implement the runtime's `SourceError`:
//!
//! ```compile_fail
//! #[derive(Debug, brevane::Error)]
//! #[error("parse failed")]
//! pub struct ParseFailed {
//!     #[source]
//!     cause: String,
//! }
//! ```
//!
//! A placeholder that names no field, nor anything else in scope
//! (``cannot find value `filename` in this scope``, at the string):
//!
//! ```compile_fail
//! #[derive(Debug, brevane::Error)]
//! #[error("cannot open {filename}")]
//! pub struct OpenError {
//!     path: String,
//! }
//! ```
//!
//! A misused attribute is reported as one compile error at the offending
//! tokens, for example `duplicate #[source] attribute`; the derive then emits
//! placeholder implementations so that the rest of the program reports no
//! follow-on errors. Unions are not supported.
#![cfg_attr(brevane_provide, feature(error_generic_member_access))]
#![cfg_attr(not(feature = "std"), no_std)]

extern crate self as brevane;

mod as_display;
mod as_dyn_error;
#[cfg(feature = "std")]
mod backtrace_field;
#[cfg(all(brevane_provide, feature = "std"))]
mod provide;
mod report;

#[cfg(feature = "std")]
pub use brevane_impl::Error;
// Without `std` the derive for `#![no_std]` crates, under the same name.
#[cfg(not(feature = "std"))]
pub use brevane_impl::ErrorCore as Error;
pub use report::Report;

/// Items that the derived code names. Not a public interface: they may change
/// in any release.
#[doc(hidden)]
pub mod __private {
    pub use crate::as_display::AsDisplay;
    pub use crate::as_dyn_error::{AsDynError, SourceError};
    #[cfg(feature = "std")]
    pub use crate::backtrace_field::BacktraceField;
    #[cfg(all(brevane_provide, feature = "std"))]
    pub use crate::provide::BrevaneProvide;
}

#[cfg(all(test, brevane_provide, feature = "std"))]
mod tests;
