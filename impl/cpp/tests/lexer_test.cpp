/*
 * Source text goes through `lex` in both of its overloads: one records source ranges in a
 * `SourceMap`, the other stamps a single given span on the trees. The first tables flatten the
 * result to one string, through `dump` for kinds and spacing or `to_string` for canonical text,
 * and compare that string, errors included. Later tests look up spans in the map to check
 * positions, and recursive helpers carry such checks into nested groups. Random inputs finally
 * check that both overloads accept the same texts and that rendered text lexes back to itself.
 */
#include "lex/lexer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "text_strings.h"
#include "tokens/chars.h"
#include "tree_list.h"

namespace brevane {
namespace {

// Kind and spacing of every tree, which canonical text cannot show:
// `i:` ident, `p:` punct (`J` when joint), `l:` literal, groups in brackets.
std::string dump(TokenRange stream) {
    std::string out;
    for (const TokenTree& tree : stream) {
        // Each recursive call starts with its own empty `out`, so a group's contents sit directly
        // against their brackets: `2. (2.)` dumps as `l:2. (l:2.)`.
        if (!out.empty()) {
            out += ' ';
        }
        switch (tree.kind) {
            case TokenTree::Kind::Ident:
                out += "i:" + tree.text;
                break;
            case TokenTree::Kind::Literal:
                out += "l:" + tree.text;
                break;
            case TokenTree::Kind::Punct:
                // The `std::string` is needed here: adding a `char` to a bare string literal would
                // move the pointer instead of appending the character.
                out += std::string("p:") + tree.ch + (tree.joint() ? "J" : "");
                break;
            case TokenTree::Kind::Group:
                // The recursion goes as deep as the groups nest, which `lex` limits to
                // `max_nesting_depth`.
                out += std::string(open_text(tree.delimiter)) + dump(tree.contents()) +
                       std::string(close_text(tree.delimiter));
                break;
        }
    }
    return out;
}

// Folds success and failure into one string, so a table row can expect either a tree or `error: `
// and the message. The position of the error is dropped here; `ErrorsCarryMessageAndPosition`
// checks it.
std::string lexed_dump(std::string_view source) {
    Result<TokenStream> tokens = lex(source, call_site_span);
    return tokens.ok() ? dump(*tokens) : "error: " + std::string(tokens.error().message);
}

// Folds both outcomes as `lexed_dump` does, but shows a tree the way `to_string` spaces it, so
// joint punctuation is seen only through missing spaces, as in `+=`.
std::string lexed_text(std::string_view source) {
    Result<TokenStream> tokens = lex(source, call_site_span);
    return tokens.ok() ? str(to_string(*tokens)) : "error: " + std::string(tokens.error().message);
}

// Both fields are C strings, so a row cannot hold a NUL byte: the text would end there.
struct Case {
    const char* source;
    const char* expected;
};

// The valid rows of these tables were compared with the trees rustc 1.95
// hands a procedural macro for the same text and match them, except the
// reserved-prefix rows, where rustc reports an error.
TEST(LexerTest, TokenKindsAndSpacing) {
    const Case cases[] = {
        // Identifiers, raw identifiers, `_`, non-ASCII.
        {"foo _ _x r#type r#fn", "i:foo i:_ i:_x i:r#type i:r#fn"},
        {"caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC", "i:caf\xC3\xA9 i:\xE6\x97\xA5\xE6\x9C\xAC"},
        {"b c r br cr", "i:b i:c i:r i:br i:cr"},
        // Identifiers before `#`, `"` and `'` split as before edition 2021.
        {"#a#b k#x", "p:# i:a p:# i:b i:k p:# i:x"},
        {"foo\"x\" x'a 'a#b", "i:foo l:\"x\" i:x p:'J i:a p:'J i:a p:# i:b"},
        {"b#x cr#x", "error: found invalid character; only `#` is allowed in raw string delimitation: x"},
        // Punctuation spacing: joint only before another punctuation character.
        {"a::b", "i:a p::J p:: i:b"},
        {"-> ..= =>", "p:-J p:> p:.J p:.J p:= p:=J p:>"},
        {"#![x]", "p:#J p:! [i:x]"},
        {"a + -b", "i:a p:+ p:- i:b"},
        {"$x @ ~ ^ % ? ; ,", "p:$ i:x p:@ p:~ p:^ p:% p:? p:; p:,"},
        {"+// c\n=", "p:+ p:="},
        {"+/* c */=", "p:+ p:="},
        {"a/b /= c", "i:a p:/ i:b p:/J p:= i:c"},
        {"#[a]", "p:# [i:a]"},
        // Lifetimes and labels: a joint `'` and the identifier; `&` before it is alone.
        {"&'a T", "p:& p:'J i:a i:T"},
        {"'static '_ 'r#a", "p:'J i:static p:'J i:_ p:'J i:r#a"},
        {"<'a>", "p:< p:'J i:a p:>"},
        {"'outer: loop", "p:'J i:outer p:: i:loop"},
        // Characters and bytes.
        {"'a' '\\n' '\\'' '\\u{1F600}' '\xC3\xA9'", "l:'a' l:'\\n' l:'\\'' l:'\\u{1F600}' l:'\xC3\xA9'"},
        {"b'a' b'\\xFF' 'a'suffix", "l:b'a' l:b'\\xFF' l:'a'suffix"},
        {"'''", "error: character constant must be escaped: `'`"},
        // Integers.
        {"0 42 0xFFu8 1_000i64 0o777 0b1010_1010 1u128",
         "l:0 l:42 l:0xFFu8 l:1_000i64 l:0o777 l:0b1010_1010 l:1u128"},
        {"0x1f32 1f32 0b1u8", "l:0x1f32 l:1f32 l:0b1u8"},
        // Floats and the dot rules.
        {"1.0 1e10 1.5E-3f64 1e+5 1_000.000_1 1.0e-3",
         "l:1.0 l:1e10 l:1.5E-3f64 l:1e+5 l:1_000.000_1 l:1.0e-3"},
        {"2. (2.)", "l:2. (l:2.)"},
        {"1.foo 1._x", "l:1 p:. i:foo l:1 p:. i:_x"},
        {"1..2 2..", "l:1 p:.J p:. l:2 l:2 p:.J p:."},
        {"x.0.1", "i:x p:. l:0.1"},
        {"x.0.1.2", "i:x p:. l:0.1 p:. l:2"},
        {"t.0 .1", "i:t p:. l:0 p:. l:1"},
        {"1.e5", "l:1 p:. i:e5"},
        // Strings of every kind, with suffixes.
        {"\"a\\\"b\" \"\"", "l:\"a\\\"b\" l:\"\""},
        {"r\"a\\b\" r#\"x\"y\"# r##\"a\"#b\"##", "l:r\"a\\b\" l:r#\"x\"y\"# l:r##\"a\"#b\"##"},
        {"b\"x\" br\"x\" br#\"x\"# c\"x\" cr\"x\" cr#\"x\"#",
         "l:b\"x\" l:br\"x\" l:br#\"x\"# l:c\"x\" l:cr\"x\" l:cr#\"x\"#"},
        {"\"a\"suffix r\"a\"s b\"a\"_x", "l:\"a\"suffix l:r\"a\"s l:b\"a\"_x"},
        {"\"line\\\n    continued\"", "l:\"line\\\n    continued\""},
        // Groups.
        {"f(a, [b], {c})", "i:f (i:a p:, [i:b] p:, {i:c})"},
        {"(())", "(())"},
        // Whitespace: ASCII and Unicode pattern whitespace; a byte order mark first.
        {"a\t\v\f\r\nb", "i:a i:b"},
        {"a\xC2\x85"
         "b\xE2\x80\x8E"
         "c\xE2\x80\x8F"
         "d\xE2\x80\xA8"
         "e\xE2\x80\xA9"
         "f",
         "i:a i:b i:c i:d i:e i:f"},
        {"\xEF\xBB\xBFx", "i:x"},
        {"/* a /* nested */ b */ x // tail", "i:x"},
    };
    for (const Case& c : cases) {
        // A non-fatal check lets the remaining rows run after a mismatch, and the printed source
        // tells which row failed.
        EXPECT_EQ(lexed_dump(c.source), c.expected) << "source: " << c.source;
    }
}

TEST(LexerTest, CanonicalText) {
    // Joint punctuation is written without a space after it, which keeps `>>`, `::` and `'a` in
    // one piece. In `x.0.1` the text after the first dot is one float literal, hence `x . 0.1` and
    // not `x . 0 . 1`.
    const Case cases[] = {
        {"impl<'a, T: Trait<'a>> S<'a, T> where T: 'a {}",
         "impl < 'a , T : Trait < 'a >> S < 'a , T > where T : 'a {}"},
        {"fn f(&self) -> ::core::fmt::Result", "fn f (& self) -> :: core :: fmt :: Result"},
        {"x.0.1 += 1..=2", "x . 0.1 += 1 ..= 2"},
        {"\"a\"  'b'", "\"a\" 'b'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lexed_text(c.source), c.expected) << "source: " << c.source;
    }
}

TEST(LexerTest, DocComments) {
    const Case cases[] = {
        {"/// x", "# [doc = \" x\"]"},
        {"//! x", "# ! [doc = \" x\"]"},
        {"/** x */", "# [doc = \" x \"]"},
        {"/*! x */", "# ! [doc = \" x \"]"},
        {"///", "# [doc = \"\"]"},
        {"/*!*/", "# ! [doc = \"\"]"},
        {"/**x*/", "# [doc = \"x\"]"},
        {"/** a /* b */ c */", "# [doc = \" a /* b */ c \"]"},
        {"/** a\n * b\n */", "# [doc = \" a\\n * b\\n \"]"},
        // rustc escapes the text character by character, single quotes too.
        {"/// it's \"q\" \\ {x}", "# [doc = \" it\\'s \\\"q\\\" \\\\ {x}\"]"},
        {"///\tx\x01", "# [doc = \"\\tx\\u{1}\"]"},
        {"/// a\r\nb", "# [doc = \" a\"] b"},
        {"/** a\r\nb */", "# [doc = \" a\\nb \"]"},
        {"///! x", "# [doc = \"! x\"]"},
        // Ordinary comments.
        {"//// x", ""},
        {"/***/", ""},
        {"/**/", ""},
        {"/*** x */", ""},
        {"// x", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lexed_text(c.source), c.expected) << "source: " << c.source;
    }
    // Both punctuation characters are alone, as rustc hands doc comments over.
    EXPECT_EQ(lexed_dump("//! x\nfn"), "p:# p:! [i:doc p:= l:\" x\"] i:fn");
}

// `line` and `column` locate the start of the error's range and count from 1. The end of the range
// is not checked by this table.
struct ErrorCase {
    const char* source;
    const char* message;
    std::uint32_t line;
    std::uint32_t column;
};

TEST(LexerTest, ErrorsCarryMessageAndPosition) {
    const ErrorCase cases[] = {
        {"x \"abc", "unterminated double quote string", 1, 3},
        {"b\"abc", "unterminated double quote byte string", 1, 2},
        {"'", "unterminated character literal", 1, 1},
        {"' x", "unterminated character literal", 1, 1},
        {"b'", "unterminated byte constant", 1, 2},
        {"a /* x /* y */", "unterminated block comment", 1, 3},
        {"/** x", "unterminated block doc-comment", 1, 1},
        {"\"\\q\"", "unknown character escape: `q`", 1, 2},
        {"\"ok\"\n  \"\\x80\"", "out of range hex escape: must be a character in the range [\\x00-\\x7f]", 2,
         4},
        {"a \\ b", "unknown start of token: \\", 1, 3},
        {"`", "unknown start of token: `", 1, 1},
        {"a\x01", "unknown start of token: \\u{1}", 1, 2},
        {"(]", "mismatched closing delimiter: `]` for `(`", 1, 2},
        {"f(\n  [x\n)", "mismatched closing delimiter: `)` for `[`", 3, 1},
        {"a)", "unexpected closing delimiter: `)`", 1, 2},
        {"{ ( }", "mismatched closing delimiter: `}` for `(`", 1, 5},
        {"x\n  {", "unclosed delimiter: `{`", 2, 3},
        {"r#self", "`self` cannot be a raw identifier", 1, 1},
        {"r#_ ", "`_` cannot be a raw identifier", 1, 1},
        {"r#crate", "`crate` cannot be a raw identifier", 1, 1},
        {"r#super", "`super` cannot be a raw identifier", 1, 1},
        {"r#Self", "`Self` cannot be a raw identifier", 1, 1},
        {"'r#_", "`_` cannot be a raw lifetime", 1, 1},
        {"'r#a'", "character literal may only contain one codepoint", 1, 2},
        {"'1a", "lifetimes cannot start with a number", 1, 1},
        {"0x", "no valid digits found for number", 1, 1},
        {"1 0b12", "invalid digit for a base 2 literal", 1, 6},
        {"0o8", "invalid digit for a base 8 literal", 1, 3},
        {"1e", "expected at least one digit in exponent", 1, 2},
        {"0x1.5", "hexadecimal float literal is not supported", 1, 1},
        {"''", "empty character literal", 1, 1},
        {"'ab'", "character literal may only contain one codepoint", 1, 2},
        {"'\\u{D800}'", "invalid unicode character escape: must not be a surrogate", 1, 2},
        {"b\"\xC3\xA9\"", "non-ASCII character in byte string literal", 1, 3},
        {"r#\"abc\"", "unterminated raw string", 1, 1},
        {"r##x", "found invalid character; only `#` is allowed in raw string delimitation: x", 1, 4},
        {"\"a\rb\"", "bare CR not allowed in string, use \\r instead", 1, 3},
        {"/// a\rb", "bare CR not allowed in doc-comment", 1, 6},
        {"\"a\"_", "underscore literal suffix is not allowed", 1, 4},
        {"c\"\\0\"", "null characters in C string literals are not supported", 1, 3},
        // Columns count characters, not bytes.
        {"\xC3\xA9\xC3\xA9 \\", "unknown start of token: \\", 1, 4},
        {"ok \xFF", "invalid UTF-8 in source text", 1, 4},
        {"\xED\xA0\x80", "invalid UTF-8 in source text", 1, 1},
    };
    for (const ErrorCase& c : cases) {
        SourceMap map;
        Result<TokenStream> tokens = lex(c.source, map);
        // The checks below read `error()`, which is there only when lexing failed, so this one has
        // to be fatal. It ends the whole test, not just the row.
        ASSERT_FALSE(tokens.ok()) << "source: " << c.source;
        EXPECT_EQ(tokens.error().message, c.message) << "source: " << c.source;
        // Even when lexing fails, the span in the error must be an id the map knows. The null
        // check that follows guards the dereferences after it.
        const SourceRange* range = map.find(tokens.error().start);
        ASSERT_NE(range, nullptr) << "source: " << c.source;
        EXPECT_EQ(range->start.line, c.line) << "source: " << c.source;
        EXPECT_EQ(range->start.column, c.column) << "source: " << c.source;
        // The fixed-span overload reports the same error at its span.
        Result<TokenStream> fixed = lex(c.source, Span{7});
        ASSERT_FALSE(fixed.ok()) << "source: " << c.source;
        EXPECT_EQ(fixed.error().message, c.message) << "source: " << c.source;
        EXPECT_EQ(fixed.error().start, Span{7}) << "source: " << c.source;
    }
}

// Writes a range as `line:column-line:column`. The end is exclusive, so `fn` at the start of a
// text gives `1:1-1:3`. An unknown span gives `none`, which fails the comparison instead of
// dereferencing null.
std::string location(const SourceMap& map, Span span) {
    const SourceRange* range = map.find(span);
    if (range == nullptr) {
        return "none";
    }
    return std::to_string(range->start.line) + ":" + std::to_string(range->start.column) + "-" +
           std::to_string(range->end.line) + ":" + std::to_string(range->end.column);
}

TEST(LexerTest, SourceMapLocatesTokensAndGroups) {
    SourceMap map;
    Result<TokenStream> tokens = lex("fn f() {\n    \xC3\xA9x 'a\n}", map);
    ASSERT_TRUE(tokens.ok()) << tokens.error().message;
    TreeList top(*tokens);
    // The four trees are `fn`, `f`, the empty parentheses and the braces. The check is fatal
    // because the indexing below goes up to 3.
    ASSERT_EQ(top.size(), 4u);
    EXPECT_EQ(location(map, top[0].span), "1:1-1:3");
    EXPECT_EQ(location(map, top[2].span), "1:5-1:7");
    EXPECT_EQ(location(map, top[3].span), "1:8-3:2");
    TreeList body(top[3].contents());
    ASSERT_EQ(body.size(), 3u);
    // The identifier takes three bytes but two characters, so its range is two columns wide.
    EXPECT_EQ(location(map, body[0].span), "2:5-2:7");
    // A lifetime's quote and name have their own ranges.
    EXPECT_EQ(location(map, body[1].span), "2:8-2:9");
    EXPECT_EQ(location(map, body[2].span), "2:9-2:10");
    // Fresh ids, none of them the call site.
    EXPECT_NE(body[1].span, body[2].span);
    // The call site and an id that was not handed out look the same to a caller: both give null.
    EXPECT_EQ(map.find(call_site_span), nullptr);
    EXPECT_EQ(map.find(Span{100000}), nullptr);
}

TEST(LexerTest, DocCommentTokensShareTheCommentSpan) {
    SourceMap map;
    Result<TokenStream> tokens = lex("x\n  /// hi\ny", map);
    ASSERT_TRUE(tokens.ok()) << tokens.error().message;
    TreeList top(*tokens);
    // The comment turns into two top-level trees, `#` at index 1 and the bracket group at index 2,
    // between `x` and `y`.
    ASSERT_EQ(top.size(), 4u);
    Span comment = top[1].span;
    // The range covers the six characters of `/// hi` after two spaces of indentation and stops
    // before the line break.
    EXPECT_EQ(location(map, comment), "2:3-2:9");
    EXPECT_EQ(top[2].span, comment);
    for (const TokenTree& tree : top[2].contents()) {
        EXPECT_EQ(tree.span, comment);
    }
    EXPECT_EQ(location(map, top[3].span), "3:1-3:2");
}

// Descends through `contents()` for each tree without asking for its kind; the recursion ends
// where that range is empty.
void expect_all_spans(TokenRange stream, Span span) {
    for (const TokenTree& tree : stream) {
        EXPECT_EQ(tree.span, span) << to_string(tree);
        expect_all_spans(tree.contents(), span);
    }
}

TEST(LexerTest, FixedSpanReachesEveryTree) {
    // The source mixes a doc comment, a lifetime and nested groups, so the check also reaches
    // trees that `lex` makes up or splits rather than reads off one by one.
    Result<TokenStream> tokens =
        lex("/// d\nimpl<'a> X for Y { fn f(&self) -> [u8; 2] { \"s\" } }", Span{42});
    ASSERT_TRUE(tokens.ok()) << tokens.error().message;
    expect_all_spans(*tokens, Span{42});
}

TEST(LexerTest, NestingIsBoundedWithoutRecursion) {
    // The delimiters balance, so depth is the only thing left to reject, and 10000 levels are far
    // beyond the limit.
    std::string deep(10000, '(');
    deep += std::string(10000, ')');
    Result<TokenStream> tokens = lex(deep, call_site_span);
    ASSERT_FALSE(tokens.ok());
    // The message spells the limit out, while the inputs below are built from `max_nesting_depth`;
    // the two have to be kept in step.
    EXPECT_EQ(tokens.error().message, "too deeply nested: more than 256 nested delimiters");

    // Exactly the limit is accepted, and one more pair around the same text is refused, which pins
    // the boundary from both sides.
    std::string limit = std::string(max_nesting_depth, '[') + std::string(max_nesting_depth, ']');
    EXPECT_TRUE(lex(limit, call_site_span).ok());
    std::string over = "(" + limit + ")";
    EXPECT_FALSE(lex(over, call_site_span).ok());
    // A doc comment's bracket group counts as a level too.
    std::string doc = std::string(max_nesting_depth, '{') + "/// x\n" + std::string(max_nesting_depth, '}');
    EXPECT_FALSE(lex(doc, call_site_span).ok());
}

// A tree carrying the call-site span fails here too, because `find` returns null for it.
void expect_registered(const SourceMap& map, TokenRange stream) {
    for (const TokenTree& tree : stream) {
        EXPECT_NE(map.find(tree.span), nullptr) << to_string(tree);
        expect_registered(map, tree.contents());
    }
}

// Random input never crashes; what lexes renders to text that lexes back to
// the same text, and every span of the mapped overload is registered.
void check_random_input(const std::string& input) {
    SourceMap map;
    Result<TokenStream> mapped = lex(input, map);
    Result<TokenStream> fixed = lex(input, call_site_span);
    // Fatal because the code below decides by `fixed.ok()` alone and then reads the error or the
    // value of `mapped` as well.
    ASSERT_EQ(mapped.ok(), fixed.ok());
    if (!fixed.ok()) {
        EXPECT_FALSE(fixed.error().message.empty());
        EXPECT_NE(map.find(mapped.error().start), nullptr);
        return;
    }
    expect_registered(map, *mapped);
    // The first rendering is compared with the second and not with the input, because comments and
    // the original spacing do not survive lexing.
    std::string text = str(to_string(*fixed));
    Result<TokenStream> again = lex(text, call_site_span);
    ASSERT_TRUE(again.ok()) << "input: " << input << "\nrendered: " << text << "\n" << again.error().message;
    EXPECT_EQ(to_string(*again), text) << "input: " << input;
}

TEST(LexerTest, RandomInputNeverCrashes) {
    // A fixed seed gives the same inputs on each run. The engine's output is set by the standard,
    // and taking remainders avoids the library distributions, whose results may differ between
    // implementations.
    std::mt19937 random(20240611);
    // The pieces are joined without separators, so they combine into longer constructs: `r#`
    // followed by a quote opens a raw string, and `0x` followed by `1` is a number. The lone
    // `\xFF` makes the whole input invalid UTF-8.
    const std::vector<std::string> pieces = {"a",    "r#", "b",  "c", "'",   "\"", "\\",       "#",
                                             "/",    "*",  "!",  "(", ")",   "[",  "]",        "{",
                                             "}",    "0",  "1",  ".", "e",   "x",  "_",        "u",
                                             "{1F}", "\n", "\r", " ", "-",   ":",  "=",        "<",
                                             ">",    "&",  "\t", "r", "f32", "0x", "\xC3\xA9", "\xE2\x80\xA8",
                                             "\xFF", "`",  "$",  "?"};
    for (int n = 0; n < 3000; ++n) {
        std::string input;
        // Between 0 and 23 pieces, so the empty source can come up too.
        int length = static_cast<int>(random() % 24);
        for (int k = 0; k < length; ++k) {
            input += pieces[random() % pieces.size()];
        }
        check_random_input(input);
        // A fatal check inside `check_random_input` returns only from that function, so the loop
        // has to ask for it and stop by itself.
        if (HasFatalFailure()) {
            return;
        }
    }
    // The second round draws raw bytes, NUL included, which mostly exercises the handling of
    // invalid UTF-8 and of control characters.
    for (int n = 0; n < 3000; ++n) {
        std::string input;
        int length = static_cast<int>(random() % 48);
        for (int k = 0; k < length; ++k) {
            input += static_cast<char>(random() % 256);
        }
        check_random_input(input);
        if (HasFatalFailure()) {
            return;
        }
    }
}

TEST(SourceMapTest, CallSiteIsReserved) {
    SourceMap map;
    // A new map already counts one entry, so the first added range gets id 1. That entry has no
    // range to look up: `find` gives null for the call site even after other ranges were added.
    EXPECT_EQ(map.size(), 1u);
    Span span = map.add(SourceRange{{2, 3}, {2, 5}});
    EXPECT_EQ(span, Span{1});
    ASSERT_NE(map.find(span), nullptr);
    EXPECT_EQ(map.find(span)->end.column, 5u);
    EXPECT_EQ(map.find(call_site_span), nullptr);
}

TEST(LexerTest, IdentifierLength) {
    struct LengthCase {
        const char* text;
        std::size_t length;
    };
    // The length is in bytes, so the accented word gives 5 for its four characters, and 0 means
    // that no identifier starts the text. A raw prefix is not followed: `r#a` stops after `r`. The
    // row with the line separator is cut in two so that `b` is not read as a hex digit of the
    // escape.
    const LengthCase cases[] = {
        {"abc def", 3},
        {"_1+", 2},
        {"1a", 0},
        {"", 0},
        {"caf\xC3\xA9!", 5},
        {"a\xE2\x80\xA8"
         "b",
         1},
        {"r#a", 1},
    };
    for (const LengthCase& c : cases) {
        EXPECT_EQ(identifier_length(c.text), c.length) << "text: " << c.text;
    }
}

}  // namespace
}  // namespace brevane
