#include "parse/cursor.h"

#include <cstdint>

namespace brevane {

// Where to resume once an invisible group is read to its end. Shared by
// every copy of the cursors inside the group; the last one frees it.
struct Cursor::Frame {
    const TokenStream* stream;
    std::size_t pos;
    // A counted reference.
    const Frame* parent;
    mutable std::size_t refs;
};

void Cursor::retain(const Frame* frame) {
    if (frame != nullptr) {
        ++frame->refs;
    }
}

void Cursor::release(const Frame* frame) {
    // A loop, not recursion: nested groups free their frames in one pass.
    while (frame != nullptr && --frame->refs == 0) {
        const Frame* parent = frame->parent;
        delete frame;
        frame = parent;
    }
}

Cursor::Cursor(const TokenStream* stream)
    : stream_(stream),
      trees_(stream == nullptr ? nullptr : stream->data()),
      size_(stream == nullptr ? 0 : stream->size()) {}

Cursor::Cursor(const Cursor& other)
    : stream_(other.stream_),
      trees_(other.trees_),
      size_(other.size_),
      pos_(other.pos_),
      parent_(other.parent_) {
    retain(parent_);
}

Cursor::Cursor(Cursor&& other) noexcept
    : stream_(other.stream_),
      trees_(other.trees_),
      size_(other.size_),
      pos_(other.pos_),
      parent_(other.parent_) {
    other.parent_ = nullptr;
}

Cursor& Cursor::operator=(const Cursor& other) {
    retain(other.parent_);
    release(parent_);
    take_place(other);
    return *this;
}

Cursor& Cursor::operator=(Cursor&& other) noexcept {
    if (this != &other) {
        release(parent_);
        take_place(other);
        other.parent_ = nullptr;
    }
    return *this;
}

void Cursor::take_place(const Cursor& other) {
    stream_ = other.stream_;
    trees_ = other.trees_;
    size_ = other.size_;
    pos_ = other.pos_;
    parent_ = other.parent_;
}

Cursor::~Cursor() {
    release(parent_);
}

Cursor::Cursor(const TokenStream* stream, std::size_t pos, const Frame* parent)
    : stream_(stream),
      trees_(stream == nullptr ? nullptr : stream->data()),
      size_(stream == nullptr ? 0 : stream->size()),
      pos_(pos),
      parent_(parent) {
    retain(parent_);
}

Cursor Cursor::settled() const {
    Cursor c = *this;
    while (c.stream_ != nullptr && c.pos_ >= c.size_ && c.parent_) {
        // The new cursor holds the grandparent before `c` lets go of the parent.
        const Frame* parent = c.parent_;
        c = Cursor(parent->stream, parent->pos, parent->parent);
    }
    return c;
}

const TokenTree* Cursor::settled_raw() const {
    // Called past the end of the current stream: without an enclosing
    // invisible group that is the end, and no cursor need be copied.
    if (parent_ == nullptr) {
        return nullptr;
    }
    Cursor c = settled();
    if (c.pos_ >= c.size_) {
        return nullptr;
    }
    return c.trees_ + c.pos_;
}

const TokenTree* Cursor::entered_peek() const {
    // The end of a group's contents, as every `expect_end` asks.
    if (pos_ >= size_ && parent_ == nullptr) {
        return nullptr;
    }
    Cursor c = settled();
    while (const TokenTree* tree = c.raw()) {
        if (!tree->is_group(Delimiter::None)) {
            return tree;
        }
        c = c.enter_none_group().settled();
    }
    return nullptr;
}

Cursor Cursor::next_raw() const {
    if (pos_ + 1 < size_) {
        Cursor c = *this;
        ++c.pos_;
        return c;
    }
    Cursor c = settled();
    if (c.pos_ >= c.size_) {
        return c;
    }
    ++c.pos_;
    return c.settled();
}

Cursor Cursor::next() const {
    if (pos_ + 1 < size_ && !trees_[pos_].is_group(Delimiter::None)) {
        Cursor c = *this;
        ++c.pos_;
        return c;
    }
    Cursor c = settled();
    while (const TokenTree* tree = c.raw()) {
        if (!tree->is_group(Delimiter::None)) {
            return c.next_raw();
        }
        c = c.enter_none_group().settled();
    }
    return c;
}

Cursor Cursor::enter_none_group() const {
    Cursor c = settled();
    const TokenTree* tree = c.raw();
    if (tree == nullptr || !tree->is_group(Delimiter::None)) {
        throw InternalError("enter_none_group on a token that is not an invisible group");
    }
    const Frame* frame = new Frame{c.stream_, c.pos_ + 1, c.parent_, 0};
    retain(c.parent_);
    return Cursor(&tree->stream(), 0, frame);
}

bool Cursor::same_position(const Cursor& other) const {
    if (stream_ == other.stream_ && pos_ == other.pos_) {
        return true;
    }
    Cursor a = settled();
    Cursor b = other.settled();
    return a.stream_ == b.stream_ && a.pos_ == b.pos_;
}

bool Cursor::range_in_same_stream(const Cursor& end) const {
    if (stream_ == nullptr || stream_ != end.stream_ || pos_ > end.pos_ || end.pos_ > size_) {
        return false;
    }
    // Reading through an invisible group would leave the stream; such
    // ranges take the general path.
    for (std::size_t i = pos_; i < end.pos_; ++i) {
        if (trees_[i].is_group(Delimiter::None)) {
            return false;
        }
    }
    return true;
}

TokenStream Cursor::copy_range_to(const Cursor& end) const {
    return TokenStream(stream_->begin() + static_cast<std::ptrdiff_t>(pos_),
                       stream_->begin() + static_cast<std::ptrdiff_t>(end.pos_));
}

bool Cursor::is_inside(const TokenStream* stream) const {
    Cursor c = settled();
    if (c.stream_ == stream) {
        return true;
    }
    for (const Frame* frame = c.parent_; frame != nullptr; frame = frame->parent) {
        if (frame->stream == stream) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------

bool is_lifetime_start(const TokenTree& tree) {
    return tree.is_punct('\'') && tree.joint();
}

Parser::Parser(const TokenStream& tokens, Span end_span, std::size_t depth)
    : cursor_(&tokens), end_span_(end_span), depth_(depth) {}

bool Parser::is_empty() const {
    return cursor_.eof();
}

const TokenTree* Parser::peek() const {
    return cursor_.peek();
}

const TokenTree* Parser::peek(std::size_t n) const {
    if (n == 0) {
        return peek();
    }
    // Fast path: the next n + 1 trees lie in the current stream and none is an
    // invisible group, so the answer is an index away.
    if (n < cursor_.left_in_stream()) {
        const TokenTree* trees = cursor_.here();
        bool plain = true;
        for (std::size_t i = 0; i <= n && plain; ++i) {
            plain = !trees[i].is_group(Delimiter::None);
        }
        if (plain) {
            return trees + n;
        }
    }
    Cursor c = cursor_;
    for (std::size_t i = 0; i < n; ++i) {
        if (c.eof()) {
            return nullptr;
        }
        c = c.next();
    }
    return c.peek();
}

bool Parser::peek_ident() const {
    const TokenTree* t = peek();
    return t != nullptr && t->is_ident();
}

bool Parser::peek_ident(std::string_view word) const {
    const TokenTree* t = peek();
    return t != nullptr && t->is_ident(word);
}

bool Parser::peek_ident_at(std::size_t n, std::string_view word) const {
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

bool Parser::peek_punct_seq(std::string_view text) const {
    return peek_punct_seq_at(0, text);
}

bool Parser::peek_punct_seq_at(std::size_t n, std::string_view text) const {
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
        return error(std::string("expected `") + c + "`");
    }
    cursor_.advance();
    return success();
}

Status Parser::skip_punct_seq(std::string_view text) {
    if (!peek_punct_seq(text)) {
        return error("expected `" + std::string(text) + "`");
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        cursor_.advance();
    }
    return success();
}

Status Parser::skip_token_tree() {
    if (cursor_.raw() == nullptr) {
        return error("unexpected end of input, expected token tree");
    }
    cursor_ = cursor_.next_raw();
    return success();
}

Result<TokenTree> Parser::parse_ident(std::string_view word) {
    if (!peek_ident(word)) {
        return error("expected `" + std::string(word) + "`");
    }
    return parse_ident();
}

Result<TokenTree> Parser::parse_plain_ident() {
    if (!peek_plain_ident()) {
        const TokenTree* t = peek();
        if (t != nullptr && t->is_ident()) {
            return error("expected identifier, found keyword `" + t->text + "`");
        }
        return error("expected identifier");
    }
    return parse_ident();
}

Result<TokenTree> Parser::parse_punct(char c) {
    if (!peek_punct(c)) {
        return error(std::string("expected `") + c + "`");
    }
    TokenTree t = *peek();
    cursor_.advance();
    return t;
}

Result<TokenStream> Parser::parse_punct_seq(std::string_view text) {
    if (!peek_punct_seq(text)) {
        return error("expected `" + std::string(text) + "`");
    }
    TokenStream out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out.push_back(*peek());
        cursor_.advance();
    }
    return out;
}

Result<TokenStream> Parser::parse_lifetime() {
    if (!peek_lifetime()) {
        return error("expected lifetime");
    }
    TokenStream out;
    out.push_back(*peek());
    cursor_.advance();
    out.push_back(*peek());
    cursor_.advance();
    return out;
}

Result<TokenTree> Parser::parse_literal() {
    if (!peek_literal()) {
        return error("expected literal");
    }
    TokenTree t = *peek();
    cursor_.advance();
    return t;
}

Result<TokenTree> Parser::parse_group(Delimiter delimiter) {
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
    TokenTree t = *peek();
    cursor_.advance();
    return t;
}

Result<TokenTree> Parser::parse_none_group() {
    if (!peek_none_group()) {
        return error("expected invisible group");
    }
    TokenTree t = *cursor_.raw();
    cursor_ = cursor_.next_raw();
    return t;
}

Result<TokenTree> Parser::parse_token_tree() {
    const TokenTree* t = cursor_.raw();
    if (t == nullptr) {
        return error("unexpected end of input, expected token tree");
    }
    TokenTree copy = *t;
    cursor_ = cursor_.next_raw();
    return copy;
}

TokenStream Parser::parse_rest() {
    TokenStream out;
    while (const TokenTree* t = cursor_.raw()) {
        out.push_back(*t);
        cursor_ = cursor_.next_raw();
    }
    return out;
}

Result<Parser> Parser::nested(const TokenTree& group) const {
    if (depth_ + 1 > max_nesting_depth) {
        return Error::at(group.span, "nesting too deep");
    }
    Parser inner(group.stream(), group.span, depth_ + 1);
    inner.owner_ = group.children;
    return inner;
}

Status Parser::descend() {
    if (depth_ + 1 > max_nesting_depth) {
        return error("nesting too deep");
    }
    ++depth_;
    return success();
}

Error Parser::error(std::string message) const {
    const TokenTree* t = peek();
    if (t == nullptr) {
        if (message.rfind("expected", 0) == 0) {
            message = "unexpected end of input, " + message;
        }
        return Error::at(end_span_, std::move(message));
    }
    return Error::at(t->span, std::move(message));
}

Lookahead Parser::lookahead() const {
    return Lookahead(*this);
}

bool Lookahead::record(bool matched, std::string what) {
    if (!matched) {
        for (const std::string& known : expected_) {
            if (known == what) {
                return false;
            }
        }
        expected_.push_back(std::move(what));
    }
    return matched;
}

bool Lookahead::peek_ident(std::string_view word) {
    return record(input_->peek_ident(word), "`" + std::string(word) + "`");
}

bool Lookahead::peek_punct(char c) {
    return record(input_->peek_punct(c), std::string("`") + c + "`");
}

bool Lookahead::peek_punct_seq(std::string_view text) {
    return record(input_->peek_punct_seq(text), "`" + std::string(text) + "`");
}

bool Lookahead::peek_group(Delimiter delimiter) {
    return record(input_->peek_group(delimiter), "`" + std::string(open_text(delimiter)) + "`");
}

bool Lookahead::peek_ident() {
    return record(input_->peek_ident(), "identifier");
}

bool Lookahead::peek_lifetime() {
    return record(input_->peek_lifetime(), "lifetime");
}

bool Lookahead::peek_literal() {
    return record(input_->peek_literal(), "literal");
}

Error Lookahead::error() const {
    if (expected_.empty()) {
        throw InternalError("lookahead error without alternatives");
    }
    if (expected_.size() == 1) {
        return input_->error("expected " + expected_.front());
    }
    std::string message = "expected one of ";
    for (std::size_t i = 0; i < expected_.size(); ++i) {
        if (i > 0) {
            message += ", ";
        }
        message += expected_[i];
    }
    return input_->error(std::move(message));
}

Status Parser::expect_end() const {
    if (const TokenTree* t = cursor_.raw()) {
        return Error::at(t->is_group(Delimiter::None) && peek() != nullptr ? peek()->span : t->span,
                         "unexpected token");
    }
    return success();
}

TokenStream Parser::tokens_since(const Parser& start) const {
    TokenStream out;
    Cursor c = start.cursor_;
    if (c.range_in_same_stream(cursor_)) {
        return c.copy_range_to(cursor_);
    }
    while (!c.same_position(cursor_)) {
        const TokenTree* t = c.raw();
        if (t == nullptr) {
            throw InternalError("tokens_since: the start does not precede the current position");
        }
        if (t->is_group(Delimiter::None) && cursor_.is_inside(&t->stream())) {
            c = c.enter_none_group();
            continue;
        }
        out.push_back(*t);
        c = c.next_raw();
    }
    return out;
}

TokenSlice Parser::slice_since(const Parser& start) const {
    const Cursor& from = start.cursor_;
    if (owner_ != nullptr && from.stream() == owner_ && from.range_in_same_stream(cursor_)) {
        return TokenSlice(owner_, from.position(), cursor_.position());
    }
    return TokenSlice(tokens_since(start));
}

}  // namespace brevane
