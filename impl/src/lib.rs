//! The proc-macro side of `#[derive(brevane::Error)]`.
//!
//! The derive's logic lives in a C++17 core (`cpp/`, compiled by `build.rs`).
//! This crate only registers the derive and bridges tokens: it flattens the
//! input into the byte format of `src/wire.rs`, keeping every [`Span`] it
//! meets in a table (index 0 is the call site), calls the core once, and
//! rebuilds the output tokens with spans taken from that table. Both walks are iterative, so
//! deeply nested input reaches the core, which answers it with a compile error.
//!
//! Users depend on the `brevane` crate, which re-exports the derive.
//! Its documentation is the reference: <https://docs.rs/brevane>.

extern crate proc_macro;

mod ffi;
mod wire;

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};
use std::borrow::Cow;

/// Derives `std::error::Error`, `Display` and `From` from the helper attributes
/// `#[error(...)]`, `#[source]`, `#[from]` and `#[backtrace]`; see the
/// `brevane` crate for the attribute language.
#[proc_macro_derive(Error, attributes(backtrace, error, from, source))]
pub fn derive_error(input: TokenStream) -> TokenStream {
    derive_for(input, provide_flag())
}

/// The same derive for `#![no_std]` crates: the generated code names only
/// `::core` items. `brevane` re-exports it as `Error` without its `std` feature.
#[proc_macro_derive(ErrorCore, attributes(backtrace, error, from, source))]
pub fn derive_error_core(input: TokenStream) -> TokenStream {
    derive_for(input, ffi::FLAG_NO_STD | provide_flag())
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

fn derive_for(input: TokenStream, flags: u32) -> TokenStream {
    let mut spans = vec![Span::call_site()];
    let bytes = wire::encode(input.into_iter().collect(), |tree| {
        flatten(tree, &mut spans)
    });
    let output =
        ffi::derive_error(&bytes, flags).unwrap_or_else(|message| internal_error(&message));
    let trees = wire::decode(output.bytes(), |tree| rebuild(tree, &spans));
    trees
        .unwrap_or_else(|message| internal_error(&message))
        .into_iter()
        .collect()
}

fn internal_error(message: &str) -> ! {
    panic!("brevane: internal error: {message}")
}

/// Records the tree's span and opens one level of it.
fn flatten(tree: TokenTree, spans: &mut Vec<Span>) -> wire::Tree<'static, TokenTree> {
    let id = u32::try_from(spans.len()).expect("more spans than the wire format can name");
    spans.push(tree.span());
    match tree {
        TokenTree::Group(group) => {
            let delimiter = match group.delimiter() {
                Delimiter::Parenthesis => wire::Delimiter::Parenthesis,
                Delimiter::Brace => wire::Delimiter::Brace,
                Delimiter::Bracket => wire::Delimiter::Bracket,
                Delimiter::None => wire::Delimiter::None,
            };
            wire::Tree::Group(delimiter, id, group.stream().into_iter().collect())
        }
        TokenTree::Ident(ident) => wire::Tree::Ident(id, Cow::Owned(ident.to_string())),
        TokenTree::Punct(punct) => {
            wire::Tree::Punct(id, punct.as_char(), punct.spacing() == Spacing::Joint)
        }
        TokenTree::Literal(literal) => wire::Tree::Literal(id, Cow::Owned(literal.to_string())),
    }
}

/// A span id with this bit set means the span located at the id, but
/// resolving names at the call site (`Span::resolved_at`).
const RESOLVED_AT_CALL_SITE: u32 = 1 << 31;

/// Builds one output tree, its span looked up in the input's table.
fn rebuild(tree: wire::Tree<'_, TokenTree>, spans: &[Span]) -> Result<TokenTree, String> {
    let span = |id: u32| {
        let index = id & !RESOLVED_AT_CALL_SITE;
        let span = spans.get(index as usize).copied().ok_or_else(|| {
            format!(
                "the core named span {index}, but the input has {} spans",
                spans.len()
            )
        })?;
        Ok::<Span, String>(if id & RESOLVED_AT_CALL_SITE != 0 {
            span.resolved_at(Span::call_site())
        } else {
            span
        })
    };
    Ok(match tree {
        wire::Tree::Group(delimiter, id, children) => {
            let delimiter = match delimiter {
                wire::Delimiter::Parenthesis => Delimiter::Parenthesis,
                wire::Delimiter::Brace => Delimiter::Brace,
                wire::Delimiter::Bracket => Delimiter::Bracket,
                wire::Delimiter::None => Delimiter::None,
            };
            let mut group = Group::new(delimiter, children.into_iter().collect());
            group.set_span(span(id)?);
            group.into()
        }
        wire::Tree::Ident(id, text) => match text.strip_prefix("r#") {
            Some(raw) => Ident::new_raw(raw, span(id)?).into(),
            None => Ident::new(&text, span(id)?).into(),
        },
        wire::Tree::Punct(id, ch, joint) => {
            let mut punct = Punct::new(
                ch,
                if joint {
                    Spacing::Joint
                } else {
                    Spacing::Alone
                },
            );
            punct.set_span(span(id)?);
            punct.into()
        }
        wire::Tree::Literal(id, text) => {
            let mut literal: Literal = text
                .parse()
                .map_err(|_| format!("the core produced the literal {text}"))?;
            literal.set_span(span(id)?);
            literal.into()
        }
    })
}

#[cfg(test)]
mod tests;
