//! Output side: the core's records back into compiler tokens, built one by
//! one with spans from the input's table.
//!
//! [`wire::build_output`] checks each record as it hands it here, and each
//! group's trees go straight from its iterator into the compiler's
//! `TokenStream`. An identifier's text becomes an `Ident` once, and its
//! repeats are clones with their own span: `Ident::new` is a call into the
//! compiler, which interns the text again. Groups are built by recursion,
//! bounded by the checked nesting depth. Literals are built by their typed
//! constructors where those give the very token that parsing the text would:
//! parsing is a call into the compiler, which registers a source file for
//! every literal.

use crate::wire::{self, RESOLVED_AT_CALL_SITE};
use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

/// Rebuilds the core's output; the message says what was malformed.
pub(crate) fn rebuild(bytes: &[u8], spans: &[Span]) -> Result<TokenStream, String> {
    let mut tokens = Tokens {
        // Room for the identifiers of a typical derive's output.
        idents: Vec::with_capacity(256),
        table: SpanTable {
            spans,
            resolved: Vec::new(),
        },
    };
    wire::build_output(bytes, spans.len(), &mut tokens)
}

/// The identifiers built so far, by number, each with the span id it was
/// built with, and the spans.
struct Tokens<'a> {
    idents: Vec<(Ident, u32)>,
    table: SpanTable<'a>,
}

/// A new punct, literal or group is at the call site already (`spans[0]`),
/// so span id 0 needs no `set_span`. Each method is inlined into the walk
/// (see `wire::Build`).
impl wire::Build for Tokens<'_> {
    type Tree = TokenTree;
    type Stream = TokenStream;

    #[inline(always)]
    fn punct(&mut self, ch: u8, joint: bool, span: u32) -> TokenTree {
        let spacing = if joint {
            Spacing::Joint
        } else {
            Spacing::Alone
        };
        let mut punct = Punct::new(char::from(ch), spacing);
        if span != 0 {
            punct.set_span(self.table.span(span));
        }
        TokenTree::Punct(punct)
    }

    #[inline(always)]
    fn ident(&mut self, text: &str, span_id: u32) -> TokenTree {
        let span = self.table.span(span_id);
        let ident = match text.as_bytes() {
            [b'r', b'#', _, ..] => Ident::new_raw(&text[2..], span),
            _ => Ident::new(text, span),
        };
        self.idents.push((ident.clone(), span_id));
        TokenTree::Ident(ident)
    }

    #[inline(always)]
    fn ident_again(&mut self, number: u32, span: u32) -> TokenTree {
        let (first, first_span) = &self.idents[number as usize];
        let mut ident = first.clone();
        // Most repeats have the span of the first use (mostly the call
        // site), which the clone carries. A table id always names the same
        // span, so this is the very token `set_span` would give.
        if span != *first_span {
            ident.set_span(self.table.span(span));
        }
        TokenTree::Ident(ident)
    }

    #[inline(always)]
    fn literal(&mut self, text: &str, span: u32) -> TokenTree {
        let mut literal = literal(text);
        if span != 0 {
            literal.set_span(self.table.span(span));
        }
        TokenTree::Literal(literal)
    }

    #[inline(always)]
    fn group(&mut self, delimiter: u8, trees: TokenStream, span: u32) -> TokenTree {
        let delimiter = match delimiter {
            0 => Delimiter::Parenthesis,
            1 => Delimiter::Brace,
            2 => Delimiter::Bracket,
            _ => Delimiter::None,
        };
        let mut group = Group::new(delimiter, trees);
        if span != 0 {
            group.set_span(self.table.span(span));
        }
        TokenTree::Group(group)
    }
}

/// The literal that the compiler would lex from `text`. A plain decimal
/// integer and a string of printable ASCII without quotes or backslashes are
/// exactly what the typed constructors produce (same kind, same symbol, no
/// suffix), so they need no call into the compiler's lexer; anything else is
/// parsed, and text that does not parse is an internal error.
fn literal(text: &str) -> Literal {
    if let [b'"', inner @ .., b'"'] = text.as_bytes() {
        if is_plain_string(inner) {
            return Literal::string(&text[1..text.len() - 1]);
        }
    } else if is_plain_decimal(text) {
        if let Ok(n) = text.parse() {
            return Literal::u64_unsuffixed(n);
        }
    }
    match text.parse() {
        Ok(literal) => literal,
        Err(_) => crate::internal_error(&format!("the core produced the literal {text}")),
    }
}

/// Printable ASCII other than `"` and `\`: what `Literal::string` keeps as
/// it is.
fn is_plain_string(text: &[u8]) -> bool {
    for &b in text {
        if !matches!(b, b' '..=b'~') || b == b'"' || b == b'\\' {
            return false;
        }
    }
    true
}

/// Digits only, without a leading zero (but `0` itself): the text that
/// `Literal::u64_unsuffixed` prints for its value.
fn is_plain_decimal(text: &str) -> bool {
    let bytes = text.as_bytes();
    matches!(bytes, [b'1'..=b'9', ..] | [b'0']) && bytes.iter().all(u8::is_ascii_digit)
}

/// The input's spans, and those resolved at the call site so far: each
/// `resolved_at` is a call into the compiler, and the core names the same
/// few ids again and again. Every id has been checked against the table.
struct SpanTable<'a> {
    spans: &'a [Span],
    resolved: Vec<(u32, Span)>,
}

impl SpanTable<'_> {
    fn span(&mut self, id: u32) -> Span {
        if id & RESOLVED_AT_CALL_SITE == 0 {
            return self.spans[id as usize];
        }
        let index = id & !RESOLVED_AT_CALL_SITE;
        if let Some(&(_, resolved)) = self.resolved.iter().find(|(seen, _)| *seen == index) {
            return resolved;
        }
        let resolved = self.spans[index as usize].resolved_at(Span::call_site());
        self.resolved.push((index, resolved));
        resolved
    }
}
