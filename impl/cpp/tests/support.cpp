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

std::string canon(std::string_view source) { return to_string(lex_or_die(source)); }

std::unique_ptr<ParsedDeclaration> parse_or_die(std::string_view source) {
    auto parsed = std::make_unique<ParsedDeclaration>();
    parsed->tokens = lex_or_die(source, &parsed->map);
    auto declaration = parse_declaration(parsed->tokens);
    if (!declaration.ok()) {
        throw std::runtime_error("test input does not parse: " + declaration.error().message + " at " +
                                 location(parsed->map, declaration.error().start) + "\n" + std::string(source));
    }
    parsed->declaration = std::make_unique<Declaration>(std::move(declaration).value());
    return parsed;
}

std::string location(const SourceMap& map, Span span) {
    const SourceRange* range = map.find(span);
    if (range == nullptr) {
        return span == call_site_span ? "call_site" : "unknown";
    }
    return std::to_string(range->start.line) + ":" + std::to_string(range->start.column);
}

}  // namespace brevane::testing
