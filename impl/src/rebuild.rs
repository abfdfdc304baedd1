//! Output side: the core's records back into compiler tokens, built one by
//! one with spans from the input's table.
//!
//! Proc macros are built at opt-level 0, so this walk avoids what is slow
//! there: no closures or iterator adaptors per token, no intermediate tree,
//! the open group kept in a local rather than looked up on a stack, buffers
//! reserved up front. Literals are built by their typed constructors where
//! those give the very token that parsing the text would: parsing is a call
//! into the compiler, which registers a source file for every literal.
//! (Rendering call-site runs as text for one `TokenStream::from_str` was
//! measured too: lexing them and carrying the parsed trees back across the
//! bridge cost more than building them.)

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
    // Id 0, by far the most common, without a lookup.
    let call_site = spans[0];
    let mut parents: Vec<Level> = Vec::with_capacity(32);
    let mut level = Level {
        remaining: count,
        delimiter: Delimiter::None,
        span: 0,
        // Checked against the bytes left by the reader.
        trees: Vec::with_capacity(count as usize),
    };
    loop {
        if level.remaining == 0 {
            let Some(parent) = parents.pop() else {
                break;
            };
            let done = std::mem::replace(&mut level, parent);
            let mut group = Group::new(done.delimiter, done.trees.into_iter().collect());
            group.set_span(table.span(done.span)?);
            level.trees.push(TokenTree::Group(group));
            continue;
        }
        level.remaining -= 1;
        let record = match reader.quick_record() {
            Some(record) => record,
            None => reader.careful_record()?,
        };
        let tree = match record {
            Record::Punct(span, ch, joint) => {
                let spacing = if joint {
                    Spacing::Joint
                } else {
                    Spacing::Alone
                };
                let mut punct = Punct::new(ch, spacing);
                punct.set_span(if span == 0 {
                    call_site
                } else {
                    table.span(span)?
                });
                TokenTree::Punct(punct)
            }
            Record::Ident(span, text) => {
                let span = if span == 0 {
                    call_site
                } else {
                    table.span(span)?
                };
                match *text.as_bytes() {
                    [b'r', b'#', _, ..] => TokenTree::Ident(Ident::new_raw(&text[2..], span)),
                    _ => TokenTree::Ident(Ident::new(text, span)),
                }
            }
            Record::Open(delimiter, span, children) => {
                let delimiter = match delimiter {
                    wire::Delimiter::Parenthesis => Delimiter::Parenthesis,
                    wire::Delimiter::Brace => Delimiter::Brace,
                    wire::Delimiter::Bracket => Delimiter::Bracket,
                    wire::Delimiter::None => Delimiter::None,
                };
                let child = Level {
                    remaining: children,
                    delimiter,
                    span,
                    trees: Vec::with_capacity(children as usize),
                };
                parents.push(std::mem::replace(&mut level, child));
                continue;
            }
            Record::Literal(span, text) => {
                let mut literal = literal(text)?;
                literal.set_span(if span == 0 {
                    call_site
                } else {
                    table.span(span)?
                });
                TokenTree::Literal(literal)
            }
        };
        level.trees.push(tree);
    }
    reader.finish()?;
    Ok(level.trees.into_iter().collect())
}

/// The literal that the compiler would lex from `text`. A plain decimal
/// integer and a string of printable ASCII without quotes or backslashes are
/// exactly what the typed constructors produce (same kind, same symbol, no
/// suffix), so they need no call into the compiler; anything else is parsed.
fn literal(text: &str) -> Result<Literal, String> {
    let bytes = text.as_bytes();
    if let [b'"', inner @ .., b'"'] = bytes {
        if plain_string(inner) {
            return Ok(Literal::string(&text[1..text.len() - 1]));
        }
    } else if let [b'1'..=b'9', ..] | [b'0'] = bytes {
        if bytes.len() <= 19 && digits(bytes) {
            if let Ok(n) = text.parse::<u64>() {
                return Ok(Literal::u64_unsuffixed(n));
            }
        }
    }
    match text.parse() {
        Ok(literal) => Ok(literal),
        Err(_) => Err(format!("the core produced the literal {text}")),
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
