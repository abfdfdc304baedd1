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
        idents: Vec::new(),
        table: SpanTable {
            spans,
            // Room for the usual few: growing is long code at opt-level 0.
            resolved: Vec::with_capacity(16),
            // No index: they are below the resolved bit.
            last: (u32::MAX, spans[0]),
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
        let span = self.table.span(span_id);
        let ident = match *text.as_bytes() {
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
        // site): the copy carries it already. A table id always names the
        // same span, so this is the very token `set_span` would give.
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
/// suffix), so they need no call into the compiler; anything else is parsed,
/// and text that does not parse is an internal error.
fn literal(text: &str) -> Literal {
    let bytes = text.as_bytes();
    if let [b'"', inner @ .., b'"'] = bytes {
        if plain_string(inner) {
            return Literal::string(&text[1..text.len() - 1]);
        }
    } else if let [b'1'..=b'9', ..] | [b'0'] = bytes {
        // At most 19 digits always fit in a `u64`.
        if bytes.len() <= 19 {
            if let Some(n) = decimal(bytes) {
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
/// is. A byte a turn through a table, the shortest code: it runs once per
/// string literal, cold each time.
fn plain_string(mut bytes: &[u8]) -> bool {
    while let [first, ref rest @ ..] = *bytes {
        if !PLAIN[first as usize] {
            return false;
        }
        bytes = rest;
    }
    true
}

/// Which bytes `plain_string` accepts.
static PLAIN: [bool; 256] = {
    let mut table = [false; 256];
    let mut b = b' ';
    while b <= b'~' {
        table[b as usize] = b != b'"' && b != b'\\';
        b += 1;
    }
    table
};

/// The value of a run of ASCII digits, or `None` if something else is in it.
/// The caller bounds the length, so it cannot overflow.
fn decimal(mut bytes: &[u8]) -> Option<u64> {
    let mut n = 0u64;
    while let [first, ref rest @ ..] = *bytes {
        // A pattern and a cast: `is_ascii_digit` and `u64::from` are calls
        // at opt-level 0.
        #[allow(clippy::manual_is_ascii_check)]
        if !matches!(first, b'0'..=b'9') {
            return None;
        }
        n = n * 10 + (first - b'0') as u64;
        bytes = rest;
    }
    Some(n)
}

/// The input's spans, and those resolved at the call site so far: each
/// `resolved_at` is a call into the compiler, and the core names the same
/// id for a whole run of tokens, so the last one is kept apart, ahead of the
/// search. Every id has been checked against the table.
struct SpanTable<'a> {
    spans: &'a [Span],
    resolved: Vec<(u32, Span)>,
    last: (u32, Span),
}

impl SpanTable<'_> {
    /// A plain id is builtin indexing, inlined: a call per token at
    /// opt-level 0 cost more than the lookup.
    #[inline(always)]
    fn span(&mut self, id: u32) -> Span {
        if id & RESOLVED_AT_CALL_SITE == 0 {
            self.spans[id as usize]
        } else {
            self.resolved(id & !RESOLVED_AT_CALL_SITE)
        }
    }

    fn resolved(&mut self, index: u32) -> Span {
        if self.last.0 == index {
            return self.last.1;
        }
        let mut i = 0;
        while i < self.resolved.len() {
            let (seen, resolved) = self.resolved[i];
            if seen == index {
                self.last = (index, resolved);
                return resolved;
            }
            i += 1;
        }
        let resolved = self.spans[index as usize].resolved_at(Span::call_site());
        self.resolved.push((index, resolved));
        self.last = (index, resolved);
        resolved
    }
}
