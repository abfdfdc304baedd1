#include "tokens/literal.h"

#include <cstdint>
#include <utility>

#include "tokens/always_inline.h"
#include "tokens/chars.h"
#include "tokens/result.h"

namespace brevane {

namespace {

// Appends the UTF-8 encoding of the code point `cp`.
void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// What a quoted literal kind admits; `what` names the kind in messages.
struct QuoteRules {
    bool ascii_only;
    bool unicode_escape;
    bool any_hex_byte;
    bool forbid_nul;
    bool continuation;
    const char* what;
};

constexpr QuoteRules str_rules{false, true, false, false, true, "string"};
constexpr QuoteRules byte_str_rules{true, false, true, false, true, "byte string"};
constexpr QuoteRules c_str_rules{false, true, true, true, true, "C string"};
constexpr QuoteRules char_rules{false, true, false, false, false, "character literal"};
constexpr QuoteRules byte_rules{true, false, true, false, false, "byte literal"};

struct SimpleEscape {
    char letter;
    char value;
};

constexpr SimpleEscape simple_escapes[] = {
    {'n', '\n'}, {'r', '\r'}, {'t', '\t'}, {'\\', '\\'}, {'0', '\0'}, {'\'', '\''}, {'"', '"'},
};

constexpr const char* nul_message = "null characters in C string literals are not supported";

bool is_digit(int c) {
    return c >= '0' && c <= '9';
}

int hex_value(int c) {
    if (is_digit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::size_t sequence_length(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    if (lead >= 0xE0) {
        return lead <= 0xEF ? 3 : 1;
    }
    return lead >= 0xC2 ? 2 : 1;
}

void append_hex_escape(std::string& out, std::uint32_t value) {
    constexpr char digits[] = "0123456789abcdef";
    out += "\\u{";
    int shift = 20;
    while (shift > 0 && (value >> shift) == 0) {
        shift -= 4;
    }
    for (; shift >= 0; shift -= 4) {
        out += digits[(value >> shift) & 15];
    }
    out += '}';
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
        std::string out;
        append_hex_escape(out, c);
        return out;
    }
    return std::string(text.substr(at, sequence_length(c)));
}

// Collects a decoded value; without a destination it only validates.
class Sink {
 public:
    explicit Sink(std::string* out) : out_(out) {}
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
    std::string* out_;
};

// Reads one literal from the start of its text, following rustc's lexer for
// where it ends and the Reference for what its body may contain.
class Reader {
 public:
    Reader(std::string_view text, std::string* value) : text_(text), sink_(value) {}

    bool read();

    LiteralProblem problem;
    LiteralKind kind = LiteralKind::Str;
    NumberBase base = NumberBase::Decimal;
    std::size_t suffix_start = 0;
    std::size_t end = 0;

 private:
    int at(std::size_t i) const { return i < text_.size() ? static_cast<unsigned char>(text_[i]) : -1; }
    bool fail(std::size_t offset, std::string_view message) {
        problem.message.assign(message.data(), message.size());
        problem.offset = offset;
        return false;
    }
    // A message of several pieces, joined only here.
    bool fail(std::size_t offset, std::initializer_list<std::string_view> pieces) {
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
    if (c == '\r' && at(i + 1) != '\n') {
        return fail(i, {"bare CR not allowed in ", raw_prefix, rules.what, raw ? "" : ", use \\r instead"});
    }
    if (c >= 0x80 && rules.ascii_only) {
        return fail(i, {"non-ASCII character in ", raw_prefix, rules.what, " literal"});
    }
    if (c == 0 && rules.forbid_nul) {
        return fail(i, nul_message);
    }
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
    for (;; ++close) {
        close = text_.find('"', close);
        if (close == std::string_view::npos) {
            return fail(r, "unterminated raw string");
        }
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
    std::size_t length = c0 < 0 ? 0 : sequence_length(static_cast<unsigned char>(c0));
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
        if (c == '\n' || c == '\r' || c == '\t' || c == '\'') {
            return fail(
                i, {byte ? "byte" : "character", " constant must be escaped: `", describe(text_, i), "`"});
        }
        if (c >= 0x80 && byte) {
            return fail(i, "non-ASCII character in byte literal");
        }
        std::size_t length = sequence_length(static_cast<unsigned char>(c));
        sink_.put(text_.substr(i, length));
        i += length;
    }
    if (i != close) {
        return fail(first, "character literal may only contain one codepoint");
    }
    kind = char_kind;
    return read_suffix(close + 1);
}

bool Reader::read_escape(std::size_t& i, std::size_t limit, const QuoteRules& rules) {
    int e = i + 1 < limit ? at(i + 1) : -1;
    bool newline = e == '\n' || (e == '\r' && i + 2 < limit && at(i + 2) == '\n');
    if (newline && rules.continuation) {
        // A line continuation drops the line break and the next line's
        // leading whitespace.
        i += 2;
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

constexpr BasePrefix base_prefixes[] = {
    {'b', NumberBase::Binary, "binary"},
    {'o', NumberBase::Octal, "octal"},
    {'x', NumberBase::Hexadecimal, "hexadecimal"},
};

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
            if (!eat_digits(i, base == NumberBase::Hexadecimal)) {
                return fail(0, "no valid digits found for number");
            }
            return true;
        }
    }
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
        std::size_t e = i++;
        is_float = true;
        if (at(i) == '+' || at(i) == '-') {
            ++i;
        }
        if (!eat_digits(i, false)) {
            return fail(e, "expected at least one digit in exponent");
        }
    }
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
    std::size_t start = literal.negative ? 1 : 0;
    return text.substr(start, text.size() - start - literal.suffix.size());
}

bool is_float_suffix(std::string_view suffix) {
    return suffix == "f32" || suffix == "f64";
}

// Code points beyond the ASCII controls that rustc's `char::escape_debug`
// writes as `\u{…}`: the invisible and combining characters users meet
// (controls, space separators, format characters, combining marks, variation
// selectors, private use). Rarer non-printable characters are kept as they
// are, so the text may differ from rustc's there; the value never does.
struct CodePointRange {
    std::uint32_t first;
    std::uint32_t last;
};

constexpr CodePointRange escaped_ranges[] = {
    {0x7F, 0xA0},     {0xAD, 0xAD},     {0x300, 0x36F},   {0x61C, 0x61C},     {0x1680, 0x1680},
    {0x180E, 0x180E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x2000, 0x200F},   {0x2028, 0x202F},
    {0x205F, 0x206F}, {0x20D0, 0x20FF}, {0x3000, 0x3000}, {0xE000, 0xF8FF},   {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}, {0xE0000, 0xE0FFF}, {0xF0000, 0x10FFFF},
};

bool escaped_code_point(std::uint32_t cp) {
    if (cp < 0x20) {
        return true;
    }
    for (const CodePointRange& range : escaped_ranges) {
        if (cp >= range.first && cp <= range.last) {
            return true;
        }
    }
    return false;
}

// The code point of the valid UTF-8 sequence of `length` bytes at `text`.
std::uint32_t code_point(std::string_view text, std::size_t length) {
    auto lead = static_cast<unsigned char>(text[0]);
    std::uint32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        cp = (cp << 6) | (static_cast<unsigned char>(text[k]) & 0x3F);
    }
    return cp;
}

// Printable ASCII other than quotes and backslash, which a created string
// literal writes as itself.
BREVANE_ALWAYS_INLINE bool stands_for_itself(char c) {
    return c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '\'';
}

// Escapes a UTF-8 value as rustc prints string literals it creates.
std::string quote_string(std::string_view value, bool escape_single_quote) {
    std::string out;
    out.reserve(value.size() + 2);
    out += '"';
    for (std::size_t i = 0; i < value.size();) {
        // Nearly every byte of a message stands for itself: copied by runs.
        std::size_t run = i;
        while (run < value.size() && stands_for_itself(value[run])) {
            ++run;
        }
        if (run > i) {
            out.append(value.data() + i, run - i);
            i = run;
            continue;
        }
        std::size_t length = sequence_length(static_cast<unsigned char>(value[i]));
        std::uint32_t cp = code_point(value.substr(i), length);
        const SimpleEscape* simple = nullptr;
        for (const SimpleEscape& escape : simple_escapes) {
            if (cp == static_cast<unsigned char>(escape.value)) {
                simple = &escape;
            }
        }
        if (simple != nullptr && (cp != '\'' || escape_single_quote)) {
            out += '\\';
            out += simple->letter;
        } else if (escaped_code_point(cp)) {
            append_hex_escape(out, cp);
        } else {
            out.append(value.substr(i, length));
        }
        i += length;
    }
    out += '"';
    return out;
}

}  // namespace

bool decode_literal(std::string_view text, DecodedLiteral& literal, LiteralProblem* problem) {
    auto report = [&](LiteralProblem found) {
        if (problem != nullptr) {
            *problem = std::move(found);
        }
        return false;
    };
    std::size_t valid = valid_utf8_length(text);
    if (valid != text.size()) {
        return report({"invalid UTF-8 in literal", valid});
    }
    literal = DecodedLiteral{};
    literal.negative = !text.empty() && text[0] == '-';
    std::size_t start = literal.negative ? 1 : 0;
    Reader reader(text.substr(start), &literal.value);
    if (!reader.read()) {
        reader.problem.offset += start;
        return report(std::move(reader.problem));
    }
    bool number = reader.kind == LiteralKind::Integer || reader.kind == LiteralKind::Float;
    if (literal.negative && !number) {
        return report({"only a number literal can be negative", 0});
    }
    if (start + reader.end != text.size()) {
        return report({"unexpected text after the literal", start + reader.end});
    }
    literal.kind = reader.kind;
    literal.base = reader.base;
    literal.suffix = std::string(text.substr(start + reader.suffix_start));
    if (number) {
        std::string_view written = number_text(text, literal);
        literal.value.clear();
        std::size_t skip = literal.base == NumberBase::Decimal ? 0 : 2;
        for (char c : written.substr(skip)) {
            if (c != '_' || literal.kind == LiteralKind::Float) {
                literal.value += c;
            }
        }
    }
    return true;
}

std::size_t scan_literal(std::string_view source, LiteralProblem* problem) {
    Reader reader(source, nullptr);
    if (!reader.read()) {
        if (problem != nullptr) {
            *problem = std::move(reader.problem);
        }
        return 0;
    }
    std::size_t valid = valid_utf8_length(source.substr(0, reader.end));
    if (valid != reader.end) {
        if (problem != nullptr) {
            *problem = LiteralProblem{"invalid UTF-8 in literal", valid};
        }
        return 0;
    }
    return reader.end;
}

bool is_string_literal(const TokenTree& tree) {
    if (!tree.is_literal() || tree.text.empty()) {
        return false;
    }
    std::string_view text = tree.text;
    return text[0] == '"' || (text[0] == 'r' && text.size() > 1 && (text[1] == '"' || text[1] == '#'));
}

bool string_literal_value(const TokenTree& tree, std::string& value) {
    return is_string_literal(tree) && string_literal_value(tree.text, value);
}

bool string_literal_value(std::string_view text, std::string& value) {
    DecodedLiteral literal;
    if (!decode_literal(text, literal) ||
        (literal.kind != LiteralKind::Str && literal.kind != LiteralKind::RawStr)) {
        return false;
    }
    value = std::move(literal.value);
    return true;
}

std::string make_string_literal(std::string_view value) {
    return make_string_literal(value, false);
}

std::string make_string_literal(std::string_view value, bool escape_single_quote) {
    if (valid_utf8_length(value) != value.size()) {
        throw InternalError("make_string_literal: value is not UTF-8");
    }
    return quote_string(value, escape_single_quote);
}

bool parse_integer(std::string_view text, DecodedLiteral& out) {
    return decode_literal(text, out) && out.kind == LiteralKind::Integer &&
           !(out.base == NumberBase::Decimal && is_float_suffix(out.suffix));
}

bool parse_index(std::string_view text, std::uint32_t& index) {
    if (text.empty() || text.size() > 10 || (text[0] == '0' && text.size() > 1)) {
        return false;
    }
    std::uint64_t value = 0;
    for (char c : text) {
        if (!is_digit(static_cast<unsigned char>(c))) {
            return false;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > UINT32_MAX) {
        return false;
    }
    index = static_cast<std::uint32_t>(value);
    return true;
}

bool is_float_literal_text(std::string_view text) {
    DecodedLiteral literal;
    if (!decode_literal(text, literal)) {
        return false;
    }
    return literal.kind == LiteralKind::Float ||
           (literal.kind == LiteralKind::Integer && literal.base == NumberBase::Decimal &&
            is_float_suffix(literal.suffix));
}

}  // namespace brevane
