// `.field`, `.0` and `.0.1` shorthand in format arguments. A leading dot names a
// field of the error value only where an expression begins, which is decided
// from the token just before it; elsewhere (`x.0`, `self.name`) the dot is the
// language's own field access. Tokens only, no expression parsing.
//
// The compiler parses and checks expressions recursively: a few thousand
// prefix operators (`- - - x`), chained calls or casts, or a sum of as many
// terms exhaust its stack and crash it. So an argument may nest at most
// `max_nesting_depth` levels, counting the operators since the last `,` or
// `;` of each group and the groups around them; deeper is a compile error at
// the operator beyond the limit, and the expression never reaches the
// compiler.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "attr.h"
#include "member.h"
#include "tokens/literal.h"

namespace brevane {

namespace {

// Tokens after which an expression begins. Punctuation is tested one
// character at a time, so `==`, `&&` and `->` begin one but `..` does not.
constexpr std::array<std::string_view, 8> begin_keywords = {
    "break", "continue", "if", "in", "match", "mut", "return", "while",
};
constexpr std::string_view begin_puncts = "+&!^,/=><|%;*-";

bool begins_expr_after(const TokenTree* tree) {
    if (tree == nullptr) {
        return false;
    }
    if (tree->is_punct()) {
        return begin_puncts.find(tree->ch) != std::string_view::npos;
    }
    if (tree->is_ident()) {
        for (std::string_view keyword : begin_keywords) {
            if (tree->text == keyword) {
                return true;
            }
        }
    }
    return false;
}

bool is_plain_ident(const TokenTree* tree) {
    return tree != nullptr && tree->is_ident() && !is_reserved_word(tree->text);
}

bool is_integer_literal(const TokenTree* tree) {
    return tree != nullptr && tree->is_literal() && parse_integer(tree->text).has_value();
}

bool is_float_literal(const TokenTree* tree) {
    return tree != nullptr && tree->is_literal() && parse_float(tree->text).has_value();
}

Result<std::uint32_t> parse_field_index(const TokenTree& literal) {
    if (std::optional<std::uint32_t> index = parse_index(literal.text)) {
        return *index;
    }
    std::optional<IntegerLiteral> integer = parse_integer(literal.text);
    if (integer && !integer->suffix.empty()) {
        return Error::at(literal.span,
                         "expected unsuffixed integer as field index, found `" + literal.text + "`");
    }
    return Error::at(literal.span, "field index `" + literal.text +
                                       "` must be a decimal integer without leading zeros that fits in u32");
}

// `.0.1` arrives as `.` and the float literal `0.1`: two indices, or nothing.
std::optional<std::pair<std::uint32_t, std::uint32_t>> split_index_pair(std::string_view text) {
    std::size_t dot = text.find('.');
    if (dot == std::string_view::npos || text.find('.', dot + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    std::optional<std::uint32_t> first = parse_index(text.substr(0, dot));
    std::optional<std::uint32_t> second = parse_index(text.substr(dot + 1));
    if (!first || !second) {
        return std::nullopt;
    }
    return std::make_pair(*first, *second);
}

// After a leading dot where an expression begins: rewrites the shorthand and
// returns true, or consumes nothing and returns false.
Result<bool> rewrite_leading_dot(Parser& input, TokenStream& out) {
    const TokenTree* after = input.peek(1);
    if (is_plain_ident(after)) {
        input.parse_punct('.').value();
        return true;
    }
    if (is_integer_literal(after)) {
        input.parse_punct('.').value();
        TokenTree literal = input.parse_literal().value();
        BREVANE_TRY_ASSIGN(index, parse_field_index(literal));
        out.push_back(positional_binding(index, literal.span));
        return true;
    }
    if (is_float_literal(after)) {
        Parser ahead = input.fork();
        ahead.parse_punct('.').value();
        TokenTree literal = ahead.parse_literal().value();
        if (auto pair = split_index_pair(literal.text)) {
            input.advance_to(ahead);
            out.push_back(positional_binding(pair->first, literal.span));
            out.push_back(TokenTree::make_punct('.', Spacing::Alone, literal.span));
            out.push_back(TokenTree::make_literal(std::to_string(pair->second), literal.span));
            return true;
        }
    }
    return false;
}

// A token that may add a level to the expression around it. Every character
// of an operator counts (`x???` and `- -x` nest as deep as `- - - x`), so
// `==` counts two; path and list separators count none.
bool is_nesting_operator(const TokenTree& tree) {
    if (tree.is_ident("as")) {
        return true;
    }
    return tree.is_punct() && tree.ch != ',' && tree.ch != ';' && tree.ch != ':';
}

Error too_deep(const TokenTree& tree) {
    return Error::at(tree.span, "brevane: the expression nests more than " +
                                    std::to_string(max_nesting_depth) + " levels deep");
}

Status rewrite_tokens(Parser& input, bool begin_expr, std::size_t outer_depth, TokenStream& out);

Status rewrite_group(const Parser& input, const TokenTree& group, std::size_t depth, TokenStream& out) {
    BREVANE_TRY_ASSIGN(content, input.nested(group));
    std::size_t at = out.open_group(group.delimiter, group.span);
    BREVANE_TRY(rewrite_tokens(content, true, depth, out));
    out.close_group(at);
    return success();
}

Status rewrite_tokens(Parser& input, bool begin_expr, std::size_t outer_depth, TokenStream& out) {
    // Operators since the last separator of this group.
    std::size_t operators = 0;
    while (input.cursor().raw() != nullptr) {
        if (input.peek_none_group()) {
            // Left by an earlier macro expansion: one opaque tree.
            out.push_back(*input.parse_none_group().value());
            begin_expr = false;
            continue;
        }
        if (begin_expr && input.peek_punct('.')) {
            BREVANE_TRY_ASSIGN(rewritten, rewrite_leading_dot(input, out));
            if (rewritten) {
                begin_expr = false;
                continue;
            }
        }
        begin_expr = begins_expr_after(input.peek());
        const TokenTree* current = input.cursor().raw();
        if (current->is_punct(',') || current->is_punct(';')) {
            operators = 0;
        } else if (is_nesting_operator(*current) && outer_depth + ++operators > max_nesting_depth) {
            return too_deep(*current);
        }
        const TokenTree* tree = input.parse_token_tree().value();
        if (tree->is_group()) {
            BREVANE_TRY(rewrite_group(input, *tree, outer_depth + operators + 1, out));
        } else {
            out.push_back(*tree);
        }
    }
    return success();
}

}  // namespace

Result<TokenStream> parse_token_expr(Parser& input, bool begin_expr) {
    TokenStream out;
    BREVANE_TRY(rewrite_tokens(input, begin_expr, 0, out));
    return out;
}

}  // namespace brevane
