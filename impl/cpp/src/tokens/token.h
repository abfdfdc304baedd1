// Token model of the core: the same four kinds of token tree that the compiler
// hands a procedural macro (group, identifier, punctuation, literal).
//
// Tokens are plain copyable values. A span is an opaque 32-bit handle into the
// bridge's span table; 0 is the call site. The core never invents spans: every
// token it emits carries either the call site or a span it received.
//
// `to_string` renders a token sequence as deterministic canonical text: trees
// separated by one space, no space after a joint punctuation character, a group
// as its delimiters around its rendered content. It serves as the key for
// de-duplication and as the currency of golden tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "tokens/always_inline.h"
#include "tokens/text.h"

namespace brevane {

using Span = std::uint32_t;
inline constexpr Span call_site_span = 0;

// A span id with this bit set stands for the span without it, resolving names
// as at the call site (the bridge applies `Span::resolved_at`). Generated code
// that a template places at a user's span (so that errors point there) must
// still see the generated method's `self` and bindings: when the declaration
// comes from a `macro_rules!` macro, the user's span carries that macro's
// hygiene.
inline constexpr Span resolved_at_call_site_bit = Span{1} << 31;
constexpr Span resolved_at_call_site(Span span) {
    return span == call_site_span ? span : (span | resolved_at_call_site_bit);
}
// The span an error or a location refers to, without the resolution bit.
constexpr Span location_of(Span span) {
    return span & ~resolved_at_call_site_bit;
}

// Deeper input is answered with a compile error instead of recursion that
// could exhaust the compiler's stack.
inline constexpr std::size_t max_nesting_depth = 256;

enum class Delimiter : std::uint8_t { Parenthesis = 0, Brace = 1, Bracket = 2, None = 3 };
enum class Spacing : std::uint8_t { Alone = 0, Joint = 1 };

struct TokenTree;
using TokenStream = std::vector<TokenTree>;

// A trivial type (no default member initializers): the standard containers
// then copy, grow and fill token vectors with one memmove instead of a loop
// over the tokens. Write `TokenTree tree{};` for the zero token, which is a
// punctuation token `\0` at the call site with no text and no children.
struct TokenTree {
    // `Punct` first, so that the zero token is punctuation, not a group.
    enum class Kind : std::uint8_t { Punct, Group, Ident, Literal };

    // The span first and the one-byte fields together: a token is then 8
    // bytes smaller, which counts for declarations of many tokens.
    Span span;
    Kind kind;
    // Punct only.
    char ch;
    Spacing spacing;
    // Group only.
    Delimiter delimiter;
    // Ident (including a leading "r#" for a raw identifier) or literal text,
    // exactly as the compiler prints it; stored in a `TokenPool`.
    Text text;
    // Group only, null for an empty group; immutable, and owned by the
    // same pool as the text (tokens/token_pool.h).
    const TokenStream* children;

    static TokenTree make_group(Delimiter delimiter, TokenStream stream, Span span);
    // These copy `text` into the thread's current pool; the `Text` forms
    // reuse text that is already stored.
    static TokenTree make_ident(std::string_view text, Span span);
    static TokenTree make_ident(Text text, Span span);
    static TokenTree make_punct(char ch, Spacing spacing, Span span);
    static TokenTree make_literal(std::string_view text, Span span);
    static TokenTree make_literal(Text text, Span span);

    BREVANE_ALWAYS_INLINE bool is_group() const { return kind == Kind::Group; }
    BREVANE_ALWAYS_INLINE bool is_ident() const { return kind == Kind::Ident; }
    BREVANE_ALWAYS_INLINE bool is_punct() const { return kind == Kind::Punct; }
    BREVANE_ALWAYS_INLINE bool is_literal() const { return kind == Kind::Literal; }
    BREVANE_ALWAYS_INLINE bool is_ident(std::string_view word) const {
        return kind == Kind::Ident && text == word;
    }
    BREVANE_ALWAYS_INLINE bool is_punct(char c) const { return kind == Kind::Punct && ch == c; }
    BREVANE_ALWAYS_INLINE bool is_group(Delimiter d) const { return kind == Kind::Group && delimiter == d; }
    BREVANE_ALWAYS_INLINE bool joint() const { return spacing == Spacing::Joint; }

    // The content of a group; empty for every other kind.
    BREVANE_ALWAYS_INLINE const TokenStream& stream() const;
};

static_assert(std::is_trivial<TokenTree>::value, "token vectors are copied as bytes");

// What `stream()` returns for a tree without contents.
extern const TokenStream empty_token_stream;

inline const TokenStream& TokenTree::stream() const {
    return children != nullptr ? *children : empty_token_stream;
}

// `stream`, moved into the thread's current `TokenPool`.
const TokenStream* make_stream(TokenStream&& stream);

std::string to_string(const TokenTree& tree);
std::string to_string(const TokenStream& stream);

void append(TokenStream& to, const TokenStream& from);
void append(TokenStream& to, TokenStream&& from);

// The opening and closing characters of a delimiter; none for `Delimiter::None`.
std::string_view open_text(Delimiter delimiter);
std::string_view close_text(Delimiter delimiter);

}  // namespace brevane
