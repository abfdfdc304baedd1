//! Output side: the core's records back into compiler tokens, built one by
//! one with spans from the input's table.
//!
//! Proc macros are built at opt-level 0, so this walk avoids what is slow
//! there: [`wire::build_output`] reads the records by plain field loads and
//! checks each as it hands it here, with no pass of its own; each group's
//! trees go straight from an iterator into the compiler's `TokenStream` (no
//! `Vec` per group); an identifier's text becomes an `Ident` once, and its
//! repeats are clones with their own span. Groups are built by recursion,
//! bounded by the checked nesting depth.
//! Literals are built by their typed constructors where those give the very
//! token that parsing the text would: parsing is a call into the compiler,
//! which registers a source file for every literal. (Rendering call-site runs
//! as text for one `TokenStream::from_str` was measured too: lexing them and
//! carrying the parsed trees back across the bridge cost more than building
//! them.)

use crate::wire::{self, RESOLVED_AT_CALL_SITE};
use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

/// Rebuilds the core's output; the message says what was malformed.
pub(crate) fn rebuild(bytes: &[u8], spans: &[Span]) -> Result<TokenStream, String> {
    let mut tokens = Tokens {
        idents: Vec::with_capacity(256),
        table: SpanTable {
            spans,
            call_site: spans[0],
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

impl wire::Build for Tokens<'_> {
    type Tree = TokenTree;
    type Stream = TokenStream;

    // Each inlined into the walk: at opt-level 0 a call per tree and the
    // moves of its arguments cost more than the token itself. A new punct,
    // literal or group is at the call site already (`spans[0]`), so id 0
    // needs no `set_span`.
    #[inline(always)]
    fn punct(&mut self, ch: u8, joint: bool, span: u32) -> TokenTree {
        let spacing = if joint {
            Spacing::Joint
        } else {
            Spacing::Alone
        };
        let mut punct = Punct::new(ch as char, spacing);
        if span != 0 {
            punct.set_span(self.table.span(span));
        }
        TokenTree::Punct(punct)
    }

    #[inline(always)]
    fn ident(&mut self, text: &str, span_id: u32) -> TokenTree {
        let span = self.table.span_of(span_id);
        let ident = match *text.as_bytes() {
            [b'r', b'#', _, ..] => Ident::new_raw(&text[2..], span),
            _ => Ident::new(text, span),
        };
        self.idents.push((ident.clone(), span_id));
        TokenTree::Ident(ident)
    }

    #[inline(always)]
    fn ident_again(&mut self, number: u32, span: u32) -> TokenTree {
        // Builtin slice indexing: `Vec` indexing is two calls at opt-level 0.
        let (ref first, first_span) = self.idents.as_slice()[number as usize];
        let mut ident = first.clone();
        // Most repeats have the span of the first use (mostly the call
        // site): the clone carries it already. A table id always names the
        // same span, so this is the very token `set_span` would give.
        if span != first_span {
            ident.set_span(self.table.span_of(span));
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
    /// Id 0, by far the most common, without a call (this is one at
    /// opt-level 0, where nothing is inlined).
    #[inline(always)]
    fn span_of(&mut self, id: u32) -> Span {
        if id == 0 {
            self.call_site
        } else {
            self.span(id)
        }
    }

    fn span(&mut self, id: u32) -> Span {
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
