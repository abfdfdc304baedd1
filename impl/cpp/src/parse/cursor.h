// The parse buffer: a cheap, copyable cursor over a token tree and the `Parser`
// that syntax parsing is written against.
//
// Invisible groups (left by `macro_rules!` expansion of `$t:ty`, `$e:expr`,
// `$l:literal`) are looked through by the token-level reads (ident, punct,
// literal, lifetime, delimited group); `token_tree` and `none_group` see them as
// one tree. Backtracking means keeping an old `Parser` copy (`fork`) and
// adopting it (`advance_to`) when the speculative parse succeeded.
//
// A `Lookahead` asks about the next token for each alternative a parse
// accepts there and, when none matched, says "expected one of …" itself.
//
// Every group's contents end with an end-of-input check (`expect_end`) that
// reports the first leftover token as "unexpected token". Nesting deeper than
// `max_nesting_depth` is an error, so recursion over input stays bounded.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tokens/always_inline.h"
#include "tokens/chars.h"
#include "tokens/result.h"
#include "tokens/token.h"
#include "tokens/token_slice.h"

namespace brevane {

class Cursor {
 public:
    Cursor() = default;
    explicit Cursor(const TokenStream* stream);
    // Out of line: a copy or destruction of the parent link is a reference
    // count update, and parsers are forked and dropped all over the parse
    // code, which would carry it inline at every site.
    Cursor(const Cursor& other);
    Cursor(Cursor&& other) noexcept;
    Cursor& operator=(const Cursor& other);
    Cursor& operator=(Cursor&& other) noexcept;
    ~Cursor();

    // The next token tree as written, or null at the end; an invisible group is
    // returned whole.
    BREVANE_ALWAYS_INLINE const TokenTree* raw() const {
        // Inside the current stream nothing needs settling: the common case,
        // kept inline because every token-level read starts here.
        if (pos_ < size_) {
            return trees_ + pos_;
        }
        return settled_raw();
    }
    // The next token tree after entering any invisible groups in front of it.
    BREVANE_ALWAYS_INLINE const TokenTree* peek() const {
        if (pos_ < size_) {
            const TokenTree* tree = trees_ + pos_;
            if (tree->kind != TokenTree::Kind::Group || tree->delimiter != Delimiter::None) {
                return tree;
            }
        }
        return entered_peek();
    }
    BREVANE_ALWAYS_INLINE bool eof() const { return peek() == nullptr; }

    // Steps over the tree `raw()` returns.
    Cursor next_raw() const;
    // Steps over the tree `peek()` returns (looking through invisible groups).
    Cursor next() const;
    // `*this = next()`, in place when the step stays inside the stream.
    BREVANE_ALWAYS_INLINE void advance() {
        if (pos_ + 1 < size_ && !trees_[pos_].is_group(Delimiter::None)) {
            ++pos_;
        } else {
            *this = next();
        }
    }
    // Enters the invisible group `raw()` returns.
    Cursor enter_none_group() const;

    // Same position: used to record which tokens a parse consumed.
    bool same_position(const Cursor& other) const;
    bool is_inside(const TokenStream* stream) const;
    // Whether the trees from here to `end` lie in one stream, and a copy of them.
    bool range_in_same_stream(const Cursor& end) const;
    TokenStream copy_range_to(const Cursor& end) const;
    // The stream and index `raw()` reads from before settling.
    const TokenStream* stream() const { return stream_; }
    std::size_t position() const { return pos_; }
    // The trees from `position()` to the end of that stream, as a count and
    // where they start (invisible groups not entered).
    std::size_t left_in_stream() const { return pos_ < size_ ? size_ - pos_ : 0; }
    const TokenTree* here() const { return trees_ + pos_; }

 private:
    struct Frame;
    // Takes a reference of its own to `parent`.
    Cursor(const TokenStream* stream, std::size_t pos, const Frame* parent);
    static void retain(const Frame* frame);
    static void release(const Frame* frame);
    // Every field of `other`, with no change to reference counts.
    void take_place(const Cursor& other);
    // Leaves invisible groups that have been read to their end.
    Cursor settled() const;
    // `raw` and `peek` past the end of the current stream or through
    // invisible groups.
    const TokenTree* settled_raw() const;
    const TokenTree* entered_peek() const;

    const TokenStream* stream_ = nullptr;
    // The stream's trees and count, kept beside it: the reads above are the
    // hottest code of the parse, and at the core's optimisation level the
    // vector's accessors would each be a call.
    const TokenTree* trees_ = nullptr;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
    // Counted by hand (cursors never cross threads): a shared pointer
    // would bring its header into every file that parses.
    const Frame* parent_ = nullptr;
};

class Lookahead;

class Parser {
 public:
    // `end_span` locates "unexpected end of input" errors: the span of the
    // enclosing group, or the call site at the top level.
    explicit Parser(const TokenStream& tokens, Span end_span = call_site_span, std::size_t depth = 0);

    Parser fork() const { return *this; }
    void advance_to(const Parser& fork) { cursor_ = fork.cursor_; }
    const Cursor& cursor() const { return cursor_; }

    bool is_empty() const;
    // The next tree: asked before nearly every step of a parse. Out of line
    // (a call site is smaller to compile), with the cursor's step inlined.
    const TokenTree* peek() const;
    const TokenTree* peek(std::size_t n) const;
    bool peek_ident() const;
    bool peek_ident(std::string_view word) const;
    bool peek_ident_at(std::size_t n, std::string_view word) const;
    // A plain identifier: not `_`, not a keyword or reserved word.
    bool peek_plain_ident() const;
    bool peek_punct(char c) const;
    // Punctuation characters forming `text`, each but the last joint.
    bool peek_punct_seq(std::string_view text) const;
    bool peek_punct_seq_at(std::size_t n, std::string_view text) const;
    bool peek_lifetime() const;
    bool peek_literal() const;
    bool peek_group(Delimiter delimiter) const;
    bool peek_none_group() const;

    Result<TokenTree> parse_ident();
    Result<TokenTree> parse_ident(std::string_view word);
    Result<TokenTree> parse_plain_ident();
    Result<TokenTree> parse_punct(char c);
    Result<TokenStream> parse_punct_seq(std::string_view text);
    // `'` + identifier, as two tokens.
    Result<TokenStream> parse_lifetime();
    Result<TokenTree> parse_literal();
    Result<TokenTree> parse_group(Delimiter delimiter);
    Result<TokenTree> parse_none_group();
    // One token tree as written (an invisible group is one tree).
    Result<TokenTree> parse_token_tree();
    // The same steps without copying the tree, for parses that only check
    // the syntax; same errors.
    Status skip_ident();
    Status skip_punct(char c);
    Status skip_punct_seq(std::string_view text);
    Status skip_token_tree();
    // Everything that is left, as written.
    TokenStream parse_rest();

    // A parser over the content of `group`, one level deeper.
    Result<Parser> nested(const TokenTree& group) const;
    // Recursion that does not pass through a group (`Box<Box<...>>`) counts
    // against the same limit: `descend` fails past it, `ascend` undoes it.
    Status descend();
    void ascend() { --depth_; }

    Error error(std::string message) const;
    Lookahead lookahead() const;
    // "unexpected token" at the first leftover token, if any.
    Status expect_end() const;

    // The token trees consumed since `start` (a copy of this parser taken
    // earlier), as written.
    TokenStream tokens_since(const Parser& start) const;
    // The same trees as a slice of the group this parser reads, when they lie
    // in it; a copy otherwise.
    TokenSlice slice_since(const Parser& start) const;

 private:
    Cursor cursor_;
    Span end_span_;
    std::size_t depth_;
    // The stream of the group that `nested` entered, owned by the token
    // pool; slices of it need no copy.
    const TokenStream* owner_ = nullptr;
};

// The alternatives a parse accepts at one position: each `peek_*` records
// what it asked for, and `error()` lists them ("expected `a`", "expected one
// of `a`, `b` or lifetime"), at the next token or, at the end of the input,
// as "unexpected end of input, expected …".
class Lookahead {
 public:
    explicit Lookahead(const Parser& input) : input_(&input) {}

    bool peek_ident(std::string_view word);
    bool peek_punct(char c);
    bool peek_punct_seq(std::string_view text);
    bool peek_group(Delimiter delimiter);
    bool peek_ident();
    bool peek_lifetime();
    bool peek_literal();

    Error error() const;
    // Where a message has its own wording: the same position rules.
    Error error(std::string message) const { return input_->error(std::move(message)); }

 private:
    bool record(bool matched, std::string what);

    const Parser* input_;
    std::vector<std::string> expected_;
};

// Tests on single trees that several stages share.
bool is_lifetime_start(const TokenTree& tree);

}  // namespace brevane
