// `.field` / `.0` / `.0.1` shorthand in format arguments: rewritten exactly
// where an expression begins, copied everywhere else, with the spans the
// created tokens must carry and the index errors.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "attr.h"
#include "support.h"

namespace brevane {
namespace {

// Runs the rewrite over all of `tokens`. A success that leaves the cursor short of the end throws,
// so a test can't pass on a partly read input; after an error, leftover tokens are expected and
// the result is returned as it is.
Result<TokenStream> rewrite(TokenRange tokens, bool begin_expr = false) {
    Parser input(tokens);
    auto out = parse_token_expr(input, begin_expr);
    if (out.ok() && input.cursor().raw() != nullptr) {
        throw std::runtime_error("parse_token_expr left tokens behind");
    }
    return out;
}

// One input and the text its rewrite must give. `name` only labels a failure.
struct Case {
    const char* name;
    const char* input;
    const char* expected;
    // `expected` is rendered text, compared without lexing it.
    bool verbatim = false;
};

// Most inputs open with a comma because `rewrite` starts outside an expression by default, and the
// comma is what makes the next dot a beginning; "no comma first" shows the difference. In `.0.1`
// the lexer yields a dot and the single literal `0.1`, which has to be split into `_0`, `.` and
// `1`. A piece that isn't a plain index, as in `.0.1f32` or `.0.01`, leaves the whole literal as
// written.
const Case cases[] = {
    {"positional", ", .0", ", _0"},
    {"named", ", .name", ", name"},
    {"raw named", ", .r#type", ", r#type"},
    {"nested positional", ", .0.1", ", _0 . 1"},
    {"suffixed float stays", ", .0.1f32", ", .0.1f32"},
    {"exponent stays", ", .1e5", ", .1e5"},
    {"float piece with leading zero stays", ", .0.01", ", .0.01"},
    {"field access after ident", ", x.0, self.name", ", x.0, self.name"},
    {"binary operator", ", .0 + .1", ", _0 + _1"},
    // The operator stays joint, as written, to the token now after it.
    {"reference", ", &.0", ", &_0", true},
    {"negation", ", -.0, !.flag", ", -_0 , !flag", true},
    {"call arguments", ", f(.0, .name)", ", f(_0, name)"},
    {"nested groups", ", f(g([.0], {.x}))", ", f(g([_0], {x}))"},
    {"bracket start", ", [.0]", ", [_0]"},
    {"brace start", ", {.0}", ", {_0}"},
    {"after a group", ", (a).0", ", (a).0"},
    {"after a group in a group", ", f((a).0)", ", f((a).0)"},
    {"equality", ", a == .0", ", a == _0"},
    {"range is not a beginning", ", a .. .0", ", a .. .0"},
    {"match", ", match .0 { _ => 1 }", ", match _0 { _ => 1 }"},
    {"else is not a beginning", ", if c { .0 } else .1", ", if c { _0 } else .1"},
    {"named argument", ", a = .x", ", a = x"},
    {"keyword after dot", ", .match", ", .match"},
    {"underscore after dot", ", ._", ", ._"},
    {"suffixed index not at a beginning", ", x.0u8", ", x.0u8"},
    {"no comma first", ".0", ".0"},
    {"string after dot", ", .\"s\"", ", .\"s\""},
    {"lone dot", ", .", ", ."},
    {"largest index", ", .4294967295", ", _4294967295"},
};

TEST(ParseTokenExpr, Rewrites) {
    for (const Case& c : cases) {
        auto out = rewrite(testing::lex_or_die(c.input));
        ASSERT_TRUE(out.ok()) << c.name << ": " << out.error().message;
        // Expected text normally goes through `canon` so that spacing in the table doesn't matter;
        // verbatim rows skip it because there the spacing is what is tested.
        EXPECT_EQ(c.verbatim ? std::string(c.expected) : testing::canon(c.expected), to_string(*out))
            << c.name;
    }
}

// Every listed token makes the next `.0` a field; the others keep it a dot.
TEST(ParseTokenExpr, BeginningTokens) {
    // The leading `x` is no beginning, so only the listed token can cause the rewrite: `x + .0`
    // gives `x + _0`.
    const char* beginnings[] = {"break", "continue", "if", "in", "match", "mut", "return", "while",
                                "+",     "&",        "!",  "^",  ",",     "/",   "=",      ">",
                                "<",     "|",        "%",  ";",  "*",     "-"};
    for (const char* token : beginnings) {
        std::string input = std::string("x ") + token + " .0";
        auto out = rewrite(testing::lex_or_die(input));
        ASSERT_TRUE(out.ok()) << token;
        EXPECT_EQ(testing::canon(std::string("x ") + token + " _0"), to_string(*out)) << token;
    }
    // Here the comma has already opened an expression, so each listed token must close it again.
    // If `else` did not, `, else .0` would come out with `_0`.
    const char* others[] = {".",  ":",    "?",   "#", "else", "let",   "loop",
                            "as", "move", "ref", "x", "1",    "\"s\"", "'a"};
    for (const char* token : others) {
        std::string input = std::string(", ") + token + " .0";
        auto out = rewrite(testing::lex_or_die(input));
        ASSERT_TRUE(out.ok()) << token;
        EXPECT_EQ(testing::canon(input), to_string(*out)) << token;
    }
}

TEST(ParseTokenExpr, CreatedTokensCarryTheLiteralSpan) {
    TokenStream stream = testing::lex_or_die(", .0, .0.1, .name");
    TreeList input(stream);
    // The lexed trees are `,` `.` `0` `,` `.` `0.1` `,` `.` `name`, so the literals and the name
    // sit at 2, 5 and 8.
    const TokenTree& zero = input[2];
    const TokenTree& pair = input[5];
    const TokenTree& name = input[8];
    auto rewritten = rewrite(stream);
    ASSERT_TRUE(rewritten.ok());
    TreeList out(*rewritten);
    // Nine trees become eight: the three leading dots are dropped, and `0.1` turns into three
    // trees at 3 to 5, giving `,` `_0` `,` `_0` `.` `1` `,` `name`.
    ASSERT_EQ(8u, out.size());
    EXPECT_EQ("_0", out[1].text);
    EXPECT_EQ(zero.span, out[1].span);
    for (std::size_t i = 3; i < 6; ++i) {
        EXPECT_EQ(pair.span, out[i].span) << i;
    }
    // The dot between the split parts is a new token, so its spacing is checked as well as its
    // span.
    EXPECT_TRUE(out[4].is_punct('.') && !out[4].joint());
    EXPECT_TRUE(out[5].is_literal());
    EXPECT_EQ(name.span, out[7].span);
    EXPECT_EQ(input[0].span, out[0].span);
}

TEST(ParseTokenExpr, RewrittenGroupKeepsItsSpanAndDelimiter) {
    TokenStream input = testing::lex_or_die(", f[.0]");
    auto rewritten = rewrite(input);
    ASSERT_TRUE(rewritten.ok());
    TreeList out(*rewritten);
    ASSERT_EQ(3u, out.size());
    EXPECT_TRUE(out[2].is_group(Delimiter::Bracket));
    // The contents changed, so the group had to be rebuilt, yet it must still point at the
    // brackets in the source.
    EXPECT_EQ(TreeList(input)[2].span, out[2].span);
    EXPECT_EQ("_0", out[2].contents().front().text);
}

// Left by `macro_rules!`: copied as one opaque tree, and not a beginning.
TEST(ParseTokenExpr, InvisibleGroupCopiedUntouched) {
    TokenStream content = testing::lex_or_die(", .0");
    TokenStream input = testing::concat(
        {testing::lex_or_die(","), testing::group(Delimiter::None, content, 99), testing::lex_or_die(".1")});
    auto rewritten = rewrite(input);
    ASSERT_TRUE(rewritten.ok());
    TreeList out(*rewritten);
    // Comma, group, dot and `1`: the same four trees as the input, so the dot after the group was
    // not dropped.
    ASSERT_EQ(4u, out.size());
    EXPECT_TRUE(out[1].is_group(Delimiter::None));
    EXPECT_EQ(99u, out[1].span);
    EXPECT_EQ(to_string(content), to_string(out[1].contents()));
    // A group without delimiters renders as its bare contents, which is why its comma and `.0`
    // appear in line with the rest.
    EXPECT_EQ(testing::canon(", , .0 .1"), to_string(*rewritten));
}

// An input whose rewrite must fail, with the exact message and the literal it must point at.
struct ErrorCase {
    const char* name;
    const char* input;
    const char* message;
    // Index of the offending literal among the lexed tokens, descending into
    // the first group when `in_group` is set.
    std::size_t literal;
    bool in_group;
};

// 4294967296 is one more than the largest u32, which the table of rewrites accepts. In the last
// row the group is tree 2, and its contents `a` `,` `.` `1usize` put the literal at 3.
const ErrorCase error_cases[] = {
    {"suffixed index", ", .0u8", "expected unsuffixed integer as field index, found `0u8`", 2, false},
    {"index beyond u32", ", .4294967296",
     "field index `4294967296` must be a decimal integer without leading zeros that fits in u32", 2, false},
    {"leading zero", ", .01",
     "field index `01` must be a decimal integer without leading zeros that fits in u32", 2, false},
    {"inside a group", ", f(a, .1usize)", "expected unsuffixed integer as field index, found `1usize`", 3,
     true},
};

TEST(ParseTokenExpr, IndexErrors) {
    for (const ErrorCase& c : error_cases) {
        TokenStream input = testing::lex_or_die(c.input);
        auto out = rewrite(input);
        ASSERT_FALSE(out.ok()) << c.name;
        // Spans are looked up in the original input, so the expected position doesn't rely on the
        // failed result.
        TreeList where(c.in_group ? TreeList(input)[2].contents() : TokenRange(input));
        EXPECT_EQ(c.message, out.error().message) << c.name;
        // Start and end both equal the literal's span, so the error covers that token alone,
        // without the dot before it.
        EXPECT_EQ(where[c.literal].span, out.error().start) << c.name;
        EXPECT_EQ(where[c.literal].span, out.error().end) << c.name;
    }
}

// With the flag set, the first `.0` is rewritten without a comma before it. The flag holds for
// that first token only: `.1` follows a finished field and stays.
TEST(ParseTokenExpr, BeginExprStartsTheFirstToken) {
    auto out = rewrite(testing::lex_or_die(".0 .1"), true);
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(testing::canon("_0 .1"), to_string(*out));
}

}  // namespace
}  // namespace brevane
