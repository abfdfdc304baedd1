// The parse buffer: a cheap, copyable cursor over a token tree and the `Parser`
// that syntax parsing is written against.
//
// Invisible groups (left by `macro_rules!` expansion of `$t:ty`, `$e:expr`,
// `$l:literal`) are looked through by the token-level reads (ident, punct,
// literal, lifetime, delimited group); `token_tree` and `none_group` see them as
// one tree. Backtracking means keeping an old `Parser` copy (`fork`) and
// adopting it (`advance_to`) when the speculative parse succeeded.
//
// Every group's contents end with an end-of-input check (`expect_end`) that
// reports the first leftover token as "unexpected token". Nesting deeper than
// `max_nesting_depth` is an error, so recursion over input stays bounded.
#pragma once

#include <cstddef>

#include "tokens/always_inline.h"
#include "tokens/chars.h"
#include "tokens/result.h"
#include "tokens/text_view.h"
#include "tokens/token.h"

namespace brevane {

// A position in a flat token array and the end of the trees it may read:
// two pointers, copied freely. An invisible group's contents are the entries
// after its own, so looking through one is stepping over its entry, and
// leaving it at its end is reading on.
class Cursor {
 public:
    Cursor() = default;
    explicit Cursor(TokenRange range) : pos_(range.entries()), end_(range.entries_end()) {}

    // The next token tree as written, or null at the end; an invisible group is
    // returned whole.
    BREVANE_ALWAYS_INLINE const TokenTree* raw() const { return pos_ < end_ ? pos_ : nullptr; }
    // The next token tree after entering any invisible groups in front of it.
    BREVANE_ALWAYS_INLINE const TokenTree* peek() const {
        const TokenTree* at = pos_;
        while (at < end_ && at->is_group(Delimiter::None)) {
            ++at;
        }
        return at < end_ ? at : nullptr;
    }
    BREVANE_ALWAYS_INLINE bool eof() const { return peek() == nullptr; }

    // Steps over the tree `raw()` returns.
    BREVANE_ALWAYS_INLINE void advance_raw() { pos_ += pos_->width(); }
    // Steps over the tree `peek()` returns (looking through invisible groups).
    BREVANE_ALWAYS_INLINE void advance() {
        const TokenTree* at = peek();
        pos_ = at + at->width();
    }

    // Where `raw()` reads and where the trees end.
    const TokenTree* position() const { return pos_; }
    const TokenTree* end() const { return end_; }

 private:
    const TokenTree* pos_ = nullptr;
    const TokenTree* end_ = nullptr;
};

class Parser {
 public:
    // `end_span` locates "unexpected end of input" errors: the span of the
    // enclosing group, or the call site at the top level.
    // `tokens` must outlive the parser and every range it hands out.
    explicit Parser(TokenRange tokens, Span end_span = call_site_span, std::size_t depth = 0);

    Parser fork() const { return *this; }
    void advance_to(const Parser& fork) { cursor_ = fork.cursor_; }
    const Cursor& cursor() const { return cursor_; }

    bool is_empty() const;
    // The next tree: asked before nearly every step of a parse. Out of line
    // (a call site is smaller to compile), with the cursor's step inlined.
    const TokenTree* peek() const;
    const TokenTree* peek(std::size_t n) const;
    bool peek_ident() const;
    bool peek_ident(TextView word) const;
    bool peek_ident_at(std::size_t n, TextView word) const;
    // A plain identifier: not `_`, not a keyword or reserved word.
    bool peek_plain_ident() const;
    bool peek_punct(char c) const;
    // Punctuation characters forming `text`, each but the last joint.
    bool peek_punct_seq(TextView text) const;
    bool peek_punct_seq_at(std::size_t n, TextView text) const;
    bool peek_lifetime() const;
    bool peek_literal() const;
    bool peek_group(Delimiter delimiter) const;
    bool peek_none_group() const;

    Result<TokenTree> parse_ident();
    Result<TokenTree> parse_ident(TextView word);
    Result<TokenTree> parse_plain_ident();
    Result<TokenTree> parse_punct(char c);
    // `'` + identifier: the identifier.
    Result<TokenTree> parse_lifetime();
    Result<TokenTree> parse_literal();
    // Groups are returned where they lie, with their contents after them.
    Result<const TokenTree*> parse_group(Delimiter delimiter);
    Result<const TokenTree*> parse_none_group();
    // One token tree as written (an invisible group is one tree).
    Result<const TokenTree*> parse_token_tree();
    // The same steps without copying the tree, for parses that only check
    // the syntax; same errors.
    Status skip_ident();
    Status skip_punct(char c);
    Status skip_punct_seq(TextView text);
    Status skip_token_tree();
    // Consumes the identifier `word`, the punctuation `c` or the sequence
    // `text` when it is next; whether it did.
    bool eat_ident(TextView word);
    bool eat_punct(char c);
    bool eat_punct_seq(TextView text);
    // Everything that is left, as written.
    TokenRange parse_rest();

    // A parser over the content of `group` (a tree in its array), one level
    // deeper.
    Result<Parser> nested(const TokenTree& group) const;
    // Recursion that does not pass through a group (`Box<Box<...>>`) counts
    // against the same limit: `descend` fails past it, `ascend` undoes it.
    Status descend();
    void ascend() { --depth_; }

    Error error(TextView message) const;
    // "unexpected token" at the first leftover token, if any.
    Status expect_end() const;

    // The token trees consumed since `start` (a copy of this parser taken
    // earlier), as written: a range of the array this parser reads, or, when
    // the parse stopped inside an invisible group it entered, a copy without
    // that group's entry in the current token pool.
    TokenRange tokens_since(const Parser& start) const;

 private:
    Cursor cursor_;
    Span end_span_;
    std::size_t depth_;
};

// Tests on single trees that several stages share.
bool is_lifetime_start(const TokenTree& tree);

}  // namespace brevane
