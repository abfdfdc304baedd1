// Literal values: what the derive reads out of Rust literal tokens (the
// value of a string, the digits and suffix of an integer, whether a number is
// a float) exactly as the Rust Reference defines them, and the text of a
// string literal it creates. Text is treated as CRLF-normalised source, as
// rustc sees it: a CR directly before an LF counts as part of the line break.
//
// The derive receives its literals from rustc, already lexed, so it reads
// only the kinds it uses and says no more than "not such a literal" about a
// malformed text. The lexer of the tests and tools has the full scanner, with
// rustc's messages (testing/lex/literal_scanner.h); the unit tests hold the
// two to the same answers.
//
// `make_string_literal` is the inverse for normal strings: for every valid
// UTF-8 value v, `string_literal_value(make_string_literal(v)) == v`.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tokens/text_buffer.h"
#include "tokens/text_view.h"
#include "tokens/token.h"

namespace brevane {

enum class LiteralKind : std::uint8_t {
    Str,
    RawStr,
    ByteStr,
    RawByteStr,
    CStr,
    RawCStr,
    Char,
    Byte,
    Integer,
    Float
};

enum class NumberBase : std::uint8_t { Binary = 2, Octal = 8, Decimal = 10, Hexadecimal = 16 };

struct DecodedLiteral {
    LiteralKind kind = LiteralKind::Str;
    // Str, RawStr, Char: the UTF-8 value. ByteStr, RawByteStr, Byte: the
    // bytes. CStr, RawCStr: the bytes before the implicit NUL terminator.
    // Integer: the digits without `_` and base prefix. Float: the number as
    // written, suffix excluded.
    TextBuffer value;
    // The identifier directly after the literal (`u8` in `1u8`), or empty.
    TextBuffer suffix;
    NumberBase base = NumberBase::Decimal;
    // A number written with a leading `-`, as `proc_macro::Literal` allows.
    bool negative = false;
};

// Pieces of the escape rules that the full scanner of the tests shares.
struct SimpleEscape {
    char letter;
    char value;
};
inline constexpr SimpleEscape simple_escapes[] = {
    {'n', '\n'}, {'r', '\r'}, {'t', '\t'}, {'\\', '\\'}, {'0', '\0'}, {'\'', '\''}, {'"', '"'},
};
// The value of a hex digit, or -1.
int hex_value(int c);
// The length of the UTF-8 sequence that `lead` starts (1 for a byte that
// starts none).
std::size_t utf8_sequence_length(unsigned char lead);
// Appends the UTF-8 encoding of the code point `cp`.
void append_utf8(TextBuffer& out, std::uint32_t cp);
// Appends `\u{…}` for `value`, in lowercase hex without leading zeros.
void append_unicode_escape(TextBuffer& out, std::uint32_t value);

// A normal or raw string literal, with or without suffix (rustc rejects a
// suffix only later, where the literal is used). Byte and C strings are not.
bool is_string_literal(const TokenTree& tree);
// The value of a normal or raw string literal (its suffix ignored) into
// `value`; false for any other token or a malformed text.
bool string_literal_value(const TokenTree& tree, TextBuffer& value);
bool string_literal_value(TextView text, TextBuffer& value);

// The source text of a normal, unsuffixed string literal with value `value`
// (UTF-8; anything else is an `InternalError`), escaped as rustc's
// `proc_macro::Literal::string` does: `"`, `\`, `\n`, `\r`, `\t`, `\0` and
// invisible or combining characters (`\u{…}`; the common ranges of rustc's
// set, not all of Unicode's), other characters as they are.
// Doc comments reach a macro with single quotes escaped too (`\'`).
TextBuffer make_string_literal(TextView value);
TextBuffer make_string_literal(TextView value, bool escape_single_quote);

// Whether `text` is an integer literal token, decoded into `out` (its
// `value` the digits without `_` and base prefix: "FF" for `0xF_Fu8`). A
// decimal integer token with suffix `f32` or `f64` (`1f32`) is a float
// literal expression and is rejected here.
bool parse_integer(TextView text, DecodedLiteral& out);

// A tuple index as in `x.0`. Tuple indices are compared with the literal token
// directly, so only the canonical decimal spelling is accepted: `0` or a digit
// sequence without leading zero, no `_`, no base prefix, no suffix, and the
// value must fit 32 bits. `01`, `1_0`, `0x1` and `0u8` are rejected. The
// value goes to `index`.
bool parse_index(TextView text, std::uint32_t& index);

// Whether `text` is a float literal expression: a float token (`1.0`, `2.`,
// `1e10`, `1.5E-3f64`) or a decimal integer token with suffix `f32` or `f64`
// (`1f32`).
bool is_float_literal_text(TextView text);

}  // namespace brevane
