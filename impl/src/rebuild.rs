//! Output side: the core's records back into compiler tokens, built one by
//! one with spans from the input's table.
//!
//! Proc macros are built at opt-level 0, so this walk avoids what is slow
//! there: no closures or iterator adaptors per token, no intermediate tree,
//! buffers reserved up front. (Rendering call-site runs as text for one
//! `TokenStream::from_str` was measured too: lexing them and carrying the
//! parsed trees back across the bridge cost more than building them.)

use crate::wire::{self, Reader, Record};
use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

/// A span id with this bit set means the span located at the id, but
/// resolving names at the call site (`Span::resolved_at`).
const RESOLVED_AT_CALL_SITE: u32 = 1 << 31;

/// A group being built: its children so far and the trees it still owes.
struct Level {
    remaining: u32,
    delimiter: Delimiter,
    span: u32,
    trees: Vec<TokenTree>,
}

/// Rebuilds the core's output; the message says what was malformed.
pub(crate) fn rebuild(bytes: &[u8], spans: &[Span]) -> Result<TokenStream, String> {
    let (mut reader, count) = Reader::new(bytes)?;
    let mut table = SpanTable {
        spans,
        resolved: Vec::new(),
    };
    let mut levels: Vec<Level> = Vec::with_capacity(32);
    levels.push(Level {
        remaining: count,
        delimiter: Delimiter::None,
        span: 0,
        // Checked against the bytes left by the reader.
        trees: Vec::with_capacity(count as usize),
    });
    loop {
        let top = levels.last_mut().expect("the root stays");
        if top.remaining == 0 {
            if levels.len() == 1 {
                break;
            }
            let level = levels.pop().expect("an open group");
            let mut group = Group::new(level.delimiter, level.trees.into_iter().collect());
            group.set_span(table.span(level.span)?);
            levels
                .last_mut()
                .expect("the root")
                .trees
                .push(group.into());
            continue;
        }
        top.remaining -= 1;
        let tree: TokenTree = match reader.record()? {
            Record::Open(delimiter, span, children) => {
                let delimiter = match delimiter {
                    wire::Delimiter::Parenthesis => Delimiter::Parenthesis,
                    wire::Delimiter::Brace => Delimiter::Brace,
                    wire::Delimiter::Bracket => Delimiter::Bracket,
                    wire::Delimiter::None => Delimiter::None,
                };
                levels.push(Level {
                    remaining: children,
                    delimiter,
                    span,
                    trees: Vec::with_capacity(children as usize),
                });
                continue;
            }
            Record::Ident(span, text) => {
                let bytes = text.as_bytes();
                if bytes.len() > 2 && bytes[0] == b'r' && bytes[1] == b'#' {
                    Ident::new_raw(&text[2..], table.span(span)?).into()
                } else {
                    Ident::new(text, table.span(span)?).into()
                }
            }
            Record::Punct(span, ch, joint) => {
                let spacing = if joint {
                    Spacing::Joint
                } else {
                    Spacing::Alone
                };
                let mut punct = Punct::new(ch, spacing);
                punct.set_span(table.span(span)?);
                punct.into()
            }
            Record::Literal(span, text) => {
                let mut literal: Literal = match text.parse() {
                    Ok(literal) => literal,
                    Err(_) => return Err(format!("the core produced the literal {text}")),
                };
                literal.set_span(table.span(span)?);
                literal.into()
            }
        };
        top.trees.push(tree);
    }
    reader.finish()?;
    let root = levels.pop().expect("the root");
    Ok(root.trees.into_iter().collect())
}

/// The input's spans, and those resolved at the call site so far: each
/// `resolved_at` is a call into the compiler, and the core names the same
/// id for a whole run of tokens.
struct SpanTable<'a> {
    spans: &'a [Span],
    resolved: Vec<(u32, Span)>,
}

impl SpanTable<'_> {
    fn span(&mut self, id: u32) -> Result<Span, String> {
        let index = id & !RESOLVED_AT_CALL_SITE;
        if index as usize >= self.spans.len() {
            return Err(format!(
                "the core named span {index}, but the input has {} spans",
                self.spans.len()
            ));
        }
        let span = self.spans[index as usize];
        if id & RESOLVED_AT_CALL_SITE == 0 {
            return Ok(span);
        }
        for &(seen, resolved) in &self.resolved {
            if seen == index {
                return Ok(resolved);
            }
        }
        let resolved = span.resolved_at(Span::call_site());
        self.resolved.push((index, resolved));
        Ok(resolved)
    }
}
