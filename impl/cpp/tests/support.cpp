#include "support.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "parse/cursor.h"
#include "tokens/literal.h"

namespace brevane {

Result<TypePtr> parse_type_tokens(const TokenStream& tokens) {
    Parser input(tokens);
    BREVANE_TRY_ASSIGN(type, parse_type(input));
    BREVANE_TRY(input.expect_end());
    return type;
}

}  // namespace brevane

namespace brevane::testing {

std::optional<std::uint64_t> integer_value(std::string_view text) {
    std::optional<IntegerLiteral> integer = parse_integer(text);
    if (!integer || integer->negative) {
        return std::nullopt;
    }
    auto base = static_cast<std::uint64_t>(integer->base);
    std::uint64_t value = 0;
    for (char c : integer->digits) {
        std::uint64_t digit = c <= '9' ? static_cast<std::uint64_t>(c - '0')
                                       : static_cast<std::uint64_t>((c | 0x20) - 'a' + 10);
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / base) {
            return std::nullopt;
        }
        value = value * base + digit;
    }
    return value;
}

std::string utf8(std::uint32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

TokenStream lex_or_die(std::string_view source, SourceMap* map) {
    SourceMap local;
    auto result = lex(source, map != nullptr ? *map : local);
    if (!result.ok()) {
        throw std::runtime_error("test input does not lex: " + result.error().message + "\n" +
                                 std::string(source));
    }
    return std::move(result).value();
}

std::string canon(std::string_view source) {
    return to_string(lex_or_die(source));
}

std::string loose(const TokenStream& tokens) {
    std::string out;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const TokenTree& tree = tokens[i];
        if (tree.is_group()) {
            out += open_text(tree.delimiter);
            out += loose(tree.stream());
            out += close_text(tree.delimiter);
        } else {
            out += to_string(tree);
        }
        bool lifetime = tree.is_punct('\'') && tree.joint();
        if (i + 1 < tokens.size() && !lifetime) {
            out += ' ';
        }
    }
    return out;
}

std::string loose(std::string_view source) {
    return loose(lex_or_die(source));
}

TokenStream with_invisible_group(const TokenStream& tokens, std::string_view marker,
                                 const TokenStream& content) {
    TokenStream out;
    for (const TokenTree& tree : tokens) {
        if (tree.is_ident(marker)) {
            out.push_back(TokenTree::make_group(Delimiter::None, content, tree.span));
        } else if (tree.is_group()) {
            out.push_back(TokenTree::make_group(
                tree.delimiter, with_invisible_group(tree.stream(), marker, content), tree.span));
        } else {
            out.push_back(tree);
        }
    }
    return out;
}

std::unique_ptr<ParsedDeclaration> parse_or_die(std::string_view source) {
    return parse_or_die(source, "", "");
}

std::unique_ptr<ParsedDeclaration> parse_or_die(std::string_view source, std::string_view marker,
                                                std::string_view content) {
    auto parsed = std::make_unique<ParsedDeclaration>();
    parsed->tokens = lex_or_die(source, &parsed->map);
    if (!marker.empty()) {
        parsed->tokens = with_invisible_group(parsed->tokens, marker, lex_or_die(content, &parsed->map));
    }
    auto declaration = parse_declaration(parsed->tokens);
    if (!declaration.ok()) {
        throw std::runtime_error("test input does not parse: " + declaration.error().message + " at " +
                                 location(parsed->map, declaration.error().start) + "\n" +
                                 std::string(source));
    }
    parsed->declaration = std::make_unique<Declaration>(std::move(declaration).value());
    return parsed;
}

std::string location(const SourceMap& map, Span span) {
    const SourceRange* range = map.find(location_of(span));
    if (range == nullptr) {
        return span == call_site_span ? "call_site" : "unknown";
    }
    return std::to_string(range->start.line) + ":" + std::to_string(range->start.column);
}

}  // namespace brevane::testing
