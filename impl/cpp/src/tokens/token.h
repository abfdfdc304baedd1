// Token model of the core: the same four kinds of token tree that the compiler
// hands a procedural macro (group, identifier, punctuation, literal).
//
// A stream is one flat array of entries in pre-order: a group's entry is
// followed by the entries of its contents and records how many they are, so
// a group's contents are a sub-range of the array and a range of whole trees
// is two pointers. `TokenStream` owns such an array, `TokenRange` views one.
//
// Tokens are plain copyable values. A copied group entry keeps only its own
// fields: its contents are reached from its place in an array, so a group is
// handed around as a pointer or reference into one. A span is an opaque
// 32-bit handle into the bridge's span table; 0 is the call site. The core
// never invents spans: every token it emits carries either the call site or a
// span it received.
//
// `to_string` renders a token sequence as deterministic canonical text: trees
// separated by one space, no space after a joint punctuation character, a group
// as its delimiters around its rendered content. It serves as the key for
// de-duplication and as the currency of golden tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "tokens/always_inline.h"
#include "tokens/text.h"
#include "tokens/text_buffer.h"
#include "tokens/text_view.h"
#include "tokens/vec.h"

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

class TokenRange;

// A trivial type (no default member initializers): arrays of tokens are
// copied and grown as bytes. Write `TokenTree tree{};` for the zero token,
// which is a punctuation token `\0` at the call site with no text.
struct TokenTree {
    // `Punct` first, so that the zero token is punctuation, not a group.
    enum class Kind : std::uint8_t { Punct, Group, Ident, Literal };

    Span span;
    Kind kind;
    // Punct only.
    char ch;
    Spacing spacing;
    // Group only.
    Delimiter delimiter;
    // Group only: how many entries its contents take, right after it.
    std::uint32_t extent;
    // Ident (including a leading "r#" for a raw identifier) or literal text,
    // exactly as the compiler prints it; stored in a `TokenPool`.
    Text text;

    // These copy `text` into the thread's current pool; the `Text` forms
    // reuse text that is already stored.
    static TokenTree make_ident(TextView text, Span span);
    static TokenTree make_ident(Text text, Span span);
    static TokenTree make_punct(char ch, Spacing spacing, Span span);
    static TokenTree make_literal(TextView text, Span span);
    static TokenTree make_literal(Text text, Span span);

    BREVANE_ALWAYS_INLINE bool is_group() const { return kind == Kind::Group; }
    BREVANE_ALWAYS_INLINE bool is_ident() const { return kind == Kind::Ident; }
    BREVANE_ALWAYS_INLINE bool is_punct() const { return kind == Kind::Punct; }
    BREVANE_ALWAYS_INLINE bool is_literal() const { return kind == Kind::Literal; }
    BREVANE_ALWAYS_INLINE bool is_ident(TextView word) const { return kind == Kind::Ident && text == word; }
    BREVANE_ALWAYS_INLINE bool is_punct(char c) const { return kind == Kind::Punct && ch == c; }
    BREVANE_ALWAYS_INLINE bool is_group(Delimiter d) const { return kind == Kind::Group && delimiter == d; }
    BREVANE_ALWAYS_INLINE bool joint() const { return spacing == Spacing::Joint; }

    // The entries of this tree: itself and a group's contents.
    BREVANE_ALWAYS_INLINE std::size_t width() const { return std::size_t{1} + extent; }
    // A group's contents, the entries after it; empty for every other kind.
    // Only for a tree that lies in its array (not for a copy).
    TokenRange contents() const;
};

static_assert(std::is_trivial<TokenTree>::value, "token arrays are copied as bytes");

// Steps over whole trees of a flat array.
class TreeIterator {
 public:
    explicit TreeIterator(const TokenTree* at) : at_(at) {}
    const TokenTree& operator*() const { return *at_; }
    const TokenTree* operator->() const { return at_; }
    BREVANE_ALWAYS_INLINE TreeIterator& operator++() {
        at_ += at_->width();
        return *this;
    }
    friend bool operator==(TreeIterator a, TreeIterator b) { return a.at_ == b.at_; }
    friend bool operator!=(TreeIterator a, TreeIterator b) { return a.at_ != b.at_; }

 private:
    const TokenTree* at_;
};

// Whole trees lying side by side in a flat array that outlives the range.
class TokenRange {
 public:
    TokenRange() = default;
    TokenRange(const TokenTree* begin, const TokenTree* end) : begin_(begin), end_(end) {}

    // The trees at the top level of the range.
    TreeIterator begin() const { return TreeIterator(begin_); }
    TreeIterator end() const { return TreeIterator(end_); }
    bool empty() const { return begin_ == end_; }
    // The first tree; the range must not be empty.
    const TokenTree& front() const { return *begin_; }

    // The entries, nested ones included.
    const TokenTree* entries() const { return begin_; }
    const TokenTree* entries_end() const { return end_; }
    std::size_t entry_count() const { return static_cast<std::size_t>(end_ - begin_); }

 private:
    const TokenTree* begin_ = nullptr;
    const TokenTree* end_ = nullptr;
};

inline TokenRange TokenTree::contents() const {
    return TokenRange(this + 1, this + 1 + extent);
}

// A token the grammar may leave out (a field's name, a trailing comma, the
// `<` and `>` of generics), or none.
class OptionalToken {
 public:
    OptionalToken() = default;
    OptionalToken(const TokenTree& token) : token_(token), present_(true) {}

    explicit operator bool() const { return present_; }
    bool has_value() const { return present_; }
    const TokenTree& operator*() const { return token_; }
    const TokenTree* operator->() const { return &token_; }

 private:
    TokenTree token_{};
    bool present_ = false;
};

// A flat array of trees that owns its entries. The members are out of line:
// streams are built all over the core, and one copy of their code serves
// every caller.
class TokenStream {
 public:
    TokenStream() = default;
    explicit TokenStream(TokenRange range);
    // `tree` with its contents (a tree in an array, or one that is no group).
    explicit TokenStream(const TokenTree& tree);
    TokenStream(const TokenStream& other);
    TokenStream(TokenStream&& other) noexcept;
    TokenStream& operator=(const TokenStream& other);
    TokenStream& operator=(TokenStream&& other) noexcept;
    ~TokenStream();

    // Implicit, so that every reader of tokens takes a range.
    operator TokenRange() const { return TokenRange(data_, data_ + size_); }
    TreeIterator begin() const { return TreeIterator(data_); }
    TreeIterator end() const { return TreeIterator(data_ + size_); }
    bool empty() const { return size_ == 0; }
    // The first tree; the stream must not be empty.
    const TokenTree& front() const { return *data_; }

    const TokenTree* entries() const { return data_; }
    TokenTree* entries() { return data_; }
    std::size_t entry_count() const { return size_; }

    // `tree` with its contents (a tree in an array, or one that is no group).
    void push_back(const TokenTree& tree);
    void append(TokenRange range);
    // A group of `contents`.
    void push_group(Delimiter delimiter, Span span, TokenRange contents);
    // A group whose contents are the entries pushed until `close_group` of
    // the position returned.
    std::size_t open_group(Delimiter delimiter, Span span);
    void close_group(std::size_t group);
    // `n` entries at the end, uninitialised, to be filled by the caller.
    TokenTree* extend(std::size_t n);
    void reserve(std::size_t entries);
    void clear() { size_ = 0; }

 private:
    void grow(std::size_t needed);

    TokenTree* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// The last tree at the top level of `range`, or null when it is empty (the
// last entry may lie inside a group).
const TokenTree* last_tree(TokenRange range);

// Streams one after another in one array: the elements of a list, such as a
// quote repetition walks.
class TokenList {
 public:
    TokenList() = default;
    TokenList(const TokenList&) = delete;
    TokenList& operator=(const TokenList&) = delete;
    TokenList(TokenList&& other) noexcept = default;
    TokenList& operator=(TokenList&& other) noexcept = default;

    // A copy of `element` as the next element.
    void push_back(TokenRange element);
    // `tree` with its contents (a tree in an array, or one that is no group).
    void push_back(const TokenTree& tree);
    void reserve(std::size_t elements) { ends_.reserve(elements); }
    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    // Valid until the next element is added.
    TokenRange operator[](std::size_t i) const;

 private:
    TokenStream entries_;
    // Where each element's entries end.
    Vec<std::size_t> ends_;
};

// The tokens as text, a space between trees unless a punctuation is joint.
TextBuffer to_string(const TokenTree& tree);
TextBuffer to_string(TokenRange range);

void append(TokenStream& to, TokenRange from);
void append(TokenStream& to, TokenStream&& from);

// The opening and closing characters of a delimiter; none for `Delimiter::None`.
TextView open_text(Delimiter delimiter);
TextView close_text(Delimiter delimiter);

}  // namespace brevane
