// Lexer: Rust source text to the token trees a procedural macro would receive
// for it (edition 2021 lexical rules, C strings included), for the tools, the
// tests and the fuzzers; the derive receives tokens and reads its own
// templates without it (quote/template.h). One leniency: an identifier
// directly before `#`, `"` or `'` (`a#b`) is not the 2021 reserved-prefix
// error but two tokens, as in editions 2015 and 2018; no valid 2021 source
// lexes differently because of it.
//
// Guarantees: punctuation is one `Punct` per character, Joint exactly when the
// next character starts another punctuation token (not a comment, not the `'`
// of a lifetime or character); a lifetime `'a` is a Joint `'` followed by the
// identifier; doc comments become `#[doc = "…"]` (`#!` for inner ones) with
// `#` and `!` Alone, as rustc hands them over; literal texts are exactly as
// written, CRLF read as LF. Comments, whitespace (Unicode pattern whitespace
// included) and a leading byte order mark separate tokens and disappear. Any
// byte sequence yields tokens or one error, never a crash: input must be
// UTF-8, delimiters must balance, and groups nest at most `max_nesting_depth`
// deep.
//
// Identifiers: ASCII letters, digits and `_`, and every non-ASCII character
// that is not whitespace (rustc's XID tables are not reproduced).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "tokens/result.h"
#include "tokens/token.h"

namespace brevane {

// A position in source text: line 1-based; column 1-based, counted in
// characters (UTF-8 code points, a tab is one), as rustc reports columns.
struct SourceLocation {
    std::uint32_t line = 0;
    std::uint32_t column = 0;
};

// From the first character to just past the last one.
struct SourceRange {
    SourceLocation start;
    SourceLocation end;
};

// Span ids for lexed text, one per token tree. Span 0 is the call site and
// has no range.
class SourceMap {
 public:
    SourceMap();

    Span add(SourceRange range);
    // nullptr for the call site and for spans this map did not hand out.
    const SourceRange* find(Span span) const;
    std::size_t size() const { return ranges_.size(); }

 private:
    std::vector<SourceRange> ranges_;
};

// Every token and group carries `span`; errors too.
Result<TokenStream> lex(std::string_view source, Span span);

// Every token tree gets a fresh span registered in `map` (a group's covers its
// delimiters; the tokens of one doc comment share the comment's span). An
// error carries a span registered in `map` at the offending position.
Result<TokenStream> lex(std::string_view source, SourceMap& map);

}  // namespace brevane
