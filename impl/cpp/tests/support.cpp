/*
 * Turns Rust text into token streams, parsed declarations and comparable strings for the unit
 * tests, and unpacks the core's literal, attribute and trait results into standard types. Source
 * text enters through lex_or_die, whose stream the canonical-text, invisible-group and parsing
 * helpers build on. Text that does not lex or parse raises std::runtime_error with the message and
 * the source, while the literal helpers report failure as nullopt. Helpers that rewrite tokens
 * recurse into groups and write a new stream.
 */
#include "support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <stdexcept>

#include "parse/cursor.h"
#include "tokens/literal.h"
#include "tokens/token_pool.h"

namespace brevane {

Result<TypePtr> parse_type_tokens(TokenRange tokens) {
    std::size_t count = tokens.entry_count();
    // The extra byte keeps the requested size above zero when the range is empty.
    auto* copy = static_cast<TokenTree*>(pool_allocate(count * sizeof(TokenTree) + 1, alignof(TokenTree)));
    // memcpy must not be given a null pointer even for zero bytes, so an empty range skips the
    // copy.
    if (count != 0) {
        std::memcpy(static_cast<void*>(copy), tokens.entries(), count * sizeof(TokenTree));
    }
    Parser input(TokenRange(copy, copy + count));
    BREVANE_TRY_ASSIGN(type, parse_type(input));
    BREVANE_TRY(input.expect_end());
    return type;
}

}  // namespace brevane

namespace brevane::testing {

std::optional<std::uint64_t> integer_value(std::string_view text) {
    std::optional<DecodedLiteral> integer = integer_literal(text);
    if (!integer || integer->negative) {
        return std::nullopt;
    }
    auto base = static_cast<std::uint64_t>(integer->base);
    std::uint64_t value = 0;
    for (char c : integer->value.view()) {
        // In ASCII the decimal digits sort before the letters. For a letter, setting bit 0x20
        // folds the case, so 'F' (0x46) becomes 'f' and gives 5 + 10 = 15.
        std::uint64_t digit = c <= '9' ? static_cast<std::uint64_t>(c - '0')
                                       : static_cast<std::uint64_t>((c | 0x20) - 'a' + 10);
        // Tested before multiplying, because unsigned arithmetic would wrap silently. In base 10,
        // a value of 1844674407370955161 still takes the digit 5, which reaches the maximum, but a
        // 6 lowers the quotient to 1844674407370955160 and is refused.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / base) {
            return std::nullopt;
        }
        value = value * base + digit;
    }
    return value;
}

// Written apart from the core's encoder, so that the tests compare two.
std::string utf8(std::uint32_t cp) {
    if (cp < 0x80) {
        return std::string(1, static_cast<char>(cp));
    }
    const int trailing = cp < 0x800 ? 1 : cp < 0x10000 ? 2 : 3;
    // Shifting 0xFF80 leaves trailing + 1 high bits set in the low byte, the length mark of the
    // lead byte. For 0xE9, trailing is 1: the mark is 0xC0, the top bits are 3, and the bytes are
    // 0xC3 0xA9.
    std::string out(1, static_cast<char>(((0xFF80u >> trailing) & 0xFF) | (cp >> (6 * trailing))));
    for (int k = trailing - 1; k >= 0; --k) {
        out += static_cast<char>(0x80 | ((cp >> (6 * k)) & 0x3F));
    }
    return out;
}

TokenStream lex_or_die(std::string_view source, SourceMap* map) {
    // Takes the spans when the caller passes no map. It is gone after the return, so positions can
    // be looked up later only with a map of the caller's own.
    SourceMap local;
    auto result = lex(source, map != nullptr ? *map : local);
    if (!result.ok()) {
        throw std::runtime_error("test input does not lex: " + std::string(result.error().message) + "\n" +
                                 std::string(source));
    }
    return std::move(result).value();
}

std::string canon(std::string_view source) {
    return str(to_string(lex_or_die(source)));
}

// Puts one space between neighbouring trees and none just inside delimiters, whatever the spacing
// was, so `f(a,b)` and `f (a, b)` give the same text.
std::string loose(TokenRange tokens) {
    std::string out;
    TreeList trees(tokens);
    for (std::size_t i = 0; i < trees.size(); ++i) {
        const TokenTree& tree = trees[i];
        if (tree.is_group()) {
            out += str(open_text(tree.delimiter));
            out += loose(tree.contents());
            out += str(close_text(tree.delimiter));
        } else {
            out += str(to_string(tree));
        }
        // A lifetime is a joint quote followed by its identifier; a space here would split `'a` in
        // two.
        bool lifetime = tree.is_punct('\'') && tree.joint();
        if (i + 1 < trees.size() && !lifetime) {
            out += ' ';
        }
    }
    return out;
}

namespace {

void mark_invisible(TokenRange in, TokenStream& out) {
    TreeList trees(in);
    for (std::size_t i = 0; i < trees.size(); ++i) {
        const TokenTree& tree = trees[i];
        // A `$` counts as a marker only directly before a parenthesised group; elsewhere it is
        // copied like any other token.
        bool marker =
            tree.is_punct('$') && i + 1 < trees.size() && trees[i + 1].is_group(Delimiter::Parenthesis);
        if (marker || tree.is_group()) {
            // The increment steps from the `$` to its group, so the `$` never reaches the output
            // and the loop does not visit the group a second time.
            const TokenTree& group = marker ? trees[++i] : tree;
            // The returned position has to go back to close_group once the contents are written.
            // The recursion between the two calls also converts markers nested inside.
            std::size_t at = out.open_group(marker ? Delimiter::None : group.delimiter, group.span);
            mark_invisible(group.contents(), out);
            out.close_group(at);
        } else {
            out.push_back(tree);
        }
    }
}

}  // namespace

TokenStream lex_invisible(std::string_view source) {
    TokenStream out;
    mark_invisible(lex_or_die(source), out);
    return out;
}

TokenStream group(Delimiter delimiter, TokenRange contents, Span span) {
    TokenStream out;
    out.push_group(delimiter, span, contents);
    return out;
}

TokenStream concat(std::initializer_list<TokenRange> parts) {
    TokenStream out;
    for (TokenRange part : parts) {
        out.append(part);
    }
    return out;
}

std::string loose(std::string_view source) {
    return loose(lex_or_die(source));
}

TokenStream with_invisible_group(TokenRange tokens, std::string_view marker, TokenRange content) {
    TokenStream out;
    for (const TokenTree& tree : tokens) {
        // The new group takes the span of the identifier it replaces. The content is inserted as
        // it is and not searched for the marker again.
        if (tree.is_ident(marker)) {
            out.push_group(Delimiter::None, tree.span, content);
        } else if (tree.is_group()) {
            out.push_group(tree.delimiter, tree.span, with_invisible_group(tree.contents(), marker, content));
        } else {
            out.push_back(tree);
        }
    }
    return out;
}

std::unique_ptr<ParsedDeclaration> parse_or_die(std::string_view source) {
    // An empty marker switches the replacement off.
    return parse_or_die(source, "", "");
}

std::unique_ptr<ParsedDeclaration> parse_or_die(std::string_view source, std::string_view marker,
                                                std::string_view content) {
    auto parsed = std::make_unique<ParsedDeclaration>();
    parsed->tokens = lex_or_die(source, &parsed->map);
    if (!marker.empty()) {
        // The content is lexed into the same map, so location can resolve spans from either text.
        // The new stream is complete before the assignment replaces the one it was read from.
        parsed->tokens = with_invisible_group(parsed->tokens, marker, lex_or_die(content, &parsed->map));
    }
    // Parsing has to follow the last change to the tokens, because the declaration borrows from
    // them.
    auto declaration = parse_declaration(parsed->tokens);
    if (!declaration.ok()) {
        throw std::runtime_error("test input does not parse: " + std::string(declaration.error().message) +
                                 " at " + location(parsed->map, declaration.error().start) + "\n" +
                                 std::string(source));
    }
    parsed->declaration = std::make_unique<Declaration>(std::move(declaration).value());
    return parsed;
}

std::string location(const SourceMap& map, Span span) {
    const SourceRange* range = map.find(location_of(span));
    if (range == nullptr) {
        // The call site is told apart from other spans missing in the map, so an assertion can ask
        // for it by name.
        return span == call_site_span ? "call_site" : "unknown";
    }
    return std::to_string(range->start.line) + ":" + std::to_string(range->start.column);
}

std::optional<DecodedLiteral> decoded(std::string_view text, LiteralProblem* problem) {
    DecodedLiteral literal;
    return decode_literal(text, literal, problem) ? std::optional<DecodedLiteral>(literal) : std::nullopt;
}

std::optional<DecodedLiteral> integer_literal(std::string_view text) {
    DecodedLiteral literal;
    return parse_integer(text, literal) ? std::optional<DecodedLiteral>(literal) : std::nullopt;
}

std::optional<std::string> string_value(const TokenTree& tree) {
    TextBuffer value;
    // The value is copied into a std::string, because the buffer ends with this function.
    return string_literal_value(tree, value) ? std::optional<std::string>(str(value)) : std::nullopt;
}

std::optional<std::string> string_value(std::string_view text) {
    TextBuffer value;
    return string_literal_value(text, value) ? std::optional<std::string>(str(value)) : std::nullopt;
}

Result<Attrs> attrs_of(NodeList<Attribute> list) {
    Attrs attrs;
    BREVANE_TRY(get_into(attrs, list));
    return attrs;
}

std::vector<std::pair<std::size_t, Trait>> listed(const TraitUses& uses) {
    std::vector<std::pair<std::size_t, Trait>> out;
    for (std::size_t position = 0; position < uses.positions(); ++position) {
        // Casting the counter relies on the values of Trait running from 0 to trait_count - 1
        // without gaps.
        for (unsigned trait = 0; trait < trait_count; ++trait) {
            if (uses.uses(position, static_cast<Trait>(trait))) {
                out.emplace_back(position, static_cast<Trait>(trait));
            }
        }
    }
    return out;
}

}  // namespace brevane::testing
