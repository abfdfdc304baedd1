// Discovery of the names bound explicitly in format arguments (`, name = expr`),
// so that shorthand expansion adds no implicit argument for them.
#include <cstddef>
#include <utility>

#include "fmt.h"
#include "scan_expr.h"

namespace brevane {

namespace {

// `=` that does not start `==` (an `=` joint with a following `=`).
bool peek_single_eq_at(const Parser& input, std::size_t n) {
    const TokenTree* t = input.peek(n);
    return t != nullptr && t->is_punct('=') && !input.peek_punct_seq_at(n, "==");
}

bool peek_ident_at(const Parser& input, std::size_t n) {
    const TokenTree* t = input.peek(n);
    return t != nullptr && t->is_ident();
}

}  // namespace

// Each argument is stepped over whole by the expression scanner, so a `,` or
// `=` inside it is not taken for a separator or a binding.
Result<TokenStream> try_explicit_named_args(Parser& input) {
    TokenStream names;
    while (!input.is_empty()) {
        BREVANE_TRY(input.parse_punct(','));
        if (input.is_empty()) {
            break;
        }
        if (peek_ident_at(input, 0) && peek_single_eq_at(input, 1)) {
            BREVANE_TRY_ASSIGN(name, input.parse_ident());
            BREVANE_TRY(input.parse_punct('='));
            names.push_back(name);
        }
        BREVANE_TRY(scan_expr(input));
    }
    return names;
}

Result<TokenStream> fallback_explicit_named_args(Parser& input) {
    TokenStream names;
    while (!input.is_empty()) {
        if (input.peek_punct(',') && peek_ident_at(input, 1) && peek_single_eq_at(input, 2)) {
            BREVANE_TRY(input.parse_punct(','));
            BREVANE_TRY_ASSIGN(name, input.parse_ident());
            BREVANE_TRY(input.parse_punct('='));
            names.push_back(name);
        } else {
            BREVANE_TRY(input.parse_token_tree());
        }
    }
    return names;
}

TokenStream explicit_named_args(Parser& input) {
    Parser precise = input.fork();
    auto found = try_explicit_named_args(precise);
    if (found.ok()) {
        input.advance_to(precise);
        return std::move(found).value();
    }
    Parser approximate = input.fork();
    found = fallback_explicit_named_args(approximate);
    if (found.ok()) {
        input.advance_to(approximate);
        return std::move(found).value();
    }
    input.parse_rest();
    return TokenStream{};
}

}  // namespace brevane
