//! The token bridge of `#[derive(brevane::Error)]`: the derive input into the
//! C++ core's fixed 16-byte records, and the core's output records back into
//! compiler tokens (`src/wire.rs` has the layout, and
//! `impl/cpp/include/brevane/core.h` the core's side of it).
//!
//! It is a crate of its own, apart from the proc-macro crate that links the
//! core, so that cargo compiles it while the core's C++ is still compiling:
//! the proc-macro crate, which must wait for its build script, is then only
//! the registration and the one call into the core.
//!
//! Both walks are iterative, so deeply nested input reaches the core, which
//! answers it with a compile error. Users depend on the `brevane` crate; its
//! documentation is the reference: <https://docs.rs/brevane>.

extern crate proc_macro;

mod flatten;
mod rebuild;
mod wire;

use proc_macro::{Span, TokenStream};

/// The spans of a derive's input, by the span ids of its records: index 0
/// is the call site, then every tree's span in pre-order.
pub struct Spans(Vec<Span>);

/// Writes the derive input as wire records, and the table of the spans
/// their ids name.
pub fn flatten(input: TokenStream) -> (Vec<u8>, Spans) {
    let (bytes, spans) = flatten::flatten(input);
    (bytes, Spans(spans))
}

/// Rebuilds the core's output records into tokens, with spans looked up in
/// the table `flatten` filled; the message says what was malformed.
pub fn rebuild(bytes: &[u8], spans: &Spans) -> Result<TokenStream, String> {
    rebuild::rebuild(bytes, &spans.0)
}

/// A fault of the derive itself, never of the user's code: a panic, which
/// the compiler reports at the derive with this message.
pub fn internal_error(message: &str) -> ! {
    panic!("brevane: internal error: {message}")
}

/// What the tests of the crate that links the core need: the whole-stream
/// codec of the input and readers of the output records.
#[cfg(feature = "test-codec")]
#[doc(hidden)]
pub mod codec {
    pub use crate::wire::testing::{malformed_cases, output_dump};
    pub use crate::wire::{
        encode, split_output, Delimiter, Output, Record, Tree, RECORD_IDENT, RECORD_IDENT_AGAIN,
    };
}
