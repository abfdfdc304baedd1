// Character classes of Rust source text, shared by the lexer, the literal
// decoder and the parser: UTF-8 validity, identifier characters, reserved
// words and raw-identifier names.
#pragma once

#include <cstddef>

#include "tokens/text_view.h"

namespace brevane {

bool is_ascii_letter_byte(unsigned char c);
bool is_ascii_digit_byte(unsigned char c);

// The length of a well-formed multi-byte UTF-8 sequence at `at`, else 0.
std::size_t multibyte_length(TextView text, std::size_t at);
// The length of the non-ASCII pattern whitespace at `at`, else 0.
std::size_t unicode_space_length(TextView text, std::size_t at);
// Where the identifier characters (digits included) from `at` end.
std::size_t identifier_continue(TextView text, std::size_t at);
bool is_identifier_start(TextView text, std::size_t at);

// The length of the identifier (without `r#`) that starts `text`, 0 if none.
std::size_t identifier_length(TextView text);

// Whether `r#name` is a raw identifier (`self`, `super`, `crate`, `Self` and
// `_` cannot be).
bool can_be_raw_identifier(TextView name);

// Keywords and reserved words of the language (strict, reserved and `_`).
bool is_reserved_word(TextView word);

// The length of the longest prefix of `text` that is valid UTF-8.
std::size_t valid_utf8_length(TextView text);

}  // namespace brevane
