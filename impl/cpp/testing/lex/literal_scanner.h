// The full literal scanner of the lexer that tests, tools and fuzzers use:
// where a literal ends in source text (number rules such as `1.foo`, `1..2`
// and `0.1.2` included), every kind's value, and rustc's lexer message for a
// malformed one (escapes, digits for the base, bare CR, raw-string
// delimiters). The derive itself reads only the literals it uses
// (tokens/literal.h); the unit tests hold the two to the same answers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tokens/literal.h"

namespace brevane {

// Why a text is not a well-formed literal, and the byte offset in that text of
// the offending character.
struct LiteralProblem {
    std::string message;
    std::size_t offset = 0;
};

// Decodes one literal token text into `out`; false (and `*problem` filled
// when given) if the text is not exactly one well-formed literal.
bool decode_literal(std::string_view text, DecodedLiteral& out, LiteralProblem* problem = nullptr);

// The length of the literal that starts `source` (at a quote, a digit or a
// `b`, `br`, `c`, `cr`, `r` prefix), suffix included. 0 and `*problem` filled
// when the text there is not a well-formed literal. Lifetimes are not
// literals: the caller decides between `'a` and `'a'` before calling.
std::size_t scan_literal(std::string_view source, LiteralProblem* problem = nullptr);

}  // namespace brevane
