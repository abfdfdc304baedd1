// The expression scanner over format-argument expressions: what it accepts and
// where it leaves the cursor, what it rejects and where, and the rule orders
// that decide between a symbol and its prefix.
#include "scan_expr.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "lex/lexer.h"
#include "support.h"

namespace brevane {
namespace {

using testing::canon;
using testing::lex_or_die;
using testing::location;

// Scans `tokens`; on success the canonical text of what is left, else the
// error as "message @ line:column".
struct Outcome {
    bool ok = false;
    std::string rest;
    std::string error;
};

Outcome scan(const TokenStream& tokens, const SourceMap& map) {
    Parser input(tokens);
    Status status = scan_expr(input);
    Outcome out;
    out.ok = status.ok();
    if (out.ok) {
        out.rest = str(to_string(input.parse_rest()));
    } else {
        out.error = std::string(status.error().message) + " @ " + location(map, status.error().start);
    }
    return out;
}

Outcome scan(const char* source) {
    SourceMap map;
    TokenStream tokens = lex_or_die(source, &map);
    return scan(tokens, map);
}

struct Accepted {
    const char* input;
    // What the scan leaves, as Rust text.
    const char* rest;
};

TEST(ScanExpr, AcceptsOneExpressionAndStopsAtItsComma) {
    const Accepted cases[] = {
        // Paths, fields, methods.
        {"self.0", ""},
        {"a, b", ", b"},
        {"x.method::<T>(a, b)?, c", ", c"},
        {"self.path.display(), path", ", path"},
        {"f::<A, B>(), x", ", x"},
        {"x.0.1", ""},
        {"(a, b).0", ""},
        {"<T as Trait>::NAME, x", ", x"},
        {"::std::f64::consts::PI", ""},
        {"S::<T> { x }, y", ", y"},
        {"S { a: 1 }, b", ", b"},
        {"x.await", ""},
        {"f!(a, b), c", ", c"},
        {"items.iter().map(|x| x * 2).sum::<u32>(), n", ", n"},
        // Literals.
        {"\"s\".len()", ""},
        {"-1", ""},
        {"-1.5f32.abs()", ""},
        {"true", ""},
        {"false.then(|| 1)", ""},
        {"[1, 2, 3].len(), x", ", x"},
        // Operators, casts, assignments.
        {"x as u8", ""},
        {"x as u8 + 1, y", ", y"},
        {"x == y, z", ", z"},
        {"a < b && c >= d", ""},
        {"a << 2 | b", ""},
        {"a = b", ""},
        {"a += 1", ""},
        {"a - -1", ""},
        {"x?", ""},
        {"&mut x", ""},
        {"&&x", ""},
        {"&raw const x", ""},
        {"&raw mut x", ""},
        {"&raw", ""},
        {"*p", ""},
        {"!b", ""},
        {"-x", ""},
        {"#[attr] x", ""},
        // Ranges.
        {"..", ""},
        {"0..10", ""},
        {"..=5", ""},
        {"a..=b", ""},
        {"a.., b", ", b"},
        {"(0..n).len()", ""},
        // Control flow.
        {"if a { b } else { c }, d", ", d"},
        {"if a { b } else if c { d } else { e }, f", ", f"},
        {"if S { a: 1 } else { b }", ""},
        {"if let Some(x) = y { x } else { 0 }", ""},
        {"match x { _ => 1 }", ""},
        {"match x { A => 1, B => 2 }.len(), y", ", y"},
        {"while x {}", ""},
        {"while let Some(x) = it.next() {}", ""},
        {"for i in 0..n {}", ""},
        {"let Some(x) = y", ""},
        {"let -1 = x", ""},
        {"loop {}", ""},
        {"unsafe {}", ""},
        {"async move {}", ""},
        {"const {}", ""},
        {"'a: loop {}", ""},
        {"break", ""},
        {"break 'a", ""},
        {"break 'a x", ""},
        {"continue", ""},
        {"continue 'a, x", ", x"},
        {"return", ""},
        {"return x * 2", ""},
        // `as` and `,` cannot start the value of `return`.
        {"return as u8", ""},
        {"return, x", ", x"},
        {"yield 1", ""},
        // Closures.
        {"|a, b| a + b, c", ", c"},
        {"|| 1", ""},
        {"move |x| x", ""},
        {"|x| -> u8 { x }, y", ", y"},
        {"|a| move |b| a + b", ""},
        {"async move |x| x.await", ""},
        {"static || 1", ""},
        {"for<'a> |x: &'a u8| *x", ""},
    };
    for (const Accepted& c : cases) {
        Outcome out = scan(c.input);
        EXPECT_TRUE(out.ok) << "`" << c.input << "`: " << out.error;
        EXPECT_EQ(canon(c.rest), out.rest) << "`" << c.input << "`";
    }
}

struct Rejected {
    const char* input;
    // "message @ line:column", or "@ call_site" when the input ended.
    const char* error;
};

TEST(ScanExpr, RejectsWithMessageAtTheCursor) {
    const Rejected cases[] = {
        {"x y", "unsupported expression @ 1:3"},
        {"> 1", "expected identifier @ 1:1"},
        {"", "unexpected end of input, expected identifier @ call_site"},
        {", x", "expected identifier @ 1:1"},
        // The input ends inside the condition of a control construct.
        {"if a", "unsupported expression @ call_site"},
        {"match x", "unsupported expression @ call_site"},
        {"for x in y", "unsupported expression @ call_site"},
        {"while a == { b }", "unsupported expression @ call_site"},
        // The turbofish after a method name must be `::<...>`.
        {"x.foo::bar()", "expected `<` @ 1:8"},
        {"x as", "unexpected end of input, expected type @ call_site"},
        {"x as + 1", "expected type @ 1:6"},
        // A pattern ends with a path, so anything else is a path error.
        {"let x: u8 = 1", "expected identifier @ 1:6"},
        {"x.", "unsupported expression @ call_site"},
        {"|a, b", "unsupported expression @ call_site"},
        {"|x| -> u8 x", "unsupported expression @ 1:11"},
        {"'a x", "unsupported expression @ 1:4"},
        {"#x", "unsupported expression @ 1:2"},
        {"async x", "unsupported expression @ 1:7"},
        {"loop x", "unsupported expression @ 1:6"},
        // Multi-character symbols need their characters joined.
        {"a . . b", "unsupported expression @ 1:5"},
        {"a ! = b", "expected identifier @ 1:5"},
    };
    for (const Rejected& c : cases) {
        Outcome out = scan(c.input);
        EXPECT_FALSE(out.ok) << "`" << c.input << "` left `" << out.rest << "`";
        EXPECT_EQ(c.error, out.error) << "`" << c.input << "`";
    }
}

struct OrderCase {
    // The state and the two rules whose order the input depends on.
    const char* rules;
    const char* input;
    const char* rest;
};

// Each input is accepted only if the first named rule is tried before the
// second one.
TEST(ScanExpr, RuleOrderDecidesBetweenOverlappingInputs) {
    const OrderCase cases[] = {
        {"INIT: `..=` before `..`", "..=b, c", ", c"},
        {"INIT: `_` before the path", "_ = f(), c", ", c"},
        {"INIT: literal before the path", "true, c", ", c"},
        {"POSTFIX: `..=` before `..`", "a..=b, c", ", c"},
        {"POSTFIX: `..` before `.`", "a..b, c", ", c"},
        {"POSTFIX: binary operator before `=`", "a == b, c", ", c"},
        {"POSTFIX: nested brace group before any group", "if x { 1 } else { 2 }, c", ", c"},
        {"PATH: `!=` before `!`", "a != b, c", ", c"},
        {"RANGE: nested brace group before always", "for i in 0.. {}, c", ", c"},
        {"RANGE: argument end before always", "a.., c", ", c"},
        {"CLOSURE_ARGS: `|` before any token", "|a| a, c", ", c"},
        {"CLOSURE_RET: `->` before always", "|x| -> u8 { x }, c", ", c"},
        {"FOR: `<` before always", "for<'a> |x: &'a u8| *x, c", ", c"},
        {"BREAK_VALUE: nested brace group before expression start", "while break {}, c", ", c"},
        {"REFERENCE: `mut` before always", "&mut x, c", ", c"},
        {"RAW: `const` before always", "&raw const x, c", ", c"},
        {"binary operators: `<<=` before `<<`", "a <<= 1, c", ", c"},
        {"binary operators: `|=` before `|`", "a |= 1, c", ", c"},
    };
    for (const OrderCase& c : cases) {
        Outcome out = scan(c.input);
        EXPECT_TRUE(out.ok) << c.rules << ", `" << c.input << "`: " << out.error;
        EXPECT_EQ(canon(c.rest), out.rest) << c.rules << ", `" << c.input << "`";
    }
}

TokenStream none_group(const char* source) {
    return testing::group(Delimiter::None, lex_or_die(source));
}

TokenStream concat(TokenStream a, const TokenStream& b) {
    append(a, b);
    return a;
}

// `$e:expr` fragments arrive as invisible groups: one operand, taken whole.
TEST(ScanExpr, InvisibleGroupIsOneOperand) {
    struct Case {
        const char* name;
        TokenStream tokens;
        const char* rest;
    };
    const Case cases[] = {
        {"group then method", concat(none_group("a + b"), lex_or_die(".len(), c")), ", c"},
        {"comma inside the group", concat(none_group("a, b"), lex_or_die(", c")), ", c"},
        {"group as a condition", concat(lex_or_die("if"), concat(none_group("x"), lex_or_die("{} else {}"))),
         ""},
        {"method name looked through", concat(lex_or_die("x."), concat(none_group("len"), lex_or_die("()"))),
         ""},
    };
    SourceMap map;
    for (const Case& c : cases) {
        Outcome out = scan(c.tokens, map);
        EXPECT_TRUE(out.ok) << c.name << ": " << out.error;
        EXPECT_EQ(canon(c.rest), out.rest) << c.name;
    }
}

// Every truncation of a valid expression ends the scan with a result, never
// with a broken invariant or a hang.
TEST(ScanExpr, EveryTruncationEndsCleanly) {
    const char* sources[] = {
        "if let Some(x) = y { x } else if z { 1 } else { 2 }",
        "for<'a> move |x: &'a u8| -> u8 { *x }",
        "'l: while let [a, ..] = &raw const s { break 'l a..=b as i32 }",
        "match <T as Tr>::f::<A, B = C>(x)? { _ => -1 }.await",
    };
    for (const char* source : sources) {
        TokenStream all = lex_or_die(source);
        TreeList trees(all);
        for (std::size_t n = 0; n <= trees.size(); ++n) {
            TokenStream prefix(
                TokenRange(all.entries(), n < trees.size() ? &trees[n] : all.entries() + all.entry_count()));
            Parser input(prefix);
            EXPECT_NO_THROW(static_cast<void>(scan_expr(input))) << "`" << source << "` cut at " << n;
        }
    }
}

}  // namespace
}  // namespace brevane
