// Format arguments may nest at most `max_nesting_depth` levels, and a flat
// chain may be at most 2048 links long (eight to a level): deeper expressions
// crash the compiler, so the derive answers them with one compile error at
// the token beyond the limit and never passes them on. Written directly in a
// `format!` call, rustc 1.95 crashes on the nesting shapes from 990 levels
// (move closures) to 5,468 (prefix minus), and on sums, method chains,
// casts, calls and indices at 5,343 links.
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
    // The argument expression, `n` levels deep (nesting shapes) or `n` links
    // long (chains).
    std::function<std::string(std::size_t)> expr;
};

// Each repetition is one level, as the compiler's parser recurses into it.
const Shape nesting_shapes[] = {
    {"unary minus", [](std::size_t n) { return repeat("- ", n) + "x"; }},
    {"not", [](std::size_t n) { return repeat("! ", n) + "x"; }},
    {"glued nots", [](std::size_t n) { return repeat("!", n) + "x"; }},
    {"references", [](std::size_t n) { return repeat("& ", n) + "x"; }},
    {"glued references", [](std::size_t n) { return repeat("&&", n / 2) + "x"; }},
    {"dereferences", [](std::size_t n) { return repeat("* ", n) + "x"; }},
    {"question marks", [](std::size_t n) { return "x" + repeat("?", n); }},
    {"closures", [](std::size_t n) { return repeat("|| ", n) + "x"; }},
    {"closures with parameters", [](std::size_t n) { return repeat("|a, b| ", n) + "x"; }},
    {"move closures", [](std::size_t n) { return repeat("move |a| ", n) + "x"; }},
    {"ranges", [](std::size_t n) { return repeat(".. ", n) + "x"; }},
    {"inclusive ranges", [](std::size_t n) { return repeat("..= ", n) + "x"; }},
    {"returns", [](std::size_t n) { return repeat("return ", n) + "x"; }},
    {"assignments", [](std::size_t n) { return repeat("y = ", n) + "x"; }},
    {"compound assignments", [](std::size_t n) { return repeat("y += ", n) + "x"; }},
    {"shift assignments", [](std::size_t n) { return repeat("y <<= ", n) + "x"; }},
};

// Each repetition is one link of a chain the parser reads in a loop.
const Shape chain_shapes[] = {
    {"sum", [](std::size_t n) { return "1" + repeat(" + 1", n); }},
    {"logical or", [](std::size_t n) { return "b" + repeat(" || b", n); }},
    {"logical and", [](std::size_t n) { return "b" + repeat(" && b", n); }},
    {"comparisons", [](std::size_t n) { return "x" + repeat(" != x >= x", n / 2); }},
    {"method chain", [](std::size_t n) { return "x" + repeat(".clone()", n / 2); }},
    {"fields", [](std::size_t n) { return "x" + repeat(".a", n); }},
    {"indices", [](std::size_t n) { return "x" + repeat("[0]", n); }},
    {"calls", [](std::size_t n) { return "f" + repeat("()", n); }},
    {"casts", [](std::size_t n) { return "x" + repeat(" as i32", n); }},
    {"turbofish", [](std::size_t n) { return "f" + repeat("::<f", n / 2) + repeat("> ", n / 2); }},
    // The closure is a level; its `->` and its block are links.
    {"closure returns", [](std::size_t n) { return "|| -> u8 { 1 }" + repeat(" - 1", n - 10); }},
    {"else if",
     [](std::size_t n) { return "if b { 1 }" + repeat(" else if b { 1 }", n - 2) + " else { 1 }"; }},
};

const std::size_t chain_limit = 8 * max_nesting_depth;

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
            return message.empty() ? "?" : testing::string_value(message.front()).value_or("?");
        }
    }
    return "";
}

const std::string too_deep = "brevane: the expression nests more than 256 levels deep";

TEST(ExpressionDepth, EveryShapeExpandsAtTheLimit) {
    for (const Shape& shape : nesting_shapes) {
        SCOPED_TRACE(shape.name);
        EXPECT_EQ("", first_error(expand_with_argument(shape.expr(max_nesting_depth)).out));
    }
    for (const Shape& shape : chain_shapes) {
        SCOPED_TRACE(shape.name);
        EXPECT_EQ("", first_error(expand_with_argument(shape.expr(chain_limit)).out));
    }
}

TEST(ExpressionDepth, EveryShapeIsRejectedBeyondTheLimit) {
    auto check = [](const Shape& shape, std::size_t n) {
        SCOPED_TRACE(std::string(shape.name) + " at " + std::to_string(n));
        Expanded expanded = expand_with_argument(shape.expr(n));
        EXPECT_EQ(too_deep, first_error(expanded.out));
        // Nothing of the argument is passed on: no `write!` of it, and
        // the output stays small.
        EXPECT_LT(TreeList(expanded.out).size(), 200u);
    };
    for (const Shape& shape : nesting_shapes) {
        for (std::size_t n : {max_nesting_depth + 2, std::size_t{6000}, std::size_t{100000}}) {
            check(shape, n);
        }
    }
    for (const Shape& shape : chain_shapes) {
        for (std::size_t n : {chain_limit + 2, std::size_t{6000}, std::size_t{100000}}) {
            check(shape, n);
        }
    }
}

TEST(ExpressionDepth, ChainsAndNestingAddUp) {
    // Half the levels and half the links fit; one link more does not.
    const std::string half = repeat("- ", max_nesting_depth / 2) + "x" + repeat(" + x", chain_limit / 2);
    EXPECT_EQ("", first_error(expand_with_argument(half).out));
    EXPECT_EQ(too_deep, first_error(expand_with_argument(half + " + x").out));
    // A group is a level: inside it, 254 levels and 8 links fit, 9 do not.
    auto inner = [](std::size_t links) {
        return "(" + repeat("- ", max_nesting_depth - 2) + "x" + repeat(" + x", links) + ")";
    };
    EXPECT_EQ("", first_error(expand_with_argument(inner(8)).out));
    EXPECT_EQ(too_deep, first_error(expand_with_argument(inner(9)).out));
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
