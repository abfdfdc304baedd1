#include "support.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace brevane::testing {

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
