//! Input side: the derive input into wire records, every span kept in a table.

use crate::wire::{self, Writer};
use proc_macro::{token_stream, Delimiter, Spacing, Span, TokenStream, TokenTree};

/// One stream being walked, and the record of its group (unused for the
/// roots), whose count is set once it is known.
struct Level {
    trees: token_stream::IntoIter,
    record: usize,
    count: usize,
}

/// Writes `input` in pre-order. Each tree's span is pushed onto the table,
/// and its index there is the tree's span id; index 0 is the call site. The
/// walk keeps its own stack of levels, so that no input is too deep for it.
pub(crate) fn flatten(input: TokenStream) -> (Vec<u8>, Vec<Span>) {
    // Room for a typical derive input: growing is most of the cost of a
    // push that would need it.
    let mut spans = Vec::with_capacity(512);
    spans.push(Span::call_site());
    let mut writer = Writer::with_capacity(512, 2048);
    let mut parents: Vec<Level> = Vec::new();
    let mut level = Level {
        trees: input.into_iter(),
        record: 0,
        count: 0,
    };
    loop {
        let Some(tree) = level.trees.next() else {
            let Some(parent) = parents.pop() else {
                break;
            };
            writer.set_count(level.record, level.count);
            level = parent;
            continue;
        };
        level.count += 1;
        if spans.len() > u32::MAX as usize {
            panic!("more spans than the wire format can name");
        }
        let id = spans.len() as u32;
        spans.push(tree.span());
        match tree {
            TokenTree::Group(group) => {
                let delimiter = match group.delimiter() {
                    Delimiter::Parenthesis => wire::Delimiter::Parenthesis,
                    Delimiter::Brace => wire::Delimiter::Brace,
                    Delimiter::Bracket => wire::Delimiter::Bracket,
                    Delimiter::None => wire::Delimiter::None,
                };
                let child = Level {
                    trees: group.stream().into_iter(),
                    record: writer.group(delimiter, id),
                    count: 0,
                };
                parents.push(std::mem::replace(&mut level, child));
            }
            TokenTree::Ident(ident) => writer.text(wire::RECORD_IDENT, id, &ident),
            TokenTree::Literal(literal) => writer.text(wire::RECORD_LITERAL, id, &literal),
            TokenTree::Punct(punct) => {
                writer.punct(id, punct.as_char(), punct.spacing() == Spacing::Joint)
            }
        }
    }
    (writer.finish(level.count), spans)
}
