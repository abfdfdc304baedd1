//! Output side: the core's records back into compiler tokens, built one by
//! one with spans from the input's table.
//!
//! Proc macros are built at opt-level 0, so this walk avoids what is slow
//! there: the records are read by plain field loads from a slice that
//! [`wire::read_output`] has checked whole, so building needs no checks of its
//! own; each group's trees go straight from an iterator into the compiler's
//! `TokenStream` (no `Vec` per group); an identifier's text becomes an
//! `Ident` once, and its repeats are clones with their own span. Groups are
//! built by recursion, bounded by the output's checked nesting depth.
//! Literals are built by their typed constructors where those give the very
//! token that parsing the text would: parsing is a call into the compiler,
//! which registers a source file for every literal. (Rendering call-site runs
//! as text for one `TokenStream::from_str` was measured too: lexing them and
//! carrying the parsed trees back across the bridge cost more than building
//! them.)

use crate::wire::{self, OutputRecord, RESOLVED_AT_CALL_SITE};
use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

/// Rebuilds the core's output; the message says what was malformed.
pub(crate) fn rebuild(bytes: &[u8], spans: &[Span]) -> Result<TokenStream, String> {
    let output = wire::read_output(bytes, spans.len())?;
    let mut builder = Builder {
        records: output.records,
        text: output.text,
        next: 0,
        idents: Vec::with_capacity(output.idents as usize),
        table: SpanTable {
            spans,
            call_site: spans[0],
            resolved: Vec::new(),
        },
    };
    let stream = Trees {
        builder: &mut builder,
        remaining: output.roots,
    }
    .collect();
    Ok(stream)
}

/// What the trees of every level share: the checked records, the next one
/// to read, and the identifiers built so far, by number.
struct Builder<'a> {
    records: &'a [OutputRecord],
    text: &'a str,
    next: usize,
    idents: Vec<Ident>,
    table: SpanTable<'a>,
}

/// The trees of one stream, built as the compiler's `TokenStream` collects
/// them.
struct Trees<'b, 'a> {
    builder: &'b mut Builder<'a>,
    remaining: u32,
}

impl Iterator for Trees<'_, '_> {
    type Item = TokenTree;

    fn size_hint(&self) -> (usize, Option<usize>) {
        (self.remaining as usize, Some(self.remaining as usize))
    }

    fn next(&mut self) -> Option<TokenTree> {
        if self.remaining == 0 {
            return None;
        }
        self.remaining -= 1;
        let builder = &mut *self.builder;
        let record = builder.records[builder.next];
        builder.next += 1;
        let span = builder.table.span(record.span);
        let tree = match record.kind {
            wire::RECORD_PUNCT => {
                let spacing = if record.b == 1 {
                    Spacing::Joint
                } else {
                    Spacing::Alone
                };
                let mut punct = Punct::new(record.a as char, spacing);
                punct.set_span(span);
                TokenTree::Punct(punct)
            }
            wire::RECORD_IDENT_AGAIN => {
                let mut ident = builder.idents[record.x as usize].clone();
                ident.set_span(span);
                TokenTree::Ident(ident)
            }
            wire::RECORD_IDENT => {
                let text = &builder.text[record.x as usize..(record.x + record.y) as usize];
                let ident = match *text.as_bytes() {
                    [b'r', b'#', _, ..] => Ident::new_raw(&text[2..], span),
                    _ => Ident::new(text, span),
                };
                builder.idents.push(ident.clone());
                TokenTree::Ident(ident)
            }
            wire::RECORD_LITERAL => {
                let text = &builder.text[record.x as usize..(record.x + record.y) as usize];
                let mut literal = literal(text);
                literal.set_span(span);
                TokenTree::Literal(literal)
            }
            _ => {
                let delimiter = match record.a {
                    0 => Delimiter::Parenthesis,
                    1 => Delimiter::Brace,
                    2 => Delimiter::Bracket,
                    _ => Delimiter::None,
                };
                let children: TokenStream = Trees {
                    builder,
                    remaining: record.x,
                }
                .collect();
                let mut group = Group::new(delimiter, children);
                group.set_span(span);
                TokenTree::Group(group)
            }
        };
        Some(tree)
    }
}

/// The literal that the compiler would lex from `text`. A plain decimal
/// integer and a string of printable ASCII without quotes or backslashes are
/// exactly what the typed constructors produce (same kind, same symbol, no
/// suffix), so they need no call into the compiler; anything else is parsed,
/// and text that does not parse is an internal error.
fn literal(text: &str) -> Literal {
    let bytes = text.as_bytes();
    if let [b'"', inner @ .., b'"'] = bytes {
        if plain_string(inner) {
            return Literal::string(&text[1..text.len() - 1]);
        }
    } else if let [b'1'..=b'9', ..] | [b'0'] = bytes {
        if bytes.len() <= 19 && digits(bytes) {
            if let Ok(n) = text.parse::<u64>() {
                return Literal::u64_unsuffixed(n);
            }
        }
    }
    match text.parse() {
        Ok(literal) => literal,
        Err(_) => crate::internal_error(&format!("the core produced the literal {text}")),
    }
}

/// Printable ASCII other than `"` and `\`: what `Literal::string` keeps as it
/// is.
fn plain_string(mut bytes: &[u8]) -> bool {
    while let [first, rest @ ..] = bytes {
        if !matches!(*first, b' '..=b'~') || *first == b'"' || *first == b'\\' {
            return false;
        }
        bytes = rest;
    }
    true
}

fn digits(mut bytes: &[u8]) -> bool {
    while let [first, rest @ ..] = bytes {
        if !first.is_ascii_digit() {
            return false;
        }
        bytes = rest;
    }
    true
}

/// The input's spans, and those resolved at the call site so far: each
/// `resolved_at` is a call into the compiler, and the core names the same
/// id for a whole run of tokens. Every id has been checked against the table.
struct SpanTable<'a> {
    spans: &'a [Span],
    call_site: Span,
    resolved: Vec<(u32, Span)>,
}

impl SpanTable<'_> {
    fn span(&mut self, id: u32) -> Span {
        // Id 0, by far the most common, without a lookup.
        if id == 0 {
            return self.call_site;
        }
        let index = id & !RESOLVED_AT_CALL_SITE;
        let span = self.spans[index as usize];
        if id & RESOLVED_AT_CALL_SITE == 0 {
            return span;
        }
        let mut i = 0;
        while i < self.resolved.len() {
            let (seen, resolved) = self.resolved[i];
            if seen == index {
                return resolved;
            }
            i += 1;
        }
        let resolved = span.resolved_at(Span::call_site());
        self.resolved.push((index, resolved));
        resolved
    }
}
