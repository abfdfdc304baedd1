// `.field`, `.0` and `.0.1` shorthand in format arguments. A leading dot names a
// field of the error value only where an expression begins, which is decided
// from the token just before it; elsewhere (`x.0`, `self.name`) the dot is the
// language's own field access. Tokens only, no expression parsing.
//
// The compiler crashes on expressions nested a few thousand levels deep: its
// parser recurses once per prefix operator, closure, range, jump, assignment,
// `?` and group, and its later passes walk the tree it built, so even a flat
// chain (`a + b + c`, `x.f().g()`, `x as T as U`, which the parser reads in a
// loop) overflows its stack some five thousand links long. So an argument may
// nest at most `max_nesting_depth` levels, where each of those constructs is
// one level and every `chain_links_per_level` links of a flat chain are one
// more; the count restarts at each `,` or `;` of a group. Deeper is a compile
// error at the token beyond the limit, and the expression never reaches the
// compiler. The margins, measured on rustc 1.95 with its default stack: 256
// blocks, the heaviest level, are a third of the 717 that crash it, and 2048
// chain links two fifths of the 5,343 that do.
#include <utility>

#include "attr.h"
#include "member.h"
#include "tokens/literal.h"
#include "tokens/text_view.h"

namespace brevane {

namespace {

// Tokens after which an expression begins. Punctuation is tested one
// character at a time, so `==`, `&&` and `->` begin one but `..` does not.
constexpr TextView begin_keywords[] = {
    "break", "continue", "if", "in", "match", "mut", "return", "while",
};
constexpr TextView begin_puncts = "+&!^,/=><|%;*-";

bool begins_expr_after(const TokenTree* tree) {
    if (tree == nullptr) {
        return false;
    }
    if (tree->is_punct()) {
        return begin_puncts.find(tree->ch) != TextView::npos;
    }
    if (tree->is_ident()) {
        for (TextView keyword : begin_keywords) {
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
    DecodedLiteral integer;
    return tree != nullptr && tree->is_literal() && parse_integer(tree->text, integer);
}

bool is_float_literal(const TokenTree* tree) {
    return tree != nullptr && tree->is_literal() && is_float_literal_text(tree->text);
}

Result<std::uint32_t> parse_field_index(const TokenTree& literal) {
    std::uint32_t index = 0;
    if (parse_index(literal.text, index)) {
        return index;
    }
    DecodedLiteral integer;
    if (parse_integer(literal.text, integer) && !integer.suffix.empty()) {
        return Error::at(literal.span,
                         concat({"expected unsuffixed integer as field index, found `", literal.text, "`"}));
    }
    return Error::at(literal.span,
                     concat({"field index `", literal.text,
                             "` must be a decimal integer without leading zeros that fits in u32"}));
}

// `.0.1` arrives as `.` and the float literal `0.1`: whether it holds two
// indices, and then `first` and `second`.
bool split_index_pair(TextView text, std::uint32_t& first, std::uint32_t& second) {
    std::size_t dot = text.find('.');
    if (dot == TextView::npos || text.find('.', dot + 1) != TextView::npos) {
        return false;
    }
    return parse_index(text.substr(0, dot), first) && parse_index(text.substr(dot + 1), second);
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
        std::uint32_t first = 0;
        std::uint32_t second = 0;
        if (split_index_pair(literal.text, first, second)) {
            input.advance_to(ahead);
            out.push_back(positional_binding(first, literal.span));
            out.push_back(TokenTree::make_punct('.', Spacing::Alone, literal.span));
            out.push_back(TokenTree::make_literal(Decimal(second), literal.span));
            return true;
        }
    }
    return false;
}

// One level in units of chain links.
constexpr std::size_t chain_links_per_level = 8;
constexpr std::size_t max_depth_units = max_nesting_depth * chain_links_per_level;

// Whether `first` is glued to a `c` that follows it.
bool glued_to(const TokenTree& first, const TokenTree* second, char c) {
    return first.is_punct() && first.joint() && second != nullptr && second->is_punct(c);
}

// Keywords whose value the compiler parses as a nested expression.
bool is_jump(const TokenTree& tree) {
    return tree.is_ident("return") || tree.is_ident("break") || tree.is_ident("yield") ||
           tree.is_ident("become");
}

bool opens_closure_after(const TokenTree* previous) {
    return previous != nullptr &&
           (previous->is_ident("move") || previous->is_ident("async") || previous->is_ident("static"));
}

// How deep the argument expression stands in one group, in chain links:
// the group's own depth and the units since its last separator. A closure's
// parameter list neither nests nor separates.
class DepthCount {
 public:
    explicit DepthCount(std::size_t outer) : outer_(outer) {}

    // Counts the tree at `input`, where an operand begins when
    // `operand_start`; false when it takes the expression beyond the limit.
    bool count(const Parser& input, bool operand_start) {
        const TokenTree& tree = *input.peek();
        const TokenTree* previous = previous_;
        previous_ = &tree;
        if (glued_ > 0) {
            --glued_;
            return true;
        }
        if (closure_params_) {
            closure_params_ = !tree.is_punct('|');
            return true;
        }
        if (tree.is_punct(',') || tree.is_punct(';')) {
            units_ = 0;
            return true;
        }
        // Operands add nothing, and only what adds is checked: contents at
        // the depth of their group are fine.
        const std::size_t added = units_of(input, operand_start, previous);
        units_ += added;
        return added == 0 || depth() <= max_depth_units;
    }

    // The depth of the contents of the group counted last.
    std::size_t inside() const { return depth() + chain_links_per_level; }

 private:
    std::size_t depth() const { return outer_ + units_; }

    std::size_t units_of(const Parser& input, bool operand_start, const TokenTree* previous) {
        const TokenTree& tree = *input.peek();
        if (tree.is_group()) {
            // A call or an index extends a chain; a group where an operand
            // begins is only the level its contents are in.
            return operand_start ? 0 : 1;
        }
        if (is_jump(tree)) {
            return chain_links_per_level;
        }
        if (tree.is_ident("as")) {
            return 1;
        }
        if (!tree.is_punct() || tree.ch == ':') {
            return 0;
        }
        Position position = opens_closure_after(previous) ? Position::AfterClosureWord
                            : operand_start               ? Position::Operand
                                                          : Position::Operator;
        return punct_units(input, position);
    }

    enum class Position : std::uint8_t { Operand, AfterClosureWord, Operator };

    // Operators of several characters are counted at their first, the rest
    // passed over.
    std::size_t punct_units(const Parser& input, Position position) {
        const std::size_t level = chain_links_per_level;
        const TokenTree& tree = *input.peek();
        const TokenTree* next = input.peek(1);
        const TokenTree* third = input.peek(2);
        const char c = tree.ch;
        const bool before_equals = glued_to(tree, next, '=');
        if (c == '-' && glued_to(tree, next, '>')) {
            glued_ = 1;
            return 1;
        }
        if (c == '|' && position != Position::Operator) {
            // `||` is a closure without parameters; `|` opens their list.
            if (glued_to(tree, next, '|')) {
                glued_ = 1;
            } else {
                closure_params_ = true;
            }
            return level;
        }
        if (position == Position::Operand && (c == '-' || c == '!' || c == '*' || c == '&')) {
            return level;
        }
        if (c == '.' && glued_to(tree, next, '.')) {
            // `..`, `..=` and `...` nest their end.
            glued_ = glued_to(*next, third, '=') || glued_to(*next, third, '.') ? 2 : 1;
            return level;
        }
        if (c == '?') {
            return level;
        }
        if (c == '=') {
            if (before_equals || glued_to(tree, next, '>')) {
                glued_ = 1;
                return 1;
            }
            // An assignment nests its right-hand side.
            return level;
        }
        if ((c == '<' || c == '>') && glued_to(tree, next, c) && glued_to(*next, third, '=')) {
            glued_ = 2;
            return level;
        }
        if (before_equals || glued_to(tree, next, c)) {
            glued_ = 1;
            // `!=`, `<=` and `>=` compare; `+=` and the like assign.
            return before_equals && c != '!' && c != '<' && c != '>' ? level : 1;
        }
        return 1;
    }

    std::size_t outer_;
    std::size_t units_ = 0;
    // Characters of the operator counted last that are still to come.
    std::size_t glued_ = 0;
    bool closure_params_ = false;
    const TokenTree* previous_ = nullptr;
};

Error too_deep(const TokenTree& tree) {
    return Error::at(tree.span, concat({"brevane: the expression nests more than ",
                                        Decimal(max_nesting_depth), " levels deep"}));
}

Status rewrite_tokens(Parser& input, bool begin_expr, std::size_t outer_units, TokenStream& out);

Status rewrite_group(const Parser& input, const TokenTree& group, std::size_t units, TokenStream& out) {
    BREVANE_TRY_ASSIGN(content, input.nested(group));
    std::size_t at = out.open_group(group.delimiter, group.span);
    BREVANE_TRY(rewrite_tokens(content, true, units, out));
    out.close_group(at);
    return success();
}

Status rewrite_tokens(Parser& input, bool begin_expr, std::size_t outer_units, TokenStream& out) {
    DepthCount depth(outer_units);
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
        const bool operand_start = begin_expr;
        begin_expr = begins_expr_after(input.peek());
        if (!depth.count(input, operand_start)) {
            return too_deep(*input.peek());
        }
        const TokenTree* tree = input.parse_token_tree().value();
        if (tree->is_group()) {
            BREVANE_TRY(rewrite_group(input, *tree, depth.inside(), out));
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
