// Helpers shared by the unit tests: Rust text in, tokens or a parsed
// declaration out, and canonical text for comparisons.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "attr.h"
#include "lex/lexer.h"
#include "lex/literal_scanner.h"
#include "parse/item.h"
#include "parse/ty.h"
#include "text_strings.h"
#include "tokens/literal.h"
#include "tokens/result.h"
#include "tokens/token.h"
#include "tree_list.h"

namespace brevane {

// A whole token stream as one type; an error if anything is left. The type
// reads a copy of the tokens in the current token pool, so a temporary
// stream may be passed. (In `brevane` so that argument-dependent lookup
// finds it.)
Result<TypePtr> parse_type_tokens(TokenRange tokens);

// Lets failing assertions print token text.
}  // namespace brevane

namespace brevane::testing {

// Lexes `source`; every token gets its own span, recorded in `map` when given.
TokenStream lex_or_die(std::string_view source, SourceMap* map = nullptr);

// Canonical text of `source` as lexed: compare generated tokens against text
// written in ordinary Rust notation with `EXPECT_EQ(canon(expected), to_string(actual))`.
std::string canon(std::string_view source);

// Canonical text with punctuation spacing ignored (lifetimes stay glued): for
// golden comparisons of generated code, where a user's token (with the spacing
// it had in the source) meets a template token.
std::string loose(TokenRange tokens);
std::string loose(std::string_view source);

// `source` lexed, with every `$( … )` an invisible group of its contents: how
// `macro_rules!` hands over `$t:ty` and `$e:expr`.
TokenStream lex_invisible(std::string_view source);

// One group of `contents`, as a stream of its own.
TokenStream group(Delimiter delimiter, TokenRange contents, Span span = call_site_span);
// The trees of `parts`, one after the other.
TokenStream concat(std::initializer_list<TokenRange> parts);

// `tokens` with every identifier `marker` replaced by an invisible group
// holding `content`: how `macro_rules!` hands over `$t:ty` and `$e:expr`.
TokenStream with_invisible_group(TokenRange tokens, std::string_view marker, TokenRange content);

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

// The value of an integer literal of any base, from the digits that
// `parse_integer` reads; nullopt when it is not an integer literal, is
// negative or exceeds 64 bits.
std::optional<std::uint64_t> integer_value(std::string_view text);

// The UTF-8 encoding of the code point `cp`, written independently of the
// lexer's encoder.
std::string utf8(std::uint32_t cp);

// "line:column" of a span in `map`, for span assertions.
std::string location(const SourceMap& map, Span span);

// `decode_literal` and `parse_integer`, as optionals.
std::optional<DecodedLiteral> decoded(std::string_view text, LiteralProblem* problem = nullptr);
std::optional<DecodedLiteral> integer_literal(std::string_view text);

// The value of a string literal token or text, or nullopt.
std::optional<std::string> string_value(const TokenTree& tree);
std::optional<std::string> string_value(std::string_view text);

// The attributes of one type, variant or field, as the model reads them.
Result<Attrs> attrs_of(NodeList<Attribute> attrs);

// Every (position, trait) pair of `uses`, by position, then in the order of
// `Trait`.
std::vector<std::pair<std::size_t, Trait>> listed(const TraitUses& uses);

}  // namespace brevane::testing
