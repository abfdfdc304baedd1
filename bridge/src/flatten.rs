//! Input side: the derive input into wire records, every span kept in a table.

use crate::slots::Slots;
use crate::wire::{self, Writer};
use proc_macro::{token_stream, Delimiter, Spacing, Span, TokenStream, TokenTree};
use std::fmt::{Display, Write as _};

/// One stream being walked, and the record of its group (unused for the
/// roots), whose count is set once it is known.
struct Level {
    trees: token_stream::IntoIter,
    slot: usize,
    count: usize,
}

/// Writes `input` in pre-order. Each tree's span is pushed onto the table,
/// and its index there is the tree's span id; index 0 is the call site.
pub(crate) fn flatten(input: TokenStream) -> (Vec<u8>, Slots<Span>) {
    let mut spans = Slots::with_capacity(512);
    spans.push(Span::call_site());
    let mut writer = Writer::with_capacity(512, 2048);
    // The stream being walked is a local, its parents on a stack: at
    // opt-level 0 a lookup of the top per tree is a call.
    let mut parents: Vec<Level> = Vec::with_capacity(16);
    let mut level = Level {
        trees: input.into_iter(),
        slot: 0,
        count: 0,
    };
    loop {
        let Some(tree) = level.trees.next() else {
            match parents.pop() {
                Some(parent) => {
                    writer.set_count(level.slot, level.count);
                    level = parent;
                }
                None => break,
            }
            continue;
        };
        level.count += 1;
        // The id is the index the span is pushed at, after the record that
        // names it. A comparison rather than `try_from`, a call at
        // opt-level 0.
        if spans.len > u32::MAX as usize {
            too_many_spans();
        }
        let id = spans.len as u32;
        // Each kind's own `span`: `TokenTree::span` is one more call.
        let span = match tree {
            TokenTree::Group(group) => {
                let delimiter = match group.delimiter() {
                    Delimiter::Parenthesis => wire::Delimiter::Parenthesis,
                    Delimiter::Brace => wire::Delimiter::Brace,
                    Delimiter::Bracket => wire::Delimiter::Bracket,
                    Delimiter::None => wire::Delimiter::None,
                };
                let child = Level {
                    trees: group.stream().into_iter(),
                    slot: writer.group(delimiter, id),
                    count: 0,
                };
                parents.push(std::mem::replace(&mut level, child));
                group.span()
            }
            TokenTree::Ident(ident) => {
                write_text(&mut writer, wire::RECORD_IDENT, id, &ident);
                ident.span()
            }
            TokenTree::Literal(literal) => {
                write_text(&mut writer, wire::RECORD_LITERAL, id, &literal);
                literal.span()
            }
            // `matches!`, not `==`: a derived `eq` is a call at opt-level 0.
            TokenTree::Punct(punct) => {
                writer.punct(
                    id,
                    punct.as_char(),
                    matches!(punct.spacing(), Spacing::Joint),
                );
                punct.span()
            }
        };
        spans.push(span);
    }
    (writer.finish(level.count), spans)
}

/// An identifier's or literal's record, its text straight from `Display`
/// into the buffer: no string per token. One function for both kinds: at
/// opt-level 0 the formatting call is long code, cold again at every derive.
#[inline(never)]
fn write_text(writer: &mut Writer, kind: u8, id: u32, text: &dyn Display) {
    let slot = writer.begin_text(kind, id);
    // A pattern rather than `expect`, a call at opt-level 0.
    let Ok(()) = write!(writer, "{text}") else {
        unreachable!("writing to a buffer")
    };
    writer.end_text(slot);
}

/// Out of line, so its formatting code is not between the walk's.
#[cold]
#[inline(never)]
fn too_many_spans() -> ! {
    panic!("more spans than the wire format can name")
}
