//! Error types of many shapes derived in a crate that denies the strict
//! rustc lints and all of `clippy::pedantic`: `scripts/test.sh` runs clippy on
//! it, so any lint that fires in the generated code fails the build.
#![deny(
    warnings,
    missing_docs,
    unused_qualifications,
    unreachable_pub,
    rust_2018_idioms,
    unsafe_code,
    missing_debug_implementations
)]
#![deny(clippy::pedantic)]

use std::error::Error as StdError;
use std::fmt::{Debug, Display};
use std::io;
use std::num::ParseIntError;

/// A unit struct with a plain message.
#[derive(Debug, brevane::Error)]
#[error("nothing to do")]
pub struct Unit;

/// Named fields with format specs and `.field` arguments.
#[derive(Debug, brevane::Error)]
#[error("bad code {code:#x} ({code:>8}) at {line:?}: {}", .path.display())]
pub struct Specs {
    /// The code.
    pub code: u32,
    /// The line.
    pub line: usize,
    /// The file.
    pub path: std::path::PathBuf,
}

/// Positional fields, a `.0` argument and an explicit source.
#[derive(Debug, brevane::Error)]
#[error("parse {0:?} failed: {}", .1)]
pub struct Tuple(pub String, #[source] pub ParseIntError);

/// An implicit source: the field named `source`.
#[derive(Debug, brevane::Error)]
#[error("read failed")]
pub struct ImplicitSource {
    /// The cause.
    pub source: io::Error,
}

/// Optional sources, explicit and implicit.
#[derive(Debug, brevane::Error)]
pub enum Optional {
    /// Maybe a cause.
    #[error("maybe io")]
    Io(#[source] Option<io::Error>),
    /// Maybe a source by name.
    #[error("maybe parse")]
    Parse {
        /// The cause, if known.
        source: Option<ParseIntError>,
    },
}

/// `#[from]` on a tuple struct. (Backtraces need the compiler's generic
/// member access, so they are not part of this stable check.)
#[derive(Debug, brevane::Error)]
#[error("converted")]
pub struct FromIo(#[from] pub io::Error);

/// Variants of every kind, one transparent.
#[derive(Debug, brevane::Error)]
pub enum Mixed {
    /// A struct variant.
    #[error("timed out after {secs}s")]
    Timeout {
        /// Seconds waited.
        secs: u64,
    },
    /// From an I/O error, a named field.
    #[error("i/o")]
    Io {
        /// The cause.
        #[from]
        source: io::Error,
    },
    /// From a parse error.
    #[error("number {0}")]
    Parse(#[from] ParseIntError),
    /// Forwarded as is.
    #[error(transparent)]
    Other(Box<dyn StdError + Send + Sync>),
}

/// A transparent struct.
#[derive(Debug, brevane::Error)]
#[error(transparent)]
pub struct Opaque(#[from] Mixed);

/// A transparent struct over a generic error: bounds inferred.
#[derive(Debug, brevane::Error)]
#[error(transparent)]
pub struct Wrapper<E>(pub E);

/// A generic struct whose message shows one parameter and debugs another.
#[derive(Debug, brevane::Error)]
#[error("{name}: {detail:?}")]
pub struct Generic<N, D> {
    /// Shown.
    pub name: N,
    /// Debugged.
    pub detail: D,
}

/// A generic enum with a generic source, a `From` on it and a lifetime.
#[derive(Debug, brevane::Error)]
pub enum GenericEnum<'a, S, T: Debug>
where
    T: Clone,
{
    /// Borrowed text.
    #[error("at {0}")]
    At(&'a str),
    /// A generic source.
    #[error("failed")]
    Failed(#[source] S),
    /// A generic value, debugged.
    #[error("value {0:?}")]
    Value(T),
}

/// Bounds written by hand next to inferred ones.
#[derive(Debug, brevane::Error)]
#[error("{0}")]
pub struct Bounded<T: Display + Debug>(pub T);

/// An enum-level message inherited by its variants.
#[derive(Debug, brevane::Error)]
#[error("code {}", self.code())]
pub enum Inherited {
    /// First.
    First,
    /// Second, with its own message.
    #[error("second")]
    Second,
}

impl Inherited {
    fn code(&self) -> u8 {
        match self {
            Inherited::First => 1,
            Inherited::Second => 2,
        }
    }
}

/// Error types written by a `macro_rules!` macro.
macro_rules! error_type {
    ($(#[$meta:meta])* $name:ident($field:ty), $msg:literal) => {
        $(#[$meta])*
        #[derive(Debug, brevane::Error)]
        #[error($msg)]
        pub struct $name(#[source] pub $field);
    };
}

error_type!(
    /// Made by a macro.
    MadeIo(io::Error),
    "made io"
);
error_type!(
    /// Made by a macro, the message reads the field.
    MadeParse(ParseIntError),
    "made parse: {0}"
);

/// A caller location beside `#[from]` and a backtrace, shown in the message.
#[derive(Debug, brevane::Error)]
#[error("read failed at {location}")]
pub struct Located {
    #[from]
    source: io::Error,
    backtrace: std::backtrace::Backtrace,
    location: &'static std::panic::Location<'static>,
}

/// A caller location in an enum variant.
#[derive(Debug, brevane::Error)]
pub enum LocatedVariant {
    /// Converted.
    #[error("converted")]
    Converted {
        /// The source.
        #[from]
        source: ParseIntError,
        /// Where it was converted.
        at: &'static core::panic::Location<'static>,
    },
}

/// A backtrace field behind a pointer, reached through the runtime's trait,
/// beside `#[from]` and a caller location.
#[derive(Debug, brevane::Error)]
#[error("checked at {location}")]
pub struct Checked {
    #[from]
    source: io::Error,
    #[backtrace]
    trace: Box<std::backtrace::Backtrace>,
    location: &'static std::panic::Location<'static>,
}

/// The same in an enum variant with an optional backtrace, and a variant
/// whose checked backtrace is its only field (so `source()` has no source).
#[derive(Debug, brevane::Error)]
pub enum CheckedVariant {
    /// Converted.
    #[error("converted")]
    Converted {
        /// The source.
        #[from]
        source: ParseIntError,
        /// Its backtrace.
        #[backtrace]
        trace: Option<std::sync::Arc<std::backtrace::Backtrace>>,
    },
    /// Alone.
    #[error("alone")]
    Alone(#[backtrace] std::rc::Rc<std::backtrace::Backtrace>),
}

/// A checked backtrace alone: `source()` only checks it.
#[derive(Debug, brevane::Error)]
#[error("alone")]
pub struct CheckedAlone {
    #[backtrace]
    trace: Box<std::backtrace::Backtrace>,
}

#[cfg(feature = "lint-firing")]
pub mod firing {
    //! What the check must reject: an undocumented item (rustc's
    //! `missing_docs`), and pedantic lints in the derive's output, at
    //! expressions the user wrote in `#[error(...)]` arguments.

    #[derive(Debug)]
    pub struct Undocumented;

    /// `clippy::cast_lossless` inside the generated `Display`.
    #[derive(Debug, brevane::Error)]
    #[error("{}", *.0 as u64)]
    pub struct LosslessCast(pub u32);

    /// `clippy::map_unwrap_or` inside the generated `Display`.
    #[derive(Debug, brevane::Error)]
    #[error("{}", .0.map(|x| x + 1).unwrap_or(0))]
    pub struct MapUnwrapOr(pub Option<u32>);
}
