// Helpers shared by the unit tests: Rust text in, tokens or a parsed
// declaration out, and canonical text for comparisons.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "syntax/item.h"
#include "syntax/lexer.h"
#include "syntax/token.h"

namespace brevane::testing {

// Lexes `source`; every token gets its own span, recorded in `map` when given.
TokenStream lex_or_die(std::string_view source, SourceMap* map = nullptr);

// Canonical text of `source` as lexed: compare generated tokens against text
// written in ordinary Rust notation with `EXPECT_EQ(canon(expected), to_string(actual))`.
std::string canon(std::string_view source);

// Canonical text with punctuation spacing ignored (lifetimes stay glued): for
// golden comparisons of generated code, where a user's token (with the spacing
// it had in the source) meets a template token.
std::string loose(const TokenStream& tokens);
std::string loose(std::string_view source);

// `tokens` with every identifier `marker` replaced by an invisible group
// holding `content`: how `macro_rules!` hands over `$t:ty` and `$e:expr`.
TokenStream with_invisible_group(const TokenStream& tokens, std::string_view marker,
                                 const TokenStream& content);

// A parsed declaration that owns its tokens (the model borrows from it).
struct ParsedDeclaration {
    SourceMap map;
    TokenStream tokens;
    std::unique_ptr<Declaration> declaration;
};
std::unique_ptr<ParsedDeclaration> parse_or_die(std::string_view source);
// The same with `marker` replaced as by `with_invisible_group`.
std::unique_ptr<ParsedDeclaration> parse_or_die(std::string_view source, std::string_view marker,
                                                std::string_view content);

// "line:column" of a span in `map`, for span assertions.
std::string location(const SourceMap& map, Span span);

}  // namespace brevane::testing
