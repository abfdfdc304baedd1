// Discovery of explicitly named format arguments: the precise strategy, the
// approximate one, the combination that never fails, and when the
// expression-parser probe runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "fmt.h"
#include "support.h"

namespace brevane {
namespace {

using testing::lex_or_die;

// Sorted and without repeats: the order and repeats of the list do not matter
// to its one user, a set of bound names.
std::string names_of(const TokenStream& found) {
    std::vector<std::string> names;
    for (const TokenTree& name : found) {
        names.emplace_back(name.text);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::string out;
    for (const std::string& name : names) {
        out += out.empty() ? "" : " ";
        out += name;
    }
    return out;
}

// Names found by one strategy and whether it consumed everything, or why it failed.
std::string run(Result<TokenStream> (*strategy)(Parser&), const TokenStream& tokens) {
    Parser input(tokens);
    auto args = strategy(input);
    if (!args.ok()) {
        return "fails";
    }
    return "{" + names_of(*args) + "}" + (input.is_empty() ? "" : " with input left");
}

struct Case {
    const char* input;
    // "{names}" in text order, or "fails".
    const char* precise;
    const char* approximate;
};

TEST(ExplicitNamedArgs, BothStrategiesAndTheirCombination) {
    const Case cases[] = {
        {"", "{}", "{}"},
        {", a, b = 1, c", "{b}", "{b}"},
        {", x == y", "{}", "{}"},
        {", x = y == z", "{x}", "{x}"},
        {", a = 1,", "{a}", "{a}"},
        {",", "{}", "{}"},
        // The first argument is one expression; only the approximate strategy
        // looks into its generic arguments.
        {", f::<A, B = C>(), d = 2", "{d}", "{B d}"},
        {", r#type = 1", "{r#type}", "{r#type}"},
        {", self = 1", "{self}", "{self}"},
        {", type = 1", "{type}", "{type}"},
        {"y", "fails", "{}"},
        {", path = self.path.display()", "{path}", "{path}"},
        {", a = |x, y| x + y, b = if c { 1 } else { 2 }, c = match v { _ => 0 }", "{a b c}", "{a b c}"},
        {", n = x as u8 + 1, m = 0..=9", "{m n}", "{m n}"},
        // Groups are one token tree to both strategies.
        {", f(a, b = 1), x", "{}", "{}"},
        // A scanner failure leaves the whole list to the approximate strategy.
        {", a = x y, b = 1", "fails", "{a b}"},
        {", a = 1, , b = 2", "fails", "{a b}"},
        {", a =", "fails", "{a}"},
    };
    for (const Case& c : cases) {
        TokenStream tokens = lex_or_die(c.input);
        EXPECT_EQ(c.precise, run(try_explicit_named_args, tokens)) << "precise, `" << c.input << "`";
        EXPECT_EQ(c.approximate, run(fallback_explicit_named_args, tokens))
            << "approximate, `" << c.input << "`";

        Parser input(tokens);
        TokenStream args = explicit_named_args(input);
        std::string expected = std::string(c.precise) != "fails" ? c.precise : c.approximate;
        EXPECT_EQ(expected, "{" + names_of(args) + "}") << "combined, `" << c.input << "`";
        EXPECT_TRUE(input.is_empty()) << "combined, `" << c.input << "`";
    }
}

TEST(ExplicitNamedArgs, PreciseStrategyNeedsALeadingComma) {
    TokenStream tokens = lex_or_die("y");
    Parser input(tokens);
    auto args = try_explicit_named_args(input);
    ASSERT_FALSE(args.ok());
    EXPECT_EQ("expected `,`", args.error().message);
}

// A name arriving as a `$name:ident` fragment is an invisible group.
TEST(ExplicitNamedArgs, NameInsideInvisibleGroup) {
    TokenStream tokens = lex_or_die(",");
    tokens.append(testing::group(Delimiter::None, lex_or_die("a")));
    append(tokens, lex_or_die("= 1, b"));
    EXPECT_EQ("{a}", run(try_explicit_named_args, tokens));
    EXPECT_EQ("{a}", run(fallback_explicit_named_args, tokens));
}

}  // namespace
}  // namespace brevane
