/*
 * Builds, copies and prints token trees held in flat pre-order arrays. Appending operations on a
 * stream reach `extend`, which makes room through `grow` and hands back the new entries to be
 * filled. Growth may move the array, so sources that may lie in the same stream are copied out
 * first, and an open group is remembered by position rather than by pointer. Printing walks the
 * same arrays, stepping over whole trees by `width()`.
 */
#include "tokens/token.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "tokens/token_pool.h"

namespace brevane {

TokenTree TokenTree::make_ident(TextView text, Span span) {
    return make_ident(make_text(text), span);
}

TokenTree TokenTree::make_ident(Text text, Span span) {
    // Zeroing sets `extent` to 0, which every token that is no group needs: `width()` would
    // otherwise take the entries after it for its contents.
    TokenTree tree{};
    tree.kind = Kind::Ident;
    tree.text = text;
    tree.span = span;
    return tree;
}

TokenTree TokenTree::make_punct(char ch, Spacing spacing, Span span) {
    TokenTree tree{};
    tree.kind = Kind::Punct;
    tree.ch = ch;
    tree.spacing = spacing;
    tree.span = span;
    return tree;
}

TokenTree TokenTree::make_literal(TextView text, Span span) {
    return make_literal(make_text(text), span);
}

TokenTree TokenTree::make_literal(Text text, Span span) {
    TokenTree tree{};
    tree.kind = Kind::Literal;
    tree.text = text;
    tree.span = span;
    return tree;
}

TokenStream::TokenStream(TokenRange range) {
    append(range);
}

TokenStream::TokenStream(const TokenTree& tree) {
    push_back(tree);
}

TokenStream::TokenStream(const TokenStream& other) {
    append(other);
}

TokenStream::TokenStream(TokenStream&& other) noexcept
    : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
    other.data_ = nullptr;
    other.size_ = 0;
    other.capacity_ = 0;
}

TokenStream& TokenStream::operator=(const TokenStream& other) {
    if (this != &other) {
        // Only the size is reset, so the allocation is reused when it is large enough.
        size_ = 0;
        append(other);
    }
    return *this;
}

TokenStream& TokenStream::operator=(TokenStream&& other) noexcept {
    if (this != &other) {
        std::free(data_);
        data_ = other.data_;
        size_ = other.size_;
        capacity_ = other.capacity_;
        other.data_ = nullptr;
        other.size_ = 0;
        other.capacity_ = 0;
    }
    return *this;
}

TokenStream::~TokenStream() {
    std::free(data_);
}

void TokenStream::grow(std::size_t needed) {
    // To the larger of twice the size and the size needed, so repeated
    // appends stay linear and one large append allocates once.
    std::size_t capacity = 2 * capacity_ > needed ? 2 * capacity_ : needed;
    if (capacity < 8) {
        capacity = 8;
    }
    // Entries are trivial, so realloc may move them as bytes. On failure the old array stays owned
    // by the stream.
    void* moved = std::realloc(data_, capacity * sizeof(TokenTree));
    if (moved == nullptr) {
        throw std::bad_alloc();
    }
    data_ = static_cast<TokenTree*>(moved);
    capacity_ = capacity;
}

void TokenStream::reserve(std::size_t entries) {
    if (entries > capacity_) {
        grow(entries);
    }
}

// The pointer returned holds only until the next growth, and the new entries already count towards
// the size, so they must be filled before anything reads the stream.
TokenTree* TokenStream::extend(std::size_t n) {
    if (capacity_ - size_ < n) {
        grow(size_ + n);
    }
    TokenTree* at = data_ + size_;
    size_ += n;
    return at;
}

void TokenStream::push_back(const TokenTree& tree) {
    std::size_t width = tree.width();
    // `tree` may lie in this stream's own array, which `extend` may move.
    if (capacity_ - size_ < width) {
        // `copy` has its own array, so appending it takes the direct path even when this stream's
        // array moves.
        TokenStream copy{TokenRange(&tree, &tree + width)};
        append(copy);
        return;
    }
    std::memcpy(static_cast<void*>(extend(width)), &tree, width * sizeof(TokenTree));
}

void TokenStream::append(TokenRange range) {
    std::size_t count = range.entry_count();
    if (count == 0) {
        return;
    }
    // Without growth the array stays put, and the source ends before the free space where the
    // bytes go, so a direct memcpy is enough.
    if (capacity_ - size_ < count && range.entries() >= data_ && range.entries() < data_ + size_) {
        TokenStream copy(range);
        append(copy);
        return;
    }
    std::memcpy(static_cast<void*>(extend(count)), range.entries(), count * sizeof(TokenTree));
}

// Until `close_group` runs, the entry has extent 0 and reads as an empty group. Nested groups must
// be closed innermost first, before entries that belong outside them are pushed.
std::size_t TokenStream::open_group(Delimiter delimiter, Span span) {
    TokenTree* group = extend(1);
    *group = TokenTree{};
    group->kind = TokenTree::Kind::Group;
    group->delimiter = delimiter;
    group->span = span;
    return size_ - 1;
}

void TokenStream::close_group(std::size_t group) {
    // All entries after the group's own are its contents, nested ones included: a group at 2 in a
    // stream of 6 entries gets 6 - 2 - 1 = 3.
    data_[group].extent = static_cast<std::uint32_t>(size_ - group - 1);
}

void TokenStream::push_group(Delimiter delimiter, Span span, TokenRange contents) {
    // `contents` may lie in this stream's own array, which `open_group` may
    // move.
    if (contents.entries() >= data_ && contents.entries() < data_ + size_) {
        TokenStream copy(contents);
        // The recursion goes one level deep, since the contents now lie outside this stream's
        // array.
        push_group(delimiter, span, copy);
        return;
    }
    std::size_t group = open_group(delimiter, span);
    append(contents);
    close_group(group);
}

void TokenList::push_back(TokenRange element) {
    entries_.append(element);
    ends_.push_back(entries_.entry_count());
}

void TokenList::push_back(const TokenTree& tree) {
    push_back(TokenRange(&tree, &tree + tree.width()));
}

// An element starts where the one before it ends: with ends 2, 2, 5, element 1 is the empty range
// 2 to 2 and element 2 covers entries 2 to 5. `i` must be below `size()`, as nothing checks it.
TokenRange TokenList::operator[](std::size_t i) const {
    const TokenTree* entries = entries_.entries();
    return TokenRange(entries + (i == 0 ? 0 : ends_[i - 1]), entries + ends_[i]);
}

TextView open_text(Delimiter delimiter) {
    switch (delimiter) {
        case Delimiter::Parenthesis:
            return "(";
        case Delimiter::Brace:
            return "{";
        case Delimiter::Bracket:
            return "[";
        case Delimiter::None:
            break;
    }
    return "";
}

TextView close_text(Delimiter delimiter) {
    switch (delimiter) {
        case Delimiter::Parenthesis:
            return ")";
        case Delimiter::Brace:
            return "}";
        case Delimiter::Bracket:
            return "]";
        case Delimiter::None:
            break;
    }
    return "";
}

namespace {

void render(TokenRange range, TextBuffer& out);

// Calls the range form for a group's contents, which calls back here for each tree, so the
// recursion is as deep as the groups nest. A group with delimiter `None` prints just its contents.
void render(const TokenTree& tree, TextBuffer& out) {
    switch (tree.kind) {
        case TokenTree::Kind::Group:
            out += open_text(tree.delimiter);
            render(tree.contents(), out);
            out += close_text(tree.delimiter);
            break;
        case TokenTree::Kind::Punct:
            out += tree.ch;
            break;
        case TokenTree::Kind::Ident:
        case TokenTree::Kind::Literal:
            out += tree.text;
            break;
    }
}

void render(TokenRange range, TextBuffer& out) {
    const TokenTree* end = range.entries_end();
    for (const TokenTree* tree = range.entries(); tree < end;) {
        render(*tree, out);
        // Read before `tree` moves on, because the space depends on the tree just printed. For
        // `a`, a joint `:`, a lone `:` and `b`, the result is `a :: b`; no space follows the last
        // tree.
        bool joint = tree->is_punct() && tree->joint();
        tree += tree->width();
        if (tree < end && !joint) {
            out += ' ';
        }
    }
}

}  // namespace

// Walks from the front, since entries record only how far the next tree is, not where the previous
// one began.
const TokenTree* last_tree(TokenRange range) {
    const TokenTree* last = nullptr;
    for (const TokenTree& tree : range) {
        last = &tree;
    }
    return last;
}

TextBuffer to_string(const TokenTree& tree) {
    TextBuffer out;
    render(tree, out);
    return out;
}

TextBuffer to_string(TokenRange range) {
    TextBuffer out;
    render(range, out);
    return out;
}

void append(TokenStream& to, TokenRange from) {
    to.append(from);
}

// An empty `to` takes over the array of `from` instead of copying it; otherwise the entries are
// copied and `from` keeps its own.
void append(TokenStream& to, TokenStream&& from) {
    if (to.empty()) {
        to = std::move(from);
        return;
    }
    to.append(from);
}

}  // namespace brevane
