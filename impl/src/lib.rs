//! The proc-macro side of `#[derive(brevane::Error)]`.
//!
//! The derive's logic lives in a C++17 core (`cpp/`, compiled by `build.rs`).
//! This crate only registers the derive and calls the core once per derive:
//! the `brevane-bridge` crate flattens the input into wire records, keeping
//! every span it meets in a table (index 0 is the call site), and
//! rebuilds the output tokens with spans taken from that table.
//!
//! Users depend on the `brevane` crate, which re-exports the derive.
//! Its documentation is the reference: <https://docs.rs/brevane>.

extern crate proc_macro;

mod ffi;

use brevane_bridge::internal_error;
use proc_macro::TokenStream;

/// Derives `std::error::Error`, `Display` and `From` from the helper attributes
/// `#[error(...)]`, `#[source]`, `#[from]` and `#[backtrace]`; see the
/// `brevane` crate for the attribute language.
#[proc_macro_derive(Error, attributes(backtrace, error, from, source))]
pub fn derive_error(input: TokenStream) -> TokenStream {
    expand(input, provide_flag())
}

/// The same derive for `#![no_std]` crates: the generated code names only
/// `::core` items. `brevane` re-exports it as `Error` without its `std` feature.
#[proc_macro_derive(ErrorCore, attributes(backtrace, error, from, source))]
pub fn derive_error_core(input: TokenStream) -> TokenStream {
    expand(input, ffi::FLAG_NO_STD | provide_flag())
}

/// Whether `provide` methods can be generated: `build.rs` probes the compiler
/// for `std::error::Request` as the runtime crate does.
fn provide_flag() -> u32 {
    if cfg!(brevane_provide) {
        0
    } else {
        ffi::FLAG_NO_PROVIDE
    }
}

/// One derive: input to wire bytes, the core, wire bytes to output tokens.
fn expand(input: TokenStream, flags: u32) -> TokenStream {
    let (bytes, spans) = brevane_bridge::flatten(input);
    let output = match ffi::derive_error(&bytes, flags) {
        Ok(output) => output,
        Err(message) => internal_error(&message),
    };
    match brevane_bridge::rebuild(output.bytes(), &spans) {
        Ok(tokens) => tokens,
        Err(message) => internal_error(&message),
    }
}

#[cfg(test)]
mod tests;
