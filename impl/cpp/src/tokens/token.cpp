#include "tokens/token.h"

#include <type_traits>
#include <utility>

namespace brevane {

// Text and group contents live in the token pool, so that copying a token is
// a plain copy and destroying one is nothing, on every path that drops one.
static_assert(std::is_trivially_copyable_v<TokenTree> && std::is_trivially_destructible_v<TokenTree>);

TokenTree TokenTree::make_group(Delimiter delimiter, TokenStream stream, Span span) {
    TokenTree tree{};
    tree.kind = Kind::Group;
    tree.delimiter = delimiter;
    tree.span = span;
    tree.children = stream.empty() ? nullptr : make_stream(std::move(stream));
    return tree;
}

TokenTree TokenTree::make_ident(std::string_view text, Span span) {
    return make_ident(make_text(text), span);
}

TokenTree TokenTree::make_ident(Text text, Span span) {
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

TokenTree TokenTree::make_literal(std::string_view text, Span span) {
    return make_literal(make_text(text), span);
}

TokenTree TokenTree::make_literal(Text text, Span span) {
    TokenTree tree{};
    tree.kind = Kind::Literal;
    tree.text = text;
    tree.span = span;
    return tree;
}

const TokenStream empty_token_stream;

std::string_view open_text(Delimiter delimiter) {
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

std::string_view close_text(Delimiter delimiter) {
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

void render(const TokenStream& stream, std::string& out);

void render(const TokenTree& tree, std::string& out) {
    switch (tree.kind) {
        case TokenTree::Kind::Group:
            out += open_text(tree.delimiter);
            render(tree.stream(), out);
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

void render(const TokenStream& stream, std::string& out) {
    for (std::size_t i = 0; i < stream.size(); ++i) {
        render(stream[i], out);
        bool last = i + 1 == stream.size();
        if (!last && !(stream[i].is_punct() && stream[i].joint())) {
            out += ' ';
        }
    }
}

}  // namespace

std::string to_string(const TokenTree& tree) {
    std::string out;
    render(tree, out);
    return out;
}

std::string to_string(const TokenStream& stream) {
    std::string out;
    render(stream, out);
    return out;
}

void append(TokenStream& to, const TokenStream& from) {
    to.insert(to.end(), from.begin(), from.end());
}

void append(TokenStream& to, TokenStream&& from) {
    if (to.empty()) {
        to = std::move(from);
        return;
    }
    // Grows as a range insert would: to the larger of twice the size and the
    // size needed, so repeated appends stay linear and one large append
    // allocates once.
    if (to.size() + from.size() > to.capacity()) {
        to.reserve(to.size() + (to.size() > from.size() ? to.size() : from.size()));
    }
    // Tokens are plain values: moving one is copying it, and one range
    // insert is one call where a push per tree is a call per tree.
    to.insert(to.end(), from.begin(), from.end());
}

}  // namespace brevane
