// Which failures get the fallback `Display` and `Error` impls: a declaration
// that parses and is then rejected does; one that does not parse, or nests
// too deep to be read, gets its compile error alone.
#include <gtest/gtest.h>

#include <string>

#include "brevane/core.h"
#include "lib.h"
#include "support.h"
#include "tokens/literal.h"
#include "wire/wire.h"
#include "wire_codec.h"

namespace brevane {
namespace {

using testing::concat;
using testing::group;
using testing::lex_or_die;
using testing::loose;

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

struct Case {
    const char* name;
    const char* input;
    const char* error;
};

const Case parse_failures[] = {
    {"named body fails", "#[error(\"x\")] pub struct S<T: Copy> where T: Clone { a: T, b c }",
     "expected `:`"},
    {"tuple struct with an empty field", "pub struct S<'a, T>(&'a T, ,) where T: Copy;", "expected type"},
    {"enum with a broken discriminant", "pub enum E<const N: usize> { A = , }", "expected expression"},
    {"trailing tokens", "pub struct S; extra", "unexpected token"},
    {"no type keyword", "pub fn f() {}", "expected `struct`, `enum` or `union`"},
    {"generics fail", "pub struct S<3>;", ""},
};

TEST(Fallback, NotAfterAParseFailure) {
    for (const Case& c : parse_failures) {
        SCOPED_TRACE(c.name);
        std::string out = loose(derive_error(lex_or_die(c.input), Target{}));
        EXPECT_EQ(1u, count_of(out, "compile_error")) << out;
        EXPECT_NE(std::string::npos, out.find(c.error)) << out;
        EXPECT_EQ(0u, count_of(out, "impl")) << out;
    }
}

// The Error impl keeps the declaration's predicates, each closed by a comma
// (the written one or a new one), before its own higher-ranked bound. A union
// parses and is then rejected, so it gets the fallback.
TEST(Fallback, ErrorImplKeepsTheWrittenPredicates) {
    struct PredicateCase {
        const char* input;
        const char* where;
    };
    const PredicateCase predicate_cases[] = {
        {"union S<T> { a: T }", "where for<'workaround> S<T>"},
        {"union S<T> where T: Clone { a: T }", "where T: Clone, for<'workaround> S<T>"},
        {"union S<T, U> where T: Clone, U: Copy + Send, { a: T }",
         "where T: Clone, U: Copy + Send, for<'workaround> S<T, U>"},
        {"union S<T> where T: Into<Vec<u8>> { a: T }", "where T: Into<Vec<u8>>, for<'workaround> S<T>"},
    };
    for (const PredicateCase& c : predicate_cases) {
        std::string out = loose(derive_error(lex_or_die(c.input), Target{}));
        EXPECT_EQ(1u, count_of(out, loose(std::string(c.where) + ": ::core::fmt::Debug,"))) << c.input << "\n"
                                                                                            << out;
    }
}

// `depth + 1` parentheses around `x`.
TokenStream nested_groups(std::size_t depth) {
    TokenStream out;
    std::vector<std::size_t> groups{out.open_group(Delimiter::Parenthesis, 5)};
    for (std::size_t i = depth; i > 0; --i) {
        groups.push_back(out.open_group(Delimiter::Parenthesis, 7 + static_cast<Span>(i)));
    }
    out.push_back(TokenTree::make_ident("x", 7));
    for (std::size_t i = groups.size(); i > 0; --i) {
        out.close_group(groups[i - 1]);
    }
    return out;
}

// Through the C entry, as the bridge calls it: the lexer itself refuses such
// depth, so the declaration is built as tokens.
std::string expand_through_entry(const TokenStream& declaration) {
    std::vector<std::uint8_t> bytes = encode(declaration);
    BrevaneOutput output{nullptr, 0};
    EXPECT_EQ(BREVANE_OK, brevane_derive_error(bytes.data(), bytes.size(), &output));
    Decoded decoded = decode_output(output.data, output.len);
    brevane_free_output(&output);
    EXPECT_EQ(Decoded::Kind::Tokens, decoded.kind);
    return loose(decoded.tokens);
}

TEST(Fallback, NotAfterTheDepthCheckInAnAttribute) {
    // #[error((((…x…))))] pub struct Deep<T>(T);
    TokenStream declaration = concat(
        {lex_or_die("#"), group(Delimiter::Bracket, concat({lex_or_die("error"), nested_groups(10000)}), 1),
         lex_or_die("pub struct Deep<T>(T);")});
    std::string out = expand_through_entry(declaration);
    EXPECT_EQ(1u, count_of(out, "compile_error")) << out;
    EXPECT_EQ(1u, count_of(out, "more than 256 levels deep")) << out;
    EXPECT_EQ(0u, count_of(out, "impl")) << out;
}

TEST(Fallback, NotForATypeNestedTooDeep) {
    // pub struct Deep<T>((((…x…))));
    TokenStream declaration = lex_or_die("pub struct Deep<T>");
    declaration.append(nested_groups(10000));
    declaration.push_back(TokenTree::make_punct(';', Spacing::Alone, 6));
    std::string out = expand_through_entry(declaration);
    EXPECT_EQ(1u, count_of(out, "more than 256 levels deep")) << out;
    EXPECT_EQ(0u, count_of(out, "impl")) << out;
}

}  // namespace
}  // namespace brevane
