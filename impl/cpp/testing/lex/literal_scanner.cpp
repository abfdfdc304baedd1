/*
 * Reads one Rust literal, either to find where it ends or to decode its value. scan_literal and
 * decode_literal both drive a Reader, which picks the kind from the first characters, finds the
 * extent, checks the body against that kind's rules and finishes in read_suffix. Decoded bytes go
 * through a Sink that drops them when there is no destination, so both entry points run the same
 * body checks. The first failure is stored in problem and travels up as false. For numbers the
 * sink gets nothing, and decode_literal builds the value from the text afterwards.
 */
#include "lex/literal_scanner.h"

#include <cstdint>
#include <string>
#include <utility>

#include "tokens/always_inline.h"
#include "tokens/chars.h"

namespace brevane {

namespace {

// What a quoted literal kind admits; `what` names the kind in messages.
struct QuoteRules {
    bool ascii_only;
    bool unicode_escape;
    // Lets `\x80` to `\xff` through; without it a hex escape stops at `\x7f`.
    bool any_hex_byte;
    bool forbid_nul;
    // Whether a backslash before a line break drops the break and the whitespace after it.
    bool continuation;
    const char* what;
};

// Raw strings use the rules of their quoted counterpart; as they have no escapes, ascii_only,
// forbid_nul and what are the fields that matter for them.
constexpr QuoteRules str_rules{false, true, false, false, true, "string"};
constexpr QuoteRules byte_str_rules{true, false, true, false, true, "byte string"};
constexpr QuoteRules c_str_rules{false, true, true, true, true, "C string"};
constexpr QuoteRules char_rules{false, true, false, false, false, "character literal"};
constexpr QuoteRules byte_rules{true, false, true, false, false, "byte literal"};

constexpr const char* nul_message = "null characters in C string literals are not supported";

bool is_digit(int c) {
    return c >= '0' && c <= '9';
}

// How a character appears in a message: escaped when it would not show.
std::string describe(std::string_view text, std::size_t at) {
    if (at >= text.size()) {
        return "end of input";
    }
    auto c = static_cast<unsigned char>(text[at]);
    for (const SimpleEscape& escape : simple_escapes) {
        if (escape.value == static_cast<char>(c) && c != '\'' && c != '"') {
            return std::string("\\") + escape.letter;
        }
    }
    if (c < 0x20 || c == 0x7F) {
        TextBuffer out;
        append_unicode_escape(out, c);
        return std::string(out.view());
    }
    return std::string(text.substr(at, utf8_sequence_length(c)));
}

// Collects a decoded value; without a destination it only validates.
class Sink {
 public:
    // Null is the validating mode. The limits are checked in Reader before a put, so they are the
    // same in both modes.
    explicit Sink(TextBuffer* out) : out_(out) {}
    void put(char c) {
        if (out_ != nullptr) {
            out_->push_back(c);
        }
    }
    void put(std::string_view text) {
        if (out_ != nullptr) {
            out_->append(text);
        }
    }
    void put_code_point(std::uint32_t cp) {
        if (out_ != nullptr) {
            append_utf8(*out_, cp);
        }
    }

 private:
    TextBuffer* out_;
};

// Reads one literal from the start of its text, following rustc's lexer for
// where it ends and the Reference for what its body may contain.
class Reader {
 public:
    Reader(std::string_view text, TextBuffer* value) : text_(text), sink_(value) {}

    bool read();

    LiteralProblem problem;
    LiteralKind kind = LiteralKind::Str;
    NumberBase base = NumberBase::Decimal;
    // Set by read_suffix, as is end, so both are meaningful after a successful read. They are
    // equal when there is no suffix.
    std::size_t suffix_start = 0;
    std::size_t end = 0;

 private:
    int at(std::size_t i) const { return i < text_.size() ? static_cast<unsigned char>(text_[i]) : -1; }
    bool fail(std::size_t offset, TextView message) {
        problem.message.assign(message.data(), message.size());
        problem.offset = offset;
        return false;
    }
    // A message of several pieces, joined only here.
    bool fail(std::size_t offset, std::initializer_list<TextView> pieces) {
        // The pieces are views. Temporaries such as the string from describe live until the end of
        // the calling expression, which is long enough for concat.
        return fail(offset, concat(pieces));
    }
    bool read_quoted(std::size_t open, const QuoteRules& rules, LiteralKind quoted_kind);
    bool read_raw(std::size_t r, const QuoteRules& rules, LiteralKind raw_kind);
    bool read_quote_char(std::size_t open, const QuoteRules& rules, LiteralKind char_kind);
    std::size_t quote_char_close(std::size_t first) const;
    bool read_body_char(std::size_t i, const QuoteRules& rules, bool raw);
    bool eat_digits(std::size_t& i, bool hex) const;
    bool read_integer_part(std::size_t& i, const char*& base_name);
    bool read_number();
    bool check_base_digits(std::size_t from, std::size_t to);
    bool read_escape(std::size_t& i, std::size_t limit, const QuoteRules& rules);
    bool read_hex_escape(std::size_t& i, std::size_t limit, const QuoteRules& rules);
    bool read_unicode_escape(std::size_t& i, std::size_t limit, const QuoteRules& rules);
    // Whether the `\u{...}` escape at `i`, of `digits` hex digits, names a
    // character the literal may hold; reports why not.
    bool check_code_point(std::size_t i, std::uint32_t value, std::size_t digits, const QuoteRules& rules);
    bool read_suffix(std::size_t at);

    std::string_view text_;
    Sink sink_;
};

// Expects no leading `-`; decode_literal strips it. A raw prefix needs two characters of
// lookahead: `br"` and `br#` are raw, while `bra` is no literal.
bool Reader::read() {
    int c = at(0);
    int next = at(1);
    bool raw_next = next == 'r' && (at(2) == '"' || at(2) == '#');
    if (c == '"') {
        return read_quoted(0, str_rules, LiteralKind::Str);
    }
    if (c == '\'') {
        return read_quote_char(0, char_rules, LiteralKind::Char);
    }
    if (is_digit(c)) {
        return read_number();
    }
    if (c == 'r' && (next == '"' || next == '#')) {
        return read_raw(0, str_rules, LiteralKind::RawStr);
    }
    if (c == 'b' && next == '\'') {
        return read_quote_char(1, byte_rules, LiteralKind::Byte);
    }
    if (c == 'b' && next == '"') {
        return read_quoted(1, byte_str_rules, LiteralKind::ByteStr);
    }
    if (c == 'b' && raw_next) {
        return read_raw(1, byte_str_rules, LiteralKind::RawByteStr);
    }
    if (c == 'c' && next == '"') {
        return read_quoted(1, c_str_rules, LiteralKind::CStr);
    }
    if (c == 'c' && raw_next) {
        return read_raw(1, c_str_rules, LiteralKind::RawCStr);
    }
    return fail(0, "expected a literal");
}

// The last step of each kind: an identifier that follows directly is the suffix, whether or not it
// makes sense for the kind. For `1u8`, from is 1 and end becomes 3. A lone `_` is refused.
bool Reader::read_suffix(std::size_t from) {
    std::size_t length = identifier_length(text_.substr(from));
    if (length == 1 && text_[from] == '_') {
        return fail(from, "underscore literal suffix is not allowed");
    }
    suffix_start = from;
    end = from + length;
    return true;
}

// ASCII that no rule of any string kind rejects or rewrites (not a backslash,
// CR or NUL).
BREVANE_ALWAYS_INLINE bool is_plain_body_char(char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte != 0 && byte < 0x80 && c != '\\' && c != '\r';
}

// One unescaped byte of a string body; a CR counts only before an LF.
bool Reader::read_body_char(std::size_t i, const QuoteRules& rules, bool raw) {
    int c = at(i);
    // The kind's name is joined only for an error: this runs once per byte.
    const char* raw_prefix = raw ? "raw " : "";
    // The hint to write `\r` is left out for raw strings, where an escape would not be decoded.
    if (c == '\r' && at(i + 1) != '\n') {
        return fail(i, {"bare CR not allowed in ", raw_prefix, rules.what, raw ? "" : ", use \\r instead"});
    }
    if (c >= 0x80 && rules.ascii_only) {
        return fail(i, {"non-ASCII character in ", raw_prefix, rules.what, " literal"});
    }
    if (c == 0 && rules.forbid_nul) {
        return fail(i, nul_message);
    }
    // The CR of a CRLF is skipped here and its LF is put by the next call, so the value holds LF
    // alone.
    if (c != '\r') {
        sink_.put(static_cast<char>(c));
    }
    return true;
}

bool Reader::read_quoted(std::size_t open, const QuoteRules& rules, LiteralKind quoted_kind) {
    // The extent first, as rustc does: an unterminated string is reported as
    // such even when it also holds a bad escape.
    std::size_t close = open + 1;
    while (close < text_.size() && text_[close] != '"') {
        // A backslash takes the next byte with it, so `\"` does not close the string. That can
        // step past the end: in the 3 bytes `"a\` close goes 1, 2, 4, hence the `>=` below.
        close += text_[close] == '\\' ? 2 : 1;
    }
    if (close >= text_.size()) {
        return fail(open, {"unterminated double quote ", rules.what});
    }
    std::size_t i = open + 1;
    while (i < close) {
        // A run of ASCII other than backslash, CR and NUL passes every rule
        // and stands for itself: nearly all of a message, copied at once.
        std::size_t run = i;
        while (run < close && is_plain_body_char(text_[run])) {
            ++run;
        }
        if (run > i) {
            sink_.put(text_.substr(i, run - i));
            i = run;
            continue;
        }
        int c = at(i);
        if (c == '\\') {
            if (!read_escape(i, close, rules)) {
                return false;
            }
            continue;
        }
        if (!read_body_char(i, rules, false)) {
            return false;
        }
        ++i;
    }
    kind = quoted_kind;
    return read_suffix(close + 1);
}

// r is the index of the letter `r`: for `br##"` it is 1, the quote is found at i = 4, and hashes
// is 4 - 1 - 1 = 2.
bool Reader::read_raw(std::size_t r, const QuoteRules& rules, LiteralKind raw_kind) {
    std::size_t i = r + 1;
    while (at(i) == '#') {
        ++i;
    }
    std::size_t hashes = i - r - 1;
    if (hashes > 255) {
        return fail(r, "too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols");
    }
    if (at(i) != '"') {
        if (at(i) < 0) {
            return fail(r, "unterminated raw string");
        }
        return fail(i, {"found invalid character; only `#` is allowed in raw string delimitation: ",
                        describe(text_, i)});
    }
    std::size_t body = i + 1;
    std::size_t close = body;
    // A quote with too few `#` after it belongs to the body, and the increment moves the search
    // past it.
    for (;; ++close) {
        close = text_.find('"', close);
        if (close == std::string_view::npos) {
            return fail(r, "unterminated raw string");
        }
        // Without the room test, substr would return a shortened run of `#` that passes: `r##"a"#`
        // would count as closed with one `#` of two.
        bool room = close + hashes < text_.size();
        if (room && text_.substr(close + 1, hashes).find_first_not_of('#') == std::string_view::npos) {
            break;
        }
    }
    for (std::size_t k = body; k < close; ++k) {
        if (!read_body_char(k, rules, true)) {
            return false;
        }
    }
    kind = raw_kind;
    return read_suffix(close + 1 + hashes);
}

// Where rustc's lexer ends a quoted character: at the closing quote; npos
// when unterminated at a newline, a `/` (likely a comment) or the end.
std::size_t Reader::quote_char_close(std::size_t first) const {
    int c0 = at(first);
    std::size_t length = c0 < 0 ? 0 : utf8_sequence_length(static_cast<unsigned char>(c0));
    // One character followed by a quote wins over the stops below; this is how `'/'` and a raw
    // newline between quotes get a closing position instead of npos. A backslash is excluded, or
    // `'\''` would end at its escaped quote.
    if (c0 >= 0 && c0 != '\\' && at(first + length) == '\'') {
        return first + length;
    }
    for (std::size_t close = first;;) {
        int c = at(close);
        if (c < 0 || c == '/' || (c == '\n' && at(close + 1) != '\'')) {
            return std::string_view::npos;
        }
        if (c == '\'') {
            return close;
        }
        close += c == '\\' ? 2 : 1;
    }
}

bool Reader::read_quote_char(std::size_t open, const QuoteRules& rules, LiteralKind char_kind) {
    bool byte = char_kind == LiteralKind::Byte;
    std::size_t first = open + 1;
    std::size_t close = quote_char_close(first);
    if (close == std::string_view::npos) {
        return fail(open, byte ? "unterminated byte constant" : "unterminated character literal");
    }
    if (close == first) {
        return fail(open, byte ? "empty byte literal" : "empty character literal");
    }
    std::size_t i = first;
    if (at(i) == '\\') {
        if (!read_escape(i, close, rules)) {
            return false;
        }
    } else {
        int c = at(i);
        // A closing quote has been found by now, so a raw newline or tab gets this message and not
        // the unterminated one. The quote case comes from `'''`.
        if (c == '\n' || c == '\r' || c == '\t' || c == '\'') {
            return fail(
                i, {byte ? "byte" : "character", " constant must be escaped: `", describe(text_, i), "`"});
        }
        if (c >= 0x80 && byte) {
            return fail(i, "non-ASCII character in byte literal");
        }
        std::size_t length = utf8_sequence_length(static_cast<unsigned char>(c));
        sink_.put(text_.substr(i, length));
        i += length;
    }
    // One character or one escape must fill the gap up to the closing quote: for `'ab'` i is 2 but
    // close is 3.
    if (i != close) {
        return fail(first, "character literal may only contain one codepoint");
    }
    kind = char_kind;
    return read_suffix(close + 1);
}

// Decodes the escape whose backslash is at i. On success i is just past the escape; on failure it
// is unchanged. limit is the position of the closing quote, and an escape cut off by it is an
// error.
bool Reader::read_escape(std::size_t& i, std::size_t limit, const QuoteRules& rules) {
    int e = i + 1 < limit ? at(i + 1) : -1;
    bool newline = e == '\n' || (e == '\r' && i + 2 < limit && at(i + 2) == '\n');
    if (newline && rules.continuation) {
        // A line continuation drops the line break and the next line's
        // leading whitespace.
        i += 2;
        // For a CRLF the two bytes skipped above are the backslash and the CR, so the LF is
        // dropped by this loop. It runs over further line breaks too, so blank lines vanish as
        // well.
        while (i < limit && (at(i) == ' ' || at(i) == '\t' || at(i) == '\n' || at(i) == '\r')) {
            ++i;
        }
        return true;
    }
    for (const SimpleEscape& escape : simple_escapes) {
        if (e == escape.letter) {
            if (escape.value == '\0' && rules.forbid_nul) {
                return fail(i, nul_message);
            }
            sink_.put(escape.value);
            i += 2;
            return true;
        }
    }
    if (e == 'x') {
        return read_hex_escape(i, limit, rules);
    }
    if (e == 'u') {
        return read_unicode_escape(i, limit, rules);
    }
    if (e < 0) {
        return fail(i, "unterminated escape");
    }
    return fail(i, {"unknown character escape: `", describe(text_, i + 1), "`"});
}

// Takes exactly two digits: `\x41` gives 4 * 16 + 1 = 65, while `\x4` right before the closing
// quote is too short.
bool Reader::read_hex_escape(std::size_t& i, std::size_t limit, const QuoteRules& rules) {
    unsigned value = 0;
    for (std::size_t k = i + 2; k < i + 4; ++k) {
        if (k >= limit) {
            return fail(i, "numeric character escape is too short");
        }
        int digit = hex_value(at(k));
        if (digit < 0) {
            return fail(k, {"invalid character in numeric character escape: `", describe(text_, k), "`"});
        }
        value = value * 16 + static_cast<unsigned>(digit);
    }
    if (value > 0x7F && !rules.any_hex_byte) {
        return fail(i, "out of range hex escape: must be a character in the range [\\x00-\\x7f]");
    }
    if (value == 0 && rules.forbid_nul) {
        return fail(i, nul_message);
    }
    // Put as one byte, not as a code point: `\xff` in a byte or C string adds the byte FF, not the
    // two UTF-8 bytes of U+00FF.
    sink_.put(static_cast<char>(value));
    i += 4;
    return true;
}

bool Reader::read_unicode_escape(std::size_t& i, std::size_t limit, const QuoteRules& rules) {
    if (!rules.unicode_escape) {
        return fail(i, {"unicode escape in ", rules.what});
    }
    std::size_t k = i + 2;
    if (k >= limit || at(k) != '{') {
        return fail(i, "incorrect unicode escape sequence: expected `\\u{...}`");
    }
    ++k;
    if (k < limit && at(k) == '}') {
        return fail(i, "empty unicode escape");
    }
    if (k < limit && at(k) == '_') {
        return fail(k, "invalid start of unicode escape: `_`");
    }
    std::uint32_t value = 0;
    std::size_t digits = 0;
    for (; k < limit && at(k) != '}'; ++k) {
        int digit = hex_value(at(k));
        if (at(k) == '_') {
            continue;
        }
        if (digit < 0) {
            return fail(k, {"invalid character in unicode escape: `", describe(text_, k), "`"});
        }
        // Digits past the sixth are counted but not added, so value stays at or below 0xFFFFFF and
        // cannot overflow; check_code_point then refuses the count.
        if (++digits <= 6) {
            value = value * 16 + static_cast<std::uint32_t>(digit);
        }
    }
    if (k >= limit) {
        return fail(i, "unterminated unicode escape");
    }
    if (!check_code_point(i, value, digits, rules)) {
        return false;
    }
    sink_.put_code_point(value);
    i = k + 1;
    return true;
}

bool Reader::check_code_point(std::size_t i, std::uint32_t value, std::size_t digits,
                              const QuoteRules& rules) {
    if (digits > 6) {
        return fail(i, "overlong unicode escape: must have at most 6 hex digits");
    }
    if (value >= 0xD800 && value <= 0xDFFF) {
        return fail(i, "invalid unicode character escape: must not be a surrogate");
    }
    if (value > 0x10FFFF) {
        return fail(i, "invalid unicode character escape: must be at most 10FFFF");
    }
    if (value == 0 && rules.forbid_nul) {
        return fail(i, nul_message);
    }
    return true;
}

struct BasePrefix {
    char letter;
    NumberBase base;
    const char* name;
};

// The letters are lowercase, so `0X1F` is read as the number 0 with the suffix `X1F`.
constexpr BasePrefix base_prefixes[] = {
    {'b', NumberBase::Binary, "binary"},
    {'o', NumberBase::Octal, "octal"},
    {'x', NumberBase::Hexadecimal, "hexadecimal"},
};

// Moves i over digits and underscores and tells whether a digit was among them; a lone `_` moves i
// but gives false. Binary and octal numbers take all decimal digits here, and check_base_digits
// refuses the wrong ones later.
bool Reader::eat_digits(std::size_t& i, bool hex) const {
    bool any = false;
    for (int c = at(i); c == '_' || is_digit(c) || (hex && hex_value(c) >= 0); c = at(++i)) {
        any = any || c != '_';
    }
    return any;
}

// The base prefix and the digits before any dot or exponent.
bool Reader::read_integer_part(std::size_t& i, const char*& base_name) {
    for (const BasePrefix& prefix : base_prefixes) {
        if (at(0) == '0' && at(1) == prefix.letter) {
            base = prefix.base;
            base_name = prefix.name;
            i = 2;
            // In hexadecimal `e` and `f` are digits, so `0x1f32` has no suffix and `0x1e5` no
            // exponent. `0x` and `0b_` fail here.
            if (!eat_digits(i, base == NumberBase::Hexadecimal)) {
                return fail(0, "no valid digits found for number");
            }
            return true;
        }
    }
    // The result can be ignored: read gets here with a digit at offset 0.
    eat_digits(i, false);
    return true;
}

bool Reader::read_number() {
    std::size_t i = 0;
    const char* base_name = "";
    if (!read_integer_part(i, base_name)) {
        return false;
    }
    std::size_t digits_end = i;
    bool is_float = false;
    // `1.foo`, `1..2` and `1._x` keep the dot out of the number.
    if (at(i) == '.' && at(i + 1) != '.' && identifier_length(text_.substr(i + 1)) == 0) {
        is_float = true;
        ++i;
        if (is_digit(at(i))) {
            eat_digits(i, false);
        }
    }
    // An `e` here follows digits: `1.e5` is `1` `.` `e5`.
    if (at(i) == 'e' || at(i) == 'E') {
        // The position of the `e` is kept for the error. From here on digits are required, so
        // `1em` is an error and not a number with a suffix.
        std::size_t e = i++;
        is_float = true;
        if (at(i) == '+' || at(i) == '-') {
            ++i;
        }
        if (!eat_digits(i, false)) {
            return fail(e, "expected at least one digit in exponent");
        }
    }
    // `0b1e5` lands here: its digits stop at the `e`, which is then read as an exponent.
    if (is_float && base != NumberBase::Decimal) {
        return fail(0, {base_name, " float literal is not supported"});
    }
    if (!check_base_digits(base == NumberBase::Decimal ? 0 : 2, digits_end)) {
        return false;
    }
    kind = is_float ? LiteralKind::Float : LiteralKind::Integer;
    return read_suffix(i);
}

bool Reader::check_base_digits(std::size_t from, std::size_t to) {
    // The enumerator's value serves as the radix: in `0b12` the digit 2 is not below 2 and is
    // reported at offset 3.
    int limit = static_cast<int>(base);
    for (std::size_t k = from; k < to; ++k) {
        int c = at(k);
        if (c != '_' && hex_value(c) >= limit) {
            return fail(k, {"invalid digit for a base ", std::to_string(limit), " literal"});
        }
    }
    return true;
}

// The number text between a leading `-` and the suffix.
std::string_view number_text(std::string_view text, const DecodedLiteral& literal) {
    // Needs negative and suffix to be set already: `-1_0u8` has 6 bytes, and taking off 1 for the
    // sign and 2 for the suffix leaves `1_0`.
    std::size_t start = literal.negative ? 1 : 0;
    return text.substr(start, text.size() - start - literal.suffix.size());
}

}  // namespace

bool decode_literal(std::string_view text, DecodedLiteral& literal, LiteralProblem* problem) {
    auto report = [&](LiteralProblem found) {
        if (problem != nullptr) {
            *problem = std::move(found);
        }
        return false;
    };
    // Checked before literal is touched. Later failures leave it reset or partly filled, so its
    // contents count after a true result alone.
    std::size_t valid = valid_utf8_length(text);
    if (valid != text.size()) {
        return report({"invalid UTF-8 in literal", valid});
    }
    literal = DecodedLiteral{};
    literal.negative = !text.empty() && text[0] == '-';
    std::size_t start = literal.negative ? 1 : 0;
    Reader reader(text.substr(start), &literal.value);
    if (!reader.read()) {
        // The reader did not see the `-`, so its offset is moved to match the caller's text.
        reader.problem.offset += start;
        return report(std::move(reader.problem));
    }
    bool number = reader.kind == LiteralKind::Integer || reader.kind == LiteralKind::Float;
    if (literal.negative && !number) {
        return report({"only a number literal can be negative", 0});
    }
    // The literal must fill the text. This also makes everything from suffix_start on exactly the
    // suffix, which the lines below rely on.
    if (start + reader.end != text.size()) {
        return report({"unexpected text after the literal", start + reader.end});
    }
    literal.kind = reader.kind;
    literal.base = reader.base;
    literal.suffix = TextBuffer(text.substr(start + reader.suffix_start));
    if (number) {
        std::string_view written = number_text(text, literal);
        literal.value.clear();
        // Passes over a prefix such as `0x`, which base already records. Integers lose their
        // underscores and floats keep them: `0xFF_FF` becomes `FFFF`, while `1_0.5` stays as
        // written.
        std::size_t skip = literal.base == NumberBase::Decimal ? 0 : 2;
        for (char c : written.substr(skip)) {
            if (c != '_' || literal.kind == LiteralKind::Float) {
                literal.value += c;
            }
        }
    }
    return true;
}

// Gives the length including the suffix, or 0 on failure, a length that no literal has. Text after
// the literal is not an error here, unlike in decode_literal.
std::size_t scan_literal(std::string_view source, LiteralProblem* problem) {
    Reader reader(source, nullptr);
    if (!reader.read()) {
        if (problem != nullptr) {
            *problem = std::move(reader.problem);
        }
        return 0;
    }
    // Validates the literal's own bytes and not what follows, so the cost of a call does not grow
    // with the rest of the source.
    std::size_t valid = valid_utf8_length(source.substr(0, reader.end));
    if (valid != reader.end) {
        if (problem != nullptr) {
            *problem = LiteralProblem{"invalid UTF-8 in literal", valid};
        }
        return 0;
    }
    return reader.end;
}

}  // namespace brevane
