// Format arguments may nest at most `max_nesting_depth` levels: deeper
// expressions crash the compiler's recursive parser, so the derive answers
// them with one compile error at the operator beyond the limit and never
// passes them on. Every shape here, at 6,000 levels, overflows the compiler's
// stack when written directly in a `format!` call.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lib.h"
#include "support.h"
#include "tokens/literal.h"

namespace brevane {
namespace {

std::string repeat(const std::string& piece, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += piece;
    }
    return out;
}

struct Shape {
    const char* name;
    // The argument expression nesting `n` levels.
    std::function<std::string(std::size_t)> expr;
};

const Shape shapes[] = {
    {"unary minus", [](std::size_t n) { return repeat("- ", n) + "x"; }},
    {"not", [](std::size_t n) { return repeat("! ", n) + "x"; }},
    {"glued nots", [](std::size_t n) { return repeat("!", n) + "x"; }},
    {"references", [](std::size_t n) { return repeat("& ", n) + "x"; }},
    {"dereferences", [](std::size_t n) { return repeat("* ", n) + "x"; }},
    {"method chain", [](std::size_t n) { return "x" + repeat(".clone()", n); }},
    {"casts", [](std::size_t n) { return "x" + repeat(" as i32", n); }},
    {"sum", [](std::size_t n) { return "1" + repeat(" + 1", n); }},
    {"question marks", [](std::size_t n) { return "x" + repeat("?", n); }},
    {"closures", [](std::size_t n) { return repeat("|| ", n / 2) + "x"; }},
    {"ranges", [](std::size_t n) { return repeat(".. ", n / 2) + "x"; }},
    {"turbofish", [](std::size_t n) { return "f" + repeat("::<f", n / 2) + repeat(">", n / 2); }},
};

struct Expanded {
    SourceMap map;
    TokenStream out;
};

Expanded expand_with_argument(const std::string& expr) {
    Expanded result;
    TokenStream input =
        testing::lex_or_die("#[error(\"{}\", " + expr + ")] pub struct S { x: u32 }", &result.map);
    result.out = derive_error(input, Target{});
    return result;
}

// The message of the first `compile_error!`, or "" when there is none.
std::string first_error(const TokenStream& stream) {
    TreeList out(stream);
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        if (out[i].is_ident("compile_error") && out[i + 1].is_punct('!') && i + 2 < out.size()) {
            TokenRange message = out[i + 2].contents();
            return message.empty() ? "?" : string_literal_value(message.front()).value_or("?");
        }
    }
    return "";
}

const std::string too_deep = "brevane: the expression nests more than 256 levels deep";

TEST(ExpressionDepth, EveryShapeExpandsAtTheLimit) {
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        EXPECT_EQ("", first_error(expand_with_argument(shape.expr(max_nesting_depth)).out));
    }
}

TEST(ExpressionDepth, EveryShapeIsRejectedBeyondTheLimit) {
    for (const Shape& shape : shapes) {
        for (std::size_t n : {max_nesting_depth + 2, std::size_t{6000}, std::size_t{100000}}) {
            SCOPED_TRACE(std::string(shape.name) + " at " + std::to_string(n));
            Expanded expanded = expand_with_argument(shape.expr(n));
            EXPECT_EQ(too_deep, first_error(expanded.out));
            // Nothing of the argument is passed on: no `write!` of it, and
            // the output stays small.
            EXPECT_LT(TreeList(expanded.out).size(), 200u);
        }
    }
}

TEST(ExpressionDepth, ErrorPointsAtTheFirstOperatorBeyondTheLimit) {
    // The argument starts at column 15 (counted from 0); every `- ` is two
    // columns.
    Expanded expanded = expand_with_argument(repeat("- ", 300) + "x");
    ASSERT_EQ(too_deep, first_error(expanded.out));
    EXPECT_EQ("1:" + std::to_string(15 + 2 * 256),
              testing::location(expanded.map, expanded.out.front().span));
}

TEST(ExpressionDepth, SeparatorsEndALevel) {
    // Many arguments, statements or call arguments side by side do not nest.
    const std::string wide[] = {
        repeat("- x, ", 200) + repeat("- ", 200) + "x",
        "{ " + repeat("- - x; ", 300) + "}",
        "f(" + repeat("1 + 1, ", 300) + ")",
    };
    for (const std::string& expr : wide) {
        EXPECT_EQ("", first_error(expand_with_argument(expr).out)) << expr.substr(0, 40);
    }
}

TEST(ExpressionDepth, GroupsCountWithTheOperatorsAroundThem) {
    // 100 levels of `- (` nest 200 deep; 130 of them nest 260, although each
    // count alone stays below the limit. (Groups alone are limited when the
    // input is read.)
    auto nested_negation = [](std::size_t n) { return repeat("- (", n) + "x" + repeat(")", n); };
    EXPECT_EQ("", first_error(expand_with_argument(nested_negation(100)).out));
    EXPECT_EQ(too_deep, first_error(expand_with_argument(nested_negation(130)).out));
}

}  // namespace
}  // namespace brevane
