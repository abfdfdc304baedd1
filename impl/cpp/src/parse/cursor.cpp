/*
 * Reads a flat token array by moving a cursor forward. Apart from parse_rest, the reading methods
 * test what comes next and move only on a match; otherwise the cursor stays put and the error
 * points at the next visible token, or at the end span when none is left. peek() and advance()
 * look through invisible groups, while raw() and advance_raw() take such a group as one tree, so a
 * method's test and its step must come from the same pair.
 */
#include "parse/cursor.h"

#include <cstdint>
#include <cstring>

#include "tokens/token_pool.h"

namespace brevane {

namespace {

TextBuffer expected_code(TextView text) {
    return concat({"expected `", text, "`"});
}

}  // namespace

bool is_lifetime_start(const TokenTree& tree) {
    return tree.is_punct('\'') && tree.joint();
}

Parser::Parser(TokenRange tokens, Span end_span, std::size_t depth)
    : cursor_(tokens), end_span_(end_span), depth_(depth) {}

// Also true when only empty invisible groups remain, since eof() looks through them; expect_end()
// still reports those.
bool Parser::is_empty() const {
    return cursor_.eof();
}

const TokenTree* Parser::peek() const {
    return cursor_.peek();
}

// Counts visible trees from 0. An invisible group loses only its own entry, so its contents are
// counted; any other tree is passed whole by its width. With an invisible group holding `a b`,
// followed by `c`, peek(0) is `a` and peek(2) is `c`.
const TokenTree* Parser::peek(std::size_t n) const {
    const TokenTree* at = cursor_.position();
    const TokenTree* end = cursor_.end();
    for (std::size_t i = 0;; ++i) {
        while (at < end && at->is_group(Delimiter::None)) {
            ++at;
        }
        if (at >= end) {
            return nullptr;
        }
        if (i == n) {
            return at;
        }
        at += at->width();
    }
}

bool Parser::peek_ident() const {
    const TokenTree* t = peek();
    return t != nullptr && t->is_ident();
}

bool Parser::peek_ident(TextView word) const {
    const TokenTree* t = peek();
    return t != nullptr && t->is_ident(word);
}

bool Parser::peek_ident_at(std::size_t n, TextView word) const {
    const TokenTree* t = peek(n);
    return t != nullptr && t->is_ident(word);
}

bool Parser::peek_plain_ident() const {
    const TokenTree* t = peek();
    return t != nullptr && t->is_ident() && !is_reserved_word(t->text);
}

bool Parser::peek_punct(char c) const {
    const TokenTree* t = peek();
    return t != nullptr && t->is_punct(c);
}

bool Parser::peek_punct_seq(TextView text) const {
    return peek_punct_seq_at(0, text);
}

// For `::` the first colon must be joint, so `: :` fails. The last character's spacing is not
// tested, so asking for `=` also matches the start of `==`. An empty `text` matches anywhere.
bool Parser::peek_punct_seq_at(std::size_t n, TextView text) const {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Most asks fail at the first tree, which is nearly always the next.
        const TokenTree* t = n + i == 0 ? peek() : peek(n + i);
        if (t == nullptr || !t->is_punct(text[i])) {
            return false;
        }
        if (i + 1 < text.size() && !t->joint()) {
            return false;
        }
    }
    return true;
}

bool Parser::peek_lifetime() const {
    const TokenTree* t = peek();
    const TokenTree* u = peek(1);
    return t != nullptr && is_lifetime_start(*t) && u != nullptr && u->is_ident();
}

bool Parser::peek_literal() const {
    const TokenTree* t = peek();
    return t != nullptr && t->is_literal();
}

bool Parser::peek_group(Delimiter delimiter) const {
    if (delimiter == Delimiter::None) {
        return peek_none_group();
    }
    const TokenTree* t = peek();
    return t != nullptr && t->is_group(delimiter);
}

bool Parser::peek_none_group() const {
    // Must be raw(): peek() steps through invisible groups and would never return one.
    const TokenTree* t = cursor_.raw();
    return t != nullptr && t->is_group(Delimiter::None);
}

Result<TokenTree> Parser::parse_ident() {
    if (!peek_ident()) {
        return error("expected identifier");
    }
    TokenTree t = *peek();
    cursor_.advance();
    return t;
}

Status Parser::skip_ident() {
    if (!peek_ident()) {
        return error("expected identifier");
    }
    cursor_.advance();
    return success();
}

Status Parser::skip_punct(char c) {
    if (!peek_punct(c)) {
        return error(expected_code(TextView(&c, 1)));
    }
    cursor_.advance();
    return success();
}

Status Parser::skip_punct_seq(TextView text) {
    if (!peek_punct_seq(text)) {
        return error(expected_code(text));
    }
    // One step per character. advance() does not check for the end, so the whole sequence has to
    // be matched before the first step.
    for (std::size_t i = 0; i < text.size(); ++i) {
        cursor_.advance();
    }
    return success();
}

bool Parser::eat_ident(TextView word) {
    if (!peek_ident(word)) {
        return false;
    }
    cursor_.advance();
    return true;
}

bool Parser::eat_punct(char c) {
    if (!peek_punct(c)) {
        return false;
    }
    cursor_.advance();
    return true;
}

bool Parser::eat_punct_seq(TextView text) {
    if (!peek_punct_seq(text)) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        cursor_.advance();
    }
    return true;
}

Status Parser::skip_token_tree() {
    // Tested with raw(), so even an empty invisible group counts as a tree and can be skipped.
    if (cursor_.raw() == nullptr) {
        return error("unexpected end of input, expected token tree");
    }
    cursor_.advance_raw();
    return success();
}

Result<TokenTree> Parser::parse_ident(TextView word) {
    if (!peek_ident(word)) {
        return error(expected_code(word));
    }
    return parse_ident();
}

Result<TokenTree> Parser::parse_plain_ident() {
    if (!peek_plain_ident()) {
        // The second look only picks the message: a reserved word is named in the error, anything
        // else gets the general text.
        const TokenTree* t = peek();
        if (t != nullptr && t->is_ident()) {
            return error(concat({"expected identifier, found keyword `", t->text, "`"}));
        }
        return error("expected identifier");
    }
    return parse_ident();
}

Result<TokenTree> Parser::parse_punct(char c) {
    if (!peek_punct(c)) {
        return error(expected_code(TextView(&c, 1)));
    }
    TokenTree t = *peek();
    cursor_.advance();
    return t;
}

Result<TokenTree> Parser::parse_lifetime() {
    if (!peek_lifetime()) {
        return error("expected lifetime");
    }
    // The first step drops the `'`, so the returned token is the bare identifier: `'a` yields `a`.
    cursor_.advance();
    TokenTree ident = *peek();
    cursor_.advance();
    return ident;
}

Result<TokenTree> Parser::parse_literal() {
    if (!peek_literal()) {
        return error("expected literal");
    }
    TokenTree t = *peek();
    cursor_.advance();
    return t;
}

Result<const TokenTree*> Parser::parse_group(Delimiter delimiter) {
    if (delimiter == Delimiter::None) {
        return parse_none_group();
    }
    if (!peek_group(delimiter)) {
        switch (delimiter) {
            case Delimiter::Parenthesis:
                return error("expected parentheses");
            case Delimiter::Brace:
                return error("expected curly braces");
            default:
                return error("expected square brackets");
        }
    }
    // Points into the token array, where the contents follow the entry; a copy of the entry alone
    // would be cut off from them.
    const TokenTree* group = peek();
    cursor_.advance();
    return group;
}

Result<const TokenTree*> Parser::parse_none_group() {
    if (!peek_none_group()) {
        return error("expected invisible group");
    }
    const TokenTree* group = cursor_.raw();
    cursor_.advance_raw();
    return group;
}

Result<const TokenTree*> Parser::parse_token_tree() {
    const TokenTree* tree = cursor_.raw();
    if (tree == nullptr) {
        return error("unexpected end of input, expected token tree");
    }
    cursor_.advance_raw();
    return tree;
}

TokenRange Parser::parse_rest() {
    // If the parse stands inside an invisible group, this covers the rest of that group and
    // everything after it. The cursor then moves to the end, keeping a valid empty range.
    TokenRange rest(cursor_.position(), cursor_.end());
    cursor_ = Cursor(TokenRange(cursor_.end(), cursor_.end()));
    return rest;
}

Result<Parser> Parser::nested(const TokenTree& group) const {
    // A parser already at the limit cannot open another group; one level above it still can. This
    // parser does not move, so the caller has to consume the group itself.
    if (depth_ + 1 > max_nesting_depth) {
        return Error::at(group.span, "nesting too deep");
    }
    return Parser(group.contents(), group.span, depth_ + 1);
}

Status Parser::descend() {
    // A failure leaves the depth unchanged, so only a successful descend() may be paired with
    // ascend().
    if (depth_ + 1 > max_nesting_depth) {
        return error("nesting too deep");
    }
    ++depth_;
    return success();
}

Error Parser::error(TextView message) const {
    const TokenTree* t = peek();
    if (t == nullptr) {
        // At the end, "expected literal" becomes "unexpected end of input, expected literal".
        // Messages that already begin with "unexpected" do not match the eight-letter prefix and
        // stay as they are.
        if (message.substr(0, 8) == "expected") {
            return Error::at(end_span_, concat({"unexpected end of input, ", message}));
        }
        return Error::at(end_span_, message);
    }
    return Error::at(t->span, message);
}

Status Parser::expect_end() const {
    if (const TokenTree* t = cursor_.raw()) {
        // For a leftover invisible group the error points at the first visible token from there
        // on; the group's own span serves only when there is none.
        return Error::at(t->is_group(Delimiter::None) && peek() != nullptr ? peek()->span : t->span,
                         "unexpected token");
    }
    return success();
}

TokenRange Parser::tokens_since(const Parser& start) const {
    const TokenTree* begin = start.cursor_.position();
    const TokenTree* end = cursor_.position();
    if (begin > end || end > cursor_.end()) {
        throw InternalError("tokens_since: the start does not precede the current position");
    }
    // The trees from `begin` lie whole before `end`, except for invisible
    // groups that the parse entered and left unfinished: their entries are
    // left out, which takes a copy.
    std::size_t entered = 0;
    for (const TokenTree* at = begin; at < end;) {
        // A tree reaching past `end` can only be an invisible group the parse is still inside.
        // Take a group of width 3 holding `a b`, with `a` consumed: `end` is 2 entries on, so the
        // group counts as entered and `a` fits. That leaves 2 - 1 = 1 entry to copy.
        if (at + at->width() > end) {
            ++entered;
            ++at;
        } else {
            at += at->width();
        }
    }
    if (entered == 0) {
        return TokenRange(begin, end);
    }
    std::size_t count = static_cast<std::size_t>(end - begin) - entered;
    // The copy lives in the current token pool, so the returned range must not outlive that pool.
    auto* copy = static_cast<TokenTree*>(pool_allocate(count * sizeof(TokenTree), alignof(TokenTree)));
    TokenTree* out = copy;
    for (const TokenTree* at = begin; at < end;) {
        std::size_t width = at->width();
        if (at + width > end) {
            ++at;
            continue;
        }
        // Finished trees are copied with all their entries, which keeps each width true in the new
        // array. The walk must make the same choices as the counting loop, or `count` would not
        // fit.
        std::memcpy(static_cast<void*>(out), at, width * sizeof(TokenTree));
        out += width;
        at += width;
    }
    return TokenRange(copy, out);
}

}  // namespace brevane
