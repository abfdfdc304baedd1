/*
 * Literal text is scanned for its length, decoded into a `DecodedLiteral`, or refused with a
 * `LiteralProblem` that holds a message and an offset. Tables pin the results for valid and
 * malformed text, for the narrower readers of strings, integers, floats and indexes, and for
 * `make_string_literal`, which goes from a value back to text. Two randomized tests tie these
 * together: one compares the narrow readers with `decode_literal` on the same text, the other
 * writes values as literals and reads them back.
 */
#include "tokens/literal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "support.h"
#include "tokens/result.h"

namespace brevane {
namespace {

using testing::integer_value;
using testing::utf8;

// `value` is what the literal stands for once quotes, prefix and escapes are resolved; for numbers
// it is still text. The fields are `std::string` because some decoded values contain a NUL byte.
struct DecodeCase {
    std::string text;
    LiteralKind kind;
    std::string value;
    std::string suffix;
};

TEST(LiteralTest, DecodesValuesOfEveryKind) {
    const DecodeCase cases[] = {
        {"\"a\\nb\"", LiteralKind::Str, "a\nb", ""},
        {"\"\\r\\t\\\\\\0\\'\\\"\"", LiteralKind::Str, std::string("\r\t\\\0'\"", 6), ""},
        {"\"\\x41\\x7F\"", LiteralKind::Str, "A\x7F", ""},
        {"\"\\u{1F600}\\u{e9}\\u{1_F6_00}\"", LiteralKind::Str, utf8(0x1F600) + utf8(0xE9) + utf8(0x1F600),
         ""},
        {"\"\\u{10FFFF}\\u{0}\"", LiteralKind::Str, utf8(0x10FFFF) + std::string(1, '\0'), ""},
        // A line continuation drops the break and the next lines' leading whitespace.
        {"\"a\\\n   \t b\"", LiteralKind::Str, "ab", ""},
        {"\"a\\\n\n  b\"", LiteralKind::Str, "ab", ""},
        {"\"a\\\r\n  b\"", LiteralKind::Str, "ab", ""},
        {"\"one\ntwo \xC3\xA9\"", LiteralKind::Str, "one\ntwo \xC3\xA9", ""},
        {"\"a\r\nb\"", LiteralKind::Str, "a\nb", ""},
        {"\"x\"suffix", LiteralKind::Str, "x", "suffix"},
        {"r\"a\\nb\"", LiteralKind::RawStr, "a\\nb", ""},
        {"r#\"a \"quoted\" b\"#", LiteralKind::RawStr, "a \"quoted\" b", ""},
        {"r##\"a \"# b\"##", LiteralKind::RawStr, "a \"# b", ""},
        {"r\"a\r\nb\"s", LiteralKind::RawStr, "a\nb", "s"},
        {"b\"a\\xFF\\n\"", LiteralKind::ByteStr, "a\xFF\n", ""},
        {"br\"\\n\"", LiteralKind::RawByteStr, "\\n", ""},
        {"br#\"\"\"#", LiteralKind::RawByteStr, "\"", ""},
        {"c\"a\\xFF\\u{e9}\"", LiteralKind::CStr, "a\xFF\xC3\xA9", ""},
        {"cr#\"x\"#", LiteralKind::RawCStr, "x", ""},
        {"'a'", LiteralKind::Char, "a", ""},
        {"'\\''", LiteralKind::Char, "'", ""},
        {"'\"'", LiteralKind::Char, "\"", ""},
        {"'\\u{1F600}'", LiteralKind::Char, utf8(0x1F600), ""},
        {"'\xC3\xA9'x", LiteralKind::Char, "\xC3\xA9", "x"},
        {"b'\\xFF'", LiteralKind::Byte, "\xFF", ""},
        {"b'a'", LiteralKind::Byte, "a", ""},
        {"0xF_Fu8", LiteralKind::Integer, "FF", "u8"},
        {"1_000i64", LiteralKind::Integer, "1000", "i64"},
        {"0o17", LiteralKind::Integer, "17", ""},
        {"0b1010", LiteralKind::Integer, "1010", ""},
        {"1f32", LiteralKind::Integer, "1", "f32"},
        {"1.5E-3f64", LiteralKind::Float, "1.5E-3", "f64"},
        {"2.", LiteralKind::Float, "2.", ""},
        {"1e10", LiteralKind::Float, "1e10", ""},
        {"1_0.0_1", LiteralKind::Float, "1_0.0_1", ""},
    };
    for (const DecodeCase& c : cases) {
        LiteralProblem problem;
        std::optional<DecodedLiteral> literal = testing::decoded(c.text, &problem);
        // Fatal, since the checks below dereference the optional. The problem's message is printed
        // to show why a valid text was refused.
        ASSERT_TRUE(literal.has_value()) << "text: " << c.text << ": " << problem.message;
        EXPECT_EQ(literal->kind, c.kind) << "text: " << c.text;
        EXPECT_EQ(literal->value, c.value) << "text: " << c.text;
        EXPECT_EQ(literal->suffix, c.suffix) << "text: " << c.text;
    }
}

TEST(LiteralTest, NumberBase) {
    EXPECT_EQ(testing::decoded("0xFF")->base, NumberBase::Hexadecimal);
    EXPECT_EQ(testing::decoded("0o7")->base, NumberBase::Octal);
    EXPECT_EQ(testing::decoded("0b1")->base, NumberBase::Binary);
    // A leading zero does not select octal; that takes the `0o` prefix.
    EXPECT_EQ(testing::decoded("07")->base, NumberBase::Decimal);
    std::optional<DecodedLiteral> negative = testing::decoded("-5i32");
    ASSERT_TRUE(negative.has_value());
    // The sign is kept in its own flag, so `value` holds only the digits.
    EXPECT_TRUE(negative->negative);
    EXPECT_EQ(negative->value, "5");
}

// `offset` counts bytes from the start of `text`, prefix and opening quote included. `text` is a
// `std::string` so that rows can contain a NUL byte.
struct ProblemCase {
    std::string text;
    std::string message;
    std::size_t offset;
};

TEST(LiteralTest, RejectsMalformedText) {
    // In the row with `ab` before a bad escape, the quote is byte 0 and the letters are 1 and 2,
    // so the backslash is at 3. A malformed escape is mostly reported at its backslash, but a
    // wrong digit at the digit itself: `\xG1` after a quote gives 3. For `r#"abc"##` the literal
    // is complete after 8 bytes, so the extra `#` is reported at 8. Rows with a NUL byte give an
    // explicit length, which must match the bytes written.
    const ProblemCase cases[] = {
        {"\"\\q\"", "unknown character escape: `q`", 1},
        {"\"ab\\\xC3\xA9\"", "unknown character escape: `\xC3\xA9`", 3},
        {"\"\\x80\"", "out of range hex escape: must be a character in the range [\\x00-\\x7f]", 1},
        {"'\\x80'", "out of range hex escape: must be a character in the range [\\x00-\\x7f]", 1},
        {"\"\\x4\"", "numeric character escape is too short", 1},
        {"\"\\xG1\"", "invalid character in numeric character escape: `G`", 3},
        {"\"\\u{}\"", "empty unicode escape", 1},
        {"\"\\u{110000}\"", "invalid unicode character escape: must be at most 10FFFF", 1},
        {"\"\\u{DFFF}\"", "invalid unicode character escape: must not be a surrogate", 1},
        {"\"\\u{1234567}\"", "overlong unicode escape: must have at most 6 hex digits", 1},
        {"\"\\u1234\"", "incorrect unicode escape sequence: expected `\\u{...}`", 1},
        {"\"\\u{12\"", "unterminated unicode escape", 1},
        {"\"\\u{_1}\"", "invalid start of unicode escape: `_`", 4},
        {"\"\\u{g}\"", "invalid character in unicode escape: `g`", 4},
        {"b\"\\u{41}\"", "unicode escape in byte string", 2},
        {"b'\\u{41}'", "unicode escape in byte literal", 2},
        {"c\"\\0\"", "null characters in C string literals are not supported", 2},
        {"c\"\\x00\"", "null characters in C string literals are not supported", 2},
        {"c\"\\u{0}\"", "null characters in C string literals are not supported", 2},
        {std::string("cr\"\0\"", 5), "null characters in C string literals are not supported", 3},
        {"\"abc", "unterminated double quote string", 0},
        {"c\"abc\\\"", "unterminated double quote C string", 1},
        {"r#\"abc\"", "unterminated raw string", 0},
        {"r#\"abc\"##", "unexpected text after the literal", 8},
        {"r#x\"", "found invalid character; only `#` is allowed in raw string delimitation: x", 2},
        {"r\"a\rb\"", "bare CR not allowed in raw string", 3},
        {"\"a\rb\"", "bare CR not allowed in string, use \\r instead", 2},
        // Rejected bytes after a run of plain ones, at their own offsets.
        {std::string("c\"ab\0\"", 6), "null characters in C string literals are not supported", 4},
        {"b\"ab\xC3\xA9\"", "non-ASCII character in byte string literal", 4},
        {"\"abc\rd\"", "bare CR not allowed in string, use \\r instead", 4},
        {"br\"\xC3\xA9\"", "non-ASCII character in raw byte string literal", 3},
        {"''", "empty character literal", 0},
        {"'ab'", "character literal may only contain one codepoint", 1},
        {"'\t'", "character constant must be escaped: `\\t`", 1},
        {"'\n'", "character constant must be escaped: `\\n`", 1},
        {"'\\\n'", "unknown character escape: `\\n`", 1},
        {"b'\xC3\xA9'", "non-ASCII character in byte literal", 2},
        {"b'ab'", "character literal may only contain one codepoint", 2},
        {"'a", "unterminated character literal", 0},
        {"0x", "no valid digits found for number", 0},
        {"0b_", "no valid digits found for number", 0},
        {"0b2", "invalid digit for a base 2 literal", 2},
        {"0o18", "invalid digit for a base 8 literal", 3},
        {"1e+", "expected at least one digit in exponent", 1},
        {"1.0E_", "expected at least one digit in exponent", 3},
        {"0b1.0", "binary float literal is not supported", 0},
        {"0o1e5", "octal float literal is not supported", 0},
        {"\"a\"_", "underscore literal suffix is not allowed", 3},
        {"1.foo", "unexpected text after the literal", 1},
        {"", "expected a literal", 0},
        {"x", "expected a literal", 0},
        {"-\"a\"", "only a number literal can be negative", 0},
        {"\"\xFF\"", "invalid UTF-8 in literal", 1},
        {"r" + std::string(256, '#') + "\"x\"" + std::string(256, '#'),
         "too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols", 0},
    };
    for (const ProblemCase& c : cases) {
        // A fresh problem for each row keeps the message and offset of an earlier row from
        // satisfying this one.
        LiteralProblem problem;
        EXPECT_FALSE(testing::decoded(c.text, &problem).has_value()) << "text: " << c.text;
        EXPECT_EQ(problem.message, c.message) << "text: " << c.text;
        EXPECT_EQ(problem.offset, c.offset) << "text: " << c.text;
    }
    // The largest accepted number of `#` symbols; the last row of the table has one more and is
    // refused.
    std::string max_hashes = "r" + std::string(255, '#') + "\"x\"" + std::string(255, '#');
    EXPECT_EQ(testing::string_value(max_hashes), "x");
}

TEST(LiteralTest, ScanStopsWhereRustcDoes) {
    struct ScanCase {
        const char* source;
        std::size_t length;
    };
    // `length` is the number of bytes that belong to the literal at the start of `source`; what
    // follows is left unread. A dot joins the number in `2.` but not in `1.foo` or `1..2`, where a
    // name or a second dot follows. In `0.1.2` the scan ends after `0.1`, and in `7u8.0` the
    // suffix has already closed the number. Suffixes count, so `1e5x+` gives 4.
    const ScanCase cases[] = {
        {"1.foo", 1},    {"1..2", 1},       {"0.1.2", 3},     {"2.", 2},      {"2.x", 1},
        {"2._", 1},      {"1e5x+", 4},      {"1.5e3f32.", 8}, {"0xffu8 ", 6}, {"\"a\" b", 3},
        {"\"a\"b c", 4}, {"r#\"a\"# b", 6}, {"'a' b", 3},     {"b'a'.", 4},   {"1'a", 1},
        {"0x1.foo", 3},  {"1.0.0", 3},      {"12.", 3},       {"7u8.0", 3},
    };
    for (const ScanCase& c : cases) {
        LiteralProblem problem;
        EXPECT_EQ(scan_literal(c.source, &problem), c.length)
            << "source: " << c.source << ": " << problem.message;
    }
}

TEST(LiteralTest, StringLiteralTokens) {
    struct TokenCase {
        TokenTree tree{};
        bool is_string;
        std::optional<std::string> value;
    };
    // Byte and C strings do not count as string literals here. The identifier `r` and the quote as
    // punctuation check that the kind of the tree matters and not only how its text begins.
    const TokenCase cases[] = {
        {TokenTree::make_literal("\"a\\tb\"", 0), true, "a\tb"},
        {TokenTree::make_literal("r\"a\\tb\"", 0), true, "a\\tb"},
        {TokenTree::make_literal("r#\"a\"#", 0), true, "a"},
        {TokenTree::make_literal("\"a\"suffix", 0), true, "a"},
        {TokenTree::make_literal("b\"a\"", 0), false, std::nullopt},
        {TokenTree::make_literal("br\"a\"", 0), false, std::nullopt},
        {TokenTree::make_literal("c\"a\"", 0), false, std::nullopt},
        {TokenTree::make_literal("'a'", 0), false, std::nullopt},
        {TokenTree::make_literal("1", 0), false, std::nullopt},
        {TokenTree::make_ident("r", 0), false, std::nullopt},
        {TokenTree::make_punct('"', Spacing::Alone, 0), false, std::nullopt},
        // Malformed text stays a string literal by its form but has no value.
        {TokenTree::make_literal("\"\\q\"", 0), true, std::nullopt},
    };
    for (const TokenCase& c : cases) {
        EXPECT_EQ(is_string_literal(c.tree), c.is_string) << "token: " << to_string(c.tree);
        EXPECT_EQ(testing::string_value(c.tree), c.value) << "token: " << to_string(c.tree);
    }
}

TEST(LiteralTest, ParseIndexAcceptsOnlyCanonicalDecimal) {
    struct IndexCase {
        const char* text;
        std::optional<std::uint32_t> index;
    };
    // 4294967295 is the largest value that fits 32 bits; the next number has to be refused rather
    // than wrap around to 0. Leading zeros, underscores, suffixes and signs are refused as well,
    // so an index has exactly one spelling.
    const IndexCase cases[] = {
        {"0", 0u},
        {"42", 42u},
        {"4294967295", 4294967295u},
        {"4294967296", std::nullopt},
        {"0u8", std::nullopt},
        {"1_0", std::nullopt},
        {"0x1", std::nullopt},
        {"01", std::nullopt},
        {"00", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"1.0", std::nullopt},
        {"99999999999", std::nullopt},
        {"1 ", std::nullopt},
        {"1e1", std::nullopt},
    };
    for (const IndexCase& c : cases) {
        std::uint32_t index = 0;
        const bool parsed = parse_index(c.text, index);
        // Joins the returned flag and the output parameter into one optional, so a single
        // comparison covers both. What `index` holds after a refusal is not looked at.
        EXPECT_EQ(parsed ? std::optional<std::uint32_t>(index) : std::nullopt, c.index) << "text: " << c.text;
    }
}

TEST(LiteralTest, IntegerForms) {
    struct IntegerCase {
        const char* text;
        bool integer;
        NumberBase base;
        const char* digits;
        const char* suffix;
        std::optional<std::uint64_t> value;
    };
    // `f32` turns a decimal number into a float, so `1f32` is no integer here, but `0b1f32` is
    // still one with a suffix. 18446744073709551616 is one more than 64 bits can hold: it stays an
    // integer with all its digits but has no value. `-5` likewise keeps its digits and has no
    // unsigned value.
    const IntegerCase cases[] = {
        {"0xFF_FFu8", true, NumberBase::Hexadecimal, "FFFF", "u8", 65535u},
        {"0o777", true, NumberBase::Octal, "777", "", 511u},
        {"0b1010_1010", true, NumberBase::Binary, "10101010", "", 170u},
        {"1_000i64", true, NumberBase::Decimal, "1000", "i64", 1000u},
        {"0b1f32", true, NumberBase::Binary, "1", "f32", 1u},
        {"18446744073709551615", true, NumberBase::Decimal, "18446744073709551615", "",
         18446744073709551615u},
        {"18446744073709551616", true, NumberBase::Decimal, "18446744073709551616", "", std::nullopt},
        {"0xFFFFFFFFFFFFFFFFF", true, NumberBase::Hexadecimal, "FFFFFFFFFFFFFFFFF", "", std::nullopt},
        {"-5", true, NumberBase::Decimal, "5", "", std::nullopt},
        // Float literal expressions and other tokens are not integers.
        {"1f32", false, NumberBase::Decimal, "", "", std::nullopt},
        {"1.0", false, NumberBase::Decimal, "", "", std::nullopt},
        {"\"1\"", false, NumberBase::Decimal, "", "", std::nullopt},
    };
    for (const IntegerCase& c : cases) {
        std::optional<DecodedLiteral> integer = testing::integer_literal(c.text);
        EXPECT_EQ(integer.has_value(), c.integer) << "text: " << c.text;
        // For rows that are not integers the base, digits and suffix columns are only fillers and
        // are not compared.
        if (integer) {
            EXPECT_EQ(integer->base, c.base) << "text: " << c.text;
            EXPECT_EQ(integer->value, c.digits) << "text: " << c.text;
            EXPECT_EQ(integer->suffix, c.suffix) << "text: " << c.text;
        }
        EXPECT_EQ(integer_value(c.text), c.value) << "text: " << c.text;
    }
}

TEST(LiteralTest, FloatLiteralExpressions) {
    struct FloatCase {
        const char* text;
        bool is_float;
    };
    // In `0x1f32` the letter `f` and the digits after it belong to the hexadecimal number, and in
    // `0b1f32` the base prefix keeps the number an integer despite the suffix. An unknown suffix
    // does not change the form, so `0.1x` is still a float.
    const FloatCase cases[] = {
        {"1.0", true},           {"0.1", true},     {"2.", true},       {"1e10", true}, {"1.5E-3f64", true},
        {"1_0.5e+3_0f32", true}, {"1f32", true},    {"7f64", true},     {"0.1x", true}, {"1u8", false},
        {"0x1f32", false},       {"0b1f32", false}, {"\"1.0\"", false},
    };
    for (const FloatCase& c : cases) {
        EXPECT_EQ(is_float_literal_text(c.text), c.is_float) << "text: " << c.text;
    }
}

TEST(LiteralTest, MakeStringLiteralText) {
    struct MakeCase {
        std::string value;
        std::string text;
    };
    const MakeCase cases[] = {
        {"plain {x}", "\"plain {x}\""},
        {"it's \"q\"", "\"it's \\\"q\\\"\""},
        {"a\\b", "\"a\\\\b\""},
        {"\n\r\t", "\"\\n\\r\\t\""},
        {std::string("\0", 1), "\"\\0\""},
        {"\x01\x1B\x7F", "\"\\u{1}\\u{1b}\\u{7f}\""},
        // The text rustc 1.95's `Literal::string` gives for the same value.
        {std::string("a\x01\x1b\x7f", 4) + utf8(0x85) + utf8(0xA0) + utf8(0xAD) + "e" + utf8(0x301) +
             std::string("'\"\\\0\t\r\n{}", 9),
         "\"a\\u{1}\\u{1b}\\u{7f}\\u{85}\\u{a0}\\u{ad}e\\u{301}'\\\"\\\\\\0\\t\\r\\n{}\""},
        {utf8(0x2764) + utf8(0xFE0F) + utf8(0x200B) + utf8(0x10FFFF),
         "\"" + utf8(0x2764) + "\\u{fe0f}\\u{200b}\\u{10ffff}\""},
        {"caf\xC3\xA9 " + utf8(0x1F600), "\"caf\xC3\xA9 " + utf8(0x1F600) + "\""},
    };
    for (const MakeCase& c : cases) {
        EXPECT_EQ(make_string_literal(c.value), c.text) << "value: " << c.value;
    }
    // The value has to be valid UTF-8; anything else raises an exception instead of giving a
    // literal.
    EXPECT_THROW(make_string_literal("\xFF"), InternalError);
}

// The derive reads only string, integer and float literals, with readers of
// its own; on every text they must answer as the full scanner does.
void expect_same_answers(const std::string& text) {
    DecodedLiteral full;
    const bool decoded = decode_literal(text, full);
    // Each flag begins with `decoded`, so the fields of `full` count only when decoding succeeded.
    const bool decimal = decoded && full.base == NumberBase::Decimal;
    const bool float_suffix = decoded && (full.suffix == "f32" || full.suffix == "f64");
    const bool is_string = decoded && (full.kind == LiteralKind::Str || full.kind == LiteralKind::RawStr);
    // The scanner sorts by form, so `1f32` comes back as an integer with a suffix. The readers
    // sort by meaning, so a decimal number with `f32` or `f64` moves from the integers to the
    // floats: `1f32` must be refused by `parse_integer` and accepted by `is_float_literal_text`,
    // while `0b1f32` goes the other way.
    const bool is_integer = decoded && full.kind == LiteralKind::Integer && !(decimal && float_suffix);
    const bool is_float = decoded && (full.kind == LiteralKind::Float ||
                                      (full.kind == LiteralKind::Integer && decimal && float_suffix));

    TextBuffer value;
    // Acceptance is compared first and fatally, because comparing values makes sense only when
    // both sides took the text.
    ASSERT_EQ(string_literal_value(text, value), is_string) << "text: " << text;
    if (is_string) {
        EXPECT_EQ(value, full.value) << "text: " << text;
    }
    DecodedLiteral integer;
    ASSERT_EQ(parse_integer(text, integer), is_integer) << "text: " << text;
    if (is_integer) {
        EXPECT_EQ(integer.value, full.value) << "text: " << text;
        EXPECT_EQ(integer.suffix, full.suffix) << "text: " << text;
        EXPECT_EQ(integer.base, full.base) << "text: " << text;
        EXPECT_EQ(integer.negative, full.negative) << "text: " << text;
    }
    EXPECT_EQ(is_float_literal_text(text), is_float) << "text: " << text;
}

TEST(LiteralTest, TheDerivesReadersAgreeWithTheFullScanner) {
    // Texts built from the pieces where the rules turn: string bodies between
    // their quotes (or left open), numbers after their prefixes.
    const char* string_starts[] = {"\"", "r\"", "r#\"", "r##\""};
    // Runs parallel to `string_starts`: the entry at the same index closes the string opened
    // there, so `r#"` at index 2 pairs with `"#`. The plain quote appears twice because both `"`
    // and `r"` end with it. A new start needs its end at the same place.
    const char* string_ends[] = {"\"", "\"", "\"#", "\"##"};
    // The elements are `std::string` because of the NUL piece, which would be an empty text as a C
    // string. Several pieces are valid only in some kinds of string: `\q` is an error in a plain
    // string but ordinary text in a raw one.
    const std::string string_pieces[] = {
        "a",
        "\xC3\xA9",
        "\xFF",
        "\"",
        "#",
        "'",
        " ",
        "\t",
        "\n",
        "\r",
        "\r\n",
        std::string(1, '\0'),
        "\\",
        "\\n",
        "\\'",
        "\\q",
        "\\\n",
        "\\\r\n",
        "\\x7F",
        "\\x80",
        "\\x4",
        "\\xG1",
        "\\u{41}",
        "\\u{}",
        "\\u{_1}",
        "\\u{1_F}",
        "\\u{D800}",
        "\\u{10FFFF}",
        "\\u{110000}",
        "\\u{1234567}",
        "\\u{0000041}",
        "\\u{g}",
        "\\u41",
        "\\u{12",
    };
    // The empty entry is listed twice so that strings without a suffix come up more often, two
    // times in eight. The quote and the space are not suffixes but stray text after the literal.
    const char* suffixes[] = {"", "", "s", "_", "_x", "\xC3\xA9", "\"", " "};
    const char* number_starts[] = {"", "-", "0x", "0b", "0o", "-0x", "0"};
    // Single characters and whole suffixes are mixed because their meaning depends on what
    // precedes them: `e` starts an exponent after `1` but is a digit after `0x`.
    const char* number_pieces[] = {"0", "1", "7", "8", "9",  "F",   "f",   "g", "_",        ".", "..",
                                   "e", "E", "+", "-", "u8", "f32", "f64", "x", "\xC3\xA9", " "};
    // The fixed seed makes a failing text come up again on the next run.
    std::mt19937 random(11);
    for (int n = 0; n < 40000; ++n) {
        const std::size_t kind = random() % std::size(string_starts);
        std::string text = string_starts[kind];
        // The count, 0 to 4, is drawn once in the initializer; each pass then draws one piece. A
        // count of zero leaves an empty body.
        for (int k = static_cast<int>(random() % 5); k > 0; --k) {
            text += string_pieces[random() % std::size(string_pieces)];
        }
        // About one string in eight gets no closing delimiter, to cover unterminated text. A quote
        // among the pieces or suffixes may still close it.
        if (random() % 8 != 0) {
            text += string_ends[kind];
        }
        text += suffixes[random() % std::size(suffixes)];
        expect_same_answers(text);
    }
    for (int n = 0; n < 20000; ++n) {
        // With the empty start and no pieces the text is empty, so the readers also have to agree
        // on that.
        std::string text = number_starts[random() % std::size(number_starts)];
        for (int k = static_cast<int>(random() % 6); k > 0; --k) {
            text += number_pieces[random() % std::size(number_pieces)];
        }
        expect_same_answers(text);
    }
    // The two sides of the limit on `#` symbols, which the random texts are too short to reach.
    for (std::size_t hashes : {255, 256}) {
        expect_same_answers("r" + std::string(hashes, '#') + "\"x\"" + std::string(hashes, '#'));
    }
}

// Takes a value to literal text and back. It checks that nothing is lost on the way, not which
// escapes are chosen; `MakeStringLiteralText` pins those.
void expect_round_trip(const std::string& value) {
    std::string text = str(make_string_literal(value));
    EXPECT_EQ(testing::string_value(text), value) << "literal: " << text;
}

TEST(LiteralTest, MakeStringLiteralRoundTrips) {
    // Covers all code points with one-byte and two-byte encodings. Each stands on both sides of an
    // `x`, so it is tried right after the opening quote, before other text and right before the
    // closing quote.
    for (std::uint32_t cp = 0; cp < 0x800; ++cp) {
        expect_round_trip(utf8(cp) + "x" + utf8(cp));
    }
    // The remaining range is only sampled, in steps of 97, to keep the test short.
    for (std::uint32_t cp = 0x800; cp <= 0x10FFFF; cp += 97) {
        // Surrogates have no valid UTF-8 form, and `make_string_literal` accepts only valid UTF-8.
        if (cp < 0xD800 || cp > 0xDFFF) {
            expect_round_trip(utf8(cp));
        }
    }
    std::mt19937 random(7);
    // Characters likely to need an escape or to be mistaken for part of one, such as the braces.
    // The 13 in the draw below is the length of this array and has to change with it.
    const std::uint32_t interesting[] = {0,   '\\', '"',  '\'', '\n',   '\r',  '\t',
                                         '{', '}',  0x7F, 0x85, 0x2028, 0xFEFF};
    for (int n = 0; n < 2000; ++n) {
        std::string value;
        int length = static_cast<int>(random() % 12);
        for (int k = 0; k < length; ++k) {
            // About half of the characters come from the list, the rest from the whole code space.
            // The remainder by 0x110000 is at most 0x10FFFF, the last code point.
            std::uint32_t cp = random() % 2 == 0 ? interesting[random() % 13] : random() % 0x110000;
            if (cp >= 0xD800 && cp <= 0xDFFF) {
                // A surrogate is replaced rather than skipped, so the value keeps the number of
                // characters drawn for it.
                cp = 'x';
            }
            value += utf8(cp);
        }
        expect_round_trip(value);
    }
}

}  // namespace
}  // namespace brevane
