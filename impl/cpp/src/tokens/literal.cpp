#include "tokens/literal.h"

#include <cstdint>
#include <utility>

#include "tokens/always_inline.h"
#include "tokens/chars.h"
#include "tokens/result.h"

namespace brevane {

namespace {

bool is_digit(int c) {
    return c >= '0' && c <= '9';
}

// The byte at `i` of `text`, or -1 past its end.
int byte_at(TextView text, std::size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : -1;
}

// The suffix from `from` (an identifier, not `_` alone) must end the text.
bool ends_with_suffix(TextView text, std::size_t from) {
    std::size_t length = identifier_length(text.substr(from));
    return !(length == 1 && text[from] == '_') && from + length == text.size();
}

// One unescaped byte of a string body; a CR counts only before an LF.
bool read_body_char(TextView text, std::size_t i, TextBuffer& value) {
    char c = text[i];
    if (c != '\r') {
        value += c;
        return true;
    }
    return byte_at(text, i + 1) == '\n';
}

// `\u{...}` at `i`: at most six hex digits (`_` between them allowed) naming
// a character that is not a surrogate.
bool read_unicode_escape(TextView text, std::size_t& i, std::size_t limit, TextBuffer& value) {
    std::size_t k = i + 2;
    if (k >= limit || text[k] != '{') {
        return false;
    }
    ++k;
    if (k < limit && (text[k] == '}' || text[k] == '_')) {
        return false;
    }
    std::uint32_t cp = 0;
    std::size_t digits = 0;
    for (; k < limit && text[k] != '}'; ++k) {
        if (text[k] == '_') {
            continue;
        }
        int digit = hex_value(static_cast<unsigned char>(text[k]));
        if (digit < 0) {
            return false;
        }
        if (++digits <= 6) {
            cp = cp * 16 + static_cast<std::uint32_t>(digit);
        }
    }
    if (k >= limit || digits > 6 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
        return false;
    }
    append_utf8(value, cp);
    i = k + 1;
    return true;
}

// The escape at `i` (a backslash) of a normal string body that ends at
// `limit`: its value appended and `i` moved past it.
bool read_escape(TextView text, std::size_t& i, std::size_t limit, TextBuffer& value) {
    int e = i + 1 < limit ? static_cast<unsigned char>(text[i + 1]) : -1;
    if (e == '\n' || (e == '\r' && i + 2 < limit && text[i + 2] == '\n')) {
        // A line continuation drops the line break and the next line's
        // leading whitespace.
        i += 2;
        while (i < limit && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) {
            ++i;
        }
        return true;
    }
    for (const SimpleEscape& escape : simple_escapes) {
        if (e == escape.letter) {
            value += escape.value;
            i += 2;
            return true;
        }
    }
    if (e == 'x') {
        // Two hex digits, at most 0x7F.
        if (i + 3 >= limit) {
            return false;
        }
        int high = hex_value(static_cast<unsigned char>(text[i + 2]));
        int low = hex_value(static_cast<unsigned char>(text[i + 3]));
        if (high < 0 || low < 0 || high > 7) {
            return false;
        }
        value += static_cast<char>(high * 16 + low);
        i += 4;
        return true;
    }
    return e == 'u' && read_unicode_escape(text, i, limit, value);
}

// ASCII that no rule of a string body rejects or rewrites (not a
// backslash, CR or NUL).
BREVANE_ALWAYS_INLINE bool is_plain_body_char(char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte != 0 && byte < 0x80 && c != '\\' && c != '\r';
}

// `"..."` and its suffix.
bool read_normal_string(TextView text, TextBuffer& value) {
    std::size_t close = 1;
    while (close < text.size() && text[close] != '"') {
        close += text[close] == '\\' ? 2 : 1;
    }
    if (close >= text.size()) {
        return false;
    }
    for (std::size_t i = 1; i < close;) {
        // A run of plain ASCII stands for itself: nearly all of a message,
        // copied at once.
        std::size_t run = i;
        while (run < close && is_plain_body_char(text[run])) {
            ++run;
        }
        if (run > i) {
            value.append(text.substr(i, run - i));
            i = run;
        } else if (text[i] == '\\') {
            if (!read_escape(text, i, close, value)) {
                return false;
            }
        } else if (!read_body_char(text, i++, value)) {
            return false;
        }
    }
    return ends_with_suffix(text, close + 1);
}

// `r"..."`, `r#"..."#` (up to 255 `#`) and its suffix.
bool read_raw_string(TextView text, TextBuffer& value) {
    std::size_t open = 1;
    while (byte_at(text, open) == '#') {
        ++open;
    }
    std::size_t hashes = open - 1;
    if (hashes > 255 || byte_at(text, open) != '"') {
        return false;
    }
    std::size_t close = open + 1;
    for (;; ++close) {
        close = text.find('"', close);
        if (close == TextView::npos) {
            return false;
        }
        bool room = close + hashes < text.size();
        if (room && text.substr(close + 1, hashes).find_first_not_of('#') == TextView::npos) {
            break;
        }
    }
    for (std::size_t k = open + 1; k < close; ++k) {
        if (!read_body_char(text, k, value)) {
            return false;
        }
    }
    return ends_with_suffix(text, close + 1 + hashes);
}

// Where a number literal's parts are, as rustc's lexer reads it: the base
// prefix, the digits, a fraction or exponent, the suffix.
struct NumberParts {
    NumberBase base = NumberBase::Decimal;
    bool is_float = false;
    // After a leading `-`.
    std::size_t start = 0;
    std::size_t suffix_start = 0;
};

// Digits and `_` from `i`; whether any digit was among them.
bool eat_digits(TextView text, std::size_t& i, bool hex) {
    bool any = false;
    for (int c = byte_at(text, i); c == '_' || is_digit(c) || (hex && hex_value(c) >= 0);
         c = byte_at(text, ++i)) {
        any = any || c != '_';
    }
    return any;
}

constexpr struct {
    char letter;
    NumberBase base;
} base_prefixes[] = {
    {'b', NumberBase::Binary},
    {'o', NumberBase::Octal},
    {'x', NumberBase::Hexadecimal},
};

bool read_number(TextView literal, NumberParts& parts) {
    if (valid_utf8_length(literal) != literal.size()) {
        return false;
    }
    parts.start = !literal.empty() && literal[0] == '-' ? 1 : 0;
    TextView text = literal.substr(parts.start);
    if (!is_digit(byte_at(text, 0))) {
        return false;
    }
    std::size_t i = 0;
    for (const auto& prefix : base_prefixes) {
        if (text[0] == '0' && byte_at(text, 1) == prefix.letter) {
            parts.base = prefix.base;
            i = 2;
            if (!eat_digits(text, i, parts.base == NumberBase::Hexadecimal)) {
                return false;
            }
            break;
        }
    }
    if (i == 0) {
        eat_digits(text, i, false);
    }
    std::size_t digits_end = i;
    // `1.foo`, `1..2` and `1._x` keep the dot out of the number.
    if (byte_at(text, i) == '.' && byte_at(text, i + 1) != '.' &&
        identifier_length(text.substr(i + 1)) == 0) {
        parts.is_float = true;
        ++i;
        if (is_digit(byte_at(text, i))) {
            eat_digits(text, i, false);
        }
    }
    // An `e` here follows digits: `1.e5` is `1` `.` `e5`.
    if (byte_at(text, i) == 'e' || byte_at(text, i) == 'E') {
        parts.is_float = true;
        ++i;
        if (byte_at(text, i) == '+' || byte_at(text, i) == '-') {
            ++i;
        }
        if (!eat_digits(text, i, false)) {
            return false;
        }
    }
    if (parts.is_float && parts.base != NumberBase::Decimal) {
        return false;
    }
    int limit = static_cast<int>(parts.base);
    for (std::size_t k = parts.base == NumberBase::Decimal ? 0 : 2; k < digits_end; ++k) {
        if (text[k] != '_' && hex_value(static_cast<unsigned char>(text[k])) >= limit) {
            return false;
        }
    }
    parts.suffix_start = i;
    return ends_with_suffix(text, i);
}

bool is_float_suffix(TextView suffix) {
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
std::uint32_t code_point(TextView text, std::size_t length) {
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
TextBuffer quote_string(TextView value, bool escape_single_quote) {
    TextBuffer out;
    out.reserve(value.size() + 2);
    out += '"';
    for (std::size_t i = 0; i < value.size();) {
        // Nearly every byte of a message stands for itself: copied by runs.
        std::size_t run = i;
        while (run < value.size() && stands_for_itself(value[run])) {
            ++run;
        }
        if (run > i) {
            out.append(value.substr(i, run - i));
            i = run;
            continue;
        }
        std::size_t length = utf8_sequence_length(static_cast<unsigned char>(value[i]));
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
            append_unicode_escape(out, cp);
        } else {
            out.append(value.substr(i, length));
        }
        i += length;
    }
    out += '"';
    return out;
}

}  // namespace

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

std::size_t utf8_sequence_length(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    if (lead >= 0xE0) {
        return lead <= 0xEF ? 3 : 1;
    }
    return lead >= 0xC2 ? 2 : 1;
}

void append_utf8(TextBuffer& out, std::uint32_t cp) {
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

void append_unicode_escape(TextBuffer& out, std::uint32_t value) {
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

bool is_string_literal(const TokenTree& tree) {
    if (!tree.is_literal() || tree.text.empty()) {
        return false;
    }
    TextView text = tree.text;
    return text[0] == '"' || (text[0] == 'r' && text.size() > 1 && (text[1] == '"' || text[1] == '#'));
}

bool string_literal_value(const TokenTree& tree, TextBuffer& value) {
    return is_string_literal(tree) && string_literal_value(tree.text, value);
}

bool string_literal_value(TextView text, TextBuffer& value) {
    if (text.empty() || valid_utf8_length(text) != text.size()) {
        return false;
    }
    TextBuffer decoded;
    bool raw = text[0] == 'r' && (byte_at(text, 1) == '"' || byte_at(text, 1) == '#');
    if (!(text[0] == '"' ? read_normal_string(text, decoded) : raw && read_raw_string(text, decoded))) {
        return false;
    }
    value = std::move(decoded);
    return true;
}

TextBuffer make_string_literal(TextView value) {
    return make_string_literal(value, false);
}

TextBuffer make_string_literal(TextView value, bool escape_single_quote) {
    if (valid_utf8_length(value) != value.size()) {
        throw InternalError("make_string_literal: value is not UTF-8");
    }
    return quote_string(value, escape_single_quote);
}

bool parse_integer(TextView text, DecodedLiteral& out) {
    NumberParts parts;
    if (!read_number(text, parts) || parts.is_float) {
        return false;
    }
    TextView suffix = text.substr(parts.start + parts.suffix_start);
    if (parts.base == NumberBase::Decimal && is_float_suffix(suffix)) {
        return false;
    }
    out = DecodedLiteral{};
    out.kind = LiteralKind::Integer;
    out.base = parts.base;
    out.negative = parts.start == 1;
    out.suffix = TextBuffer(suffix);
    std::size_t skip = parts.base == NumberBase::Decimal ? 0 : 2;
    for (char c : text.substr(parts.start + skip, parts.suffix_start - skip)) {
        if (c != '_') {
            out.value += c;
        }
    }
    return true;
}

bool parse_index(TextView text, std::uint32_t& index) {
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

bool is_float_literal_text(TextView text) {
    NumberParts parts;
    if (!read_number(text, parts)) {
        return false;
    }
    return parts.is_float || (parts.base == NumberBase::Decimal &&
                              is_float_suffix(text.substr(parts.start + parts.suffix_start)));
}

}  // namespace brevane
