// A declaration that cannot be read whole (its body does not parse, or it
// nests too deep) still gets the fallback `Display` and `Error` impls when its
// name and generics parse, so that the compile error is the only one the user
// sees; without a header there is only the error.
#include <gtest/gtest.h>

#include <string>

#include "brevane/core.h"
#include "lib.h"
#include "support.h"
#include "syntax/literal.h"
#include "syntax/wire.h"

namespace brevane {
namespace {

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
    // The type as the two impls name it, after `for`; "" when no impl is
    // expected.
    const char* self_type;
    // The where clause of the Display impl ("" for none).
    const char* where_clause;
};

const Case cases[] = {
    {"named body fails", "#[error(\"x\")] pub struct S<T: Copy> where T: Clone { a: T, b c }", "expected `:`",
     "S<T>", "where T: Clone"},
    {"tuple struct: where clause after its fields", "pub struct S<'a, T>(&'a T, ,) where T: Copy;",
     "expected type", "S<'a, T>", "where T: Copy"},
    {"enum with a broken variant", "pub enum E<const N: usize> { A = , }", "expected expression", "E<N>", ""},
    {"trailing tokens", "pub struct S; extra", "unexpected token", "S", ""},
    {"no type keyword", "pub fn f() {}", "expected `struct`, `enum` or `union`", "", ""},
    {"generics fail", "pub struct S<3>;", "", "", ""},
};

TEST(Fallback, AfterAParseFailureWhenTheHeaderParses) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = loose(derive_error(lex_or_die(c.input), Target{}));
        EXPECT_EQ(1u, count_of(out, "compile_error")) << out;
        EXPECT_NE(std::string::npos, out.find(c.error)) << out;
        if (*c.self_type == '\0') {
            EXPECT_EQ(0u, count_of(out, "impl")) << out;
            continue;
        }
        std::string for_self = loose(std::string("for ") + c.self_type);
        EXPECT_EQ(1u, count_of(out, loose("std::error::Error") + " " + for_self)) << out;
        std::string display = loose("::core::fmt::Display") + " " + for_self + " " + loose(c.where_clause);
        EXPECT_EQ(1u, count_of(out, display)) << out;
    }
}

// The Error impl keeps the declaration's predicates, each closed by a comma
// (the written one or a new one), before its own higher-ranked bound.
TEST(Fallback, ErrorImplKeepsTheWrittenPredicates) {
    struct PredicateCase {
        const char* input;
        const char* where;
    };
    const PredicateCase predicate_cases[] = {
        {"struct S<T> { a: T, b c }", "where for<'workaround> S<T>"},
        {"struct S<T> where T: Clone { a: T, b c }", "where T: Clone, for<'workaround> S<T>"},
        {"struct S<T, U> where T: Clone, U: Copy + Send, { a: T, b c }",
         "where T: Clone, U: Copy + Send, for<'workaround> S<T, U>"},
        {"struct S<T>(T, ,) where T: Into<Vec<u8>>;", "where T: Into<Vec<u8>>, for<'workaround> S<T>"},
    };
    for (const PredicateCase& c : predicate_cases) {
        std::string out = loose(derive_error(lex_or_die(c.input), Target{}));
        EXPECT_EQ(1u, count_of(out, loose(std::string(c.where) + ": ::core::fmt::Debug,"))) << c.input << "\n"
                                                                                            << out;
    }
}

TokenTree nested_groups(std::size_t depth) {
    TokenStream inner{TokenTree::make_ident("x", 7)};
    for (std::size_t i = 0; i < depth; ++i) {
        inner = {TokenTree::make_group(Delimiter::Parenthesis, std::move(inner), 8 + static_cast<Span>(i))};
    }
    return TokenTree::make_group(Delimiter::Parenthesis, std::move(inner), 5);
}

// Through the C entry, as the bridge calls it: the lexer itself refuses such
// depth, so the declaration is built as tokens.
std::string expand_through_entry(const TokenStream& declaration) {
    std::vector<std::uint8_t> bytes = encode(declaration);
    BrevaneOutput output{nullptr, 0};
    EXPECT_EQ(BREVANE_OK, brevane_derive_error(bytes.data(), bytes.size(), &output));
    Decoded decoded = decode(output.data, output.len);
    brevane_free_output(&output);
    EXPECT_EQ(Decoded::Kind::Tokens, decoded.kind);
    return loose(decoded.tokens);
}

TEST(Fallback, AfterTheDepthCheckInAnAttribute) {
    // #[error((((…x…))))] pub struct Deep<T>(T);
    TokenStream declaration = lex_or_die("#[] pub struct Deep<T>(T);");
    TokenStream attribute = lex_or_die("error");
    attribute.push_back(nested_groups(10000));
    declaration[1] = TokenTree::make_group(Delimiter::Bracket, std::move(attribute), declaration[1].span);
    std::string out = expand_through_entry(declaration);
    EXPECT_EQ(1u, count_of(out, "compile_error")) << out;
    EXPECT_EQ(1u, count_of(out, "more than 256 levels deep")) << out;
    EXPECT_EQ(1u, count_of(out, loose("::core::fmt::Display for Deep<T>"))) << out;
    EXPECT_EQ(1u, count_of(out, loose("std::error::Error for Deep<T>"))) << out;
}

TEST(Fallback, NotForATypeNestedTooDeep) {
    // pub struct Deep<T>((((…x…))));  An impl for a type this deep would
    // only add the compiler's own recursion-limit error.
    TokenStream declaration = lex_or_die("pub struct Deep<T>");
    declaration.push_back(nested_groups(10000));
    declaration.push_back(TokenTree::make_punct(';', Spacing::Alone, 6));
    std::string out = expand_through_entry(declaration);
    EXPECT_EQ(1u, count_of(out, "more than 256 levels deep")) << out;
    EXPECT_EQ(0u, count_of(out, "impl")) << out;
}

}  // namespace
}  // namespace brevane
