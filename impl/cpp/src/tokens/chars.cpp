/*
 * Classifies characters and measures identifiers in UTF-8 text for a lexer of Rust source. Lengths
 * and positions are in bytes, and a length of 0 means no match. The identifier functions decide
 * ASCII bytes directly and send the rest through the UTF-8 validator, then exclude the non-ASCII
 * whitespace.
 */
#include "tokens/chars.h"

#include "tokens/text_table.h"

namespace brevane {

namespace {

// Pattern whitespace beyond ASCII: U+0085, U+200E, U+200F, U+2028, U+2029.
constexpr TextView unicode_spaces[] = {"\xC2\x85", "\xE2\x80\x8E", "\xE2\x80\x8F", "\xE2\x80\xA8",
                                       "\xE2\x80\xA9"};

// Keywords that `r#` cannot make into an identifier.
constexpr TextView non_raw_names[] = {"_", "crate", "self", "Self", "super"};

// Strict and reserved keywords of every edition, and `_`.
constexpr TextView reserved_words[] = {
    "_",        "abstract", "as",     "async",    "await", "become", "box",    "break",  "const",
    "continue", "crate",    "do",     "dyn",      "else",  "enum",   "extern", "false",  "final",
    "fn",       "for",      "if",     "impl",     "in",    "let",    "loop",   "macro",  "match",
    "mod",      "move",     "mut",    "override", "priv",  "pub",    "ref",    "return", "Self",
    "self",     "static",   "struct", "super",    "trait", "true",   "try",    "type",   "typeof",
    "unsafe",   "unsized",  "use",    "virtual",  "where", "while",  "yield",
};

// Asked of nearly every identifier parsed. Made on first use, for every
// thread, and never changed after.
TextTable make_reserved_word_table() {
    TextTable table;
    for (TextView word : reserved_words) {
        // Only membership is asked of this table, so every word gets the same number.
        table.find_or_add(word, 0);
    }
    return table;
}

}  // namespace

bool is_ascii_letter_byte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_ascii_digit_byte(unsigned char c) {
    return c >= '0' && c <= '9';
}

// The length of a well-formed multi-byte UTF-8 sequence at `at`, else 0.
std::size_t multibyte_length(TextView text, std::size_t at) {
    // Four bytes cover the longest sequence. The valid prefix may run past the first character,
    // hence `>=` below: for C3 A9 followed by two ASCII letters it is 4, while the expected length
    // is 2.
    std::size_t valid = valid_utf8_length(text.substr(at, 4));
    auto lead = static_cast<unsigned char>(text[at]);
    std::size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    // The lead check turns away ASCII and continuation bytes, for which the expected length of 2
    // is meaningless.
    return lead >= 0xC2 && valid >= expected ? expected : 0;
}

std::size_t unicode_space_length(TextView text, std::size_t at) {
    for (TextView space : unicode_spaces) {
        if (text.substr(at, space.size()) == space) {
            return space.size();
        }
    }
    return 0;
}

// Identifier characters after the first: digits are allowed too.
std::size_t identifier_continue(TextView text, std::size_t at) {
    std::size_t i = at;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (!is_ascii_letter_byte(c) && !is_ascii_digit_byte(c) && c != '_') {
                break;
            }
            ++i;
            continue;
        }
        std::size_t length = multibyte_length(text, i);
        // Any well-formed non-ASCII character continues an identifier unless it is whitespace; no
        // Unicode identifier tables are consulted.
        if (length == 0 || unicode_space_length(text, i) != 0) {
            break;
        }
        i += length;
    }
    return i;
}

bool is_identifier_start(TextView text, std::size_t at) {
    if (at >= text.size()) {
        return false;
    }
    auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x80) {
        return is_ascii_letter_byte(c) || c == '_';
    }
    return multibyte_length(text, at) != 0 && unicode_space_length(text, at) == 0;
}

bool can_be_raw_identifier(TextView name) {
    for (TextView forbidden : non_raw_names) {
        if (name == forbidden) {
            return false;
        }
    }
    return true;
}

bool is_reserved_word(TextView word) {
    static const TextTable table = make_reserved_word_table();
    return table.find(word) != TextTable::none;
}

// Measures the identifier that `text` begins with: 2 for `a9-`, 0 for `9a` or empty text. Keywords
// count like other names.
std::size_t identifier_length(TextView text) {
    return is_identifier_start(text, 0) ? identifier_continue(text, 0) : 0;
}

// Returns the length of the longest well-formed prefix, always ending between characters; the text
// is valid as a whole when that equals its size.
std::size_t valid_utf8_length(TextView text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        // Leads 80 to BF are stray continuation bytes, C0 and C1 could only begin overlong forms,
        // and those above F4 exceed Unicode. The size check comes before any later byte is read,
        // so a truncated sequence ends the prefix.
        if (lead < 0xC2 || lead > 0xF4 || i + length > text.size()) {
            return i;
        }
        auto second = static_cast<unsigned char>(text[i + 1]);
        // The second byte's range excludes overlong forms, surrogates and
        // code points above U+10FFFF.
        unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
        unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        // For ED A0 80, a surrogate, the upper bound is 9F, so A0 fails and the prefix ends before
        // ED.
        if (second < low || second > high) {
            return i;
        }
        // The remaining bytes need only the continuation pattern 10xxxxxx; a two-byte sequence has
        // none left to check.
        for (std::size_t k = 2; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return i;
            }
        }
        i += length;
    }
    return i;
}

}  // namespace brevane
