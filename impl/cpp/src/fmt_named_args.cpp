// Discovery of the names bound explicitly in format arguments (`, name = expr`),
// so that shorthand expansion adds no implicit argument for them.
#include <cstddef>
#include <optional>
#include <utility>

#include "fmt.h"
#include "scan_expr.h"

namespace brevane {

namespace {

// The two forms an expression can take in our parser. It has no expression
// grammar: an expression is kept as the tokens it was written with (as
// `parse_token_expr` keeps format arguments), so it is always opaque.
enum class ExprForm { Block, Opaque };

// Reads the whole input as one expression, the only way our parser can read
// one. This is the one place that decides `is_full_parser()`.
Result<ExprForm> parse_whole_expr(Parser& input) {
    if (input.is_empty()) {
        return input.error("expected an expression");
    }
    input.parse_rest();
    return ExprForm::Opaque;
}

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

bool is_full_parser() {
    TokenStream body;
    body.push_back(TokenTree::make_ident("trait", call_site_span));
    body.push_back(TokenTree::make_ident("Trait", call_site_span));
    body.push_back(TokenTree::make_group(Delimiter::Brace, {}, call_site_span));
    TokenStream probe;
    probe.push_back(TokenTree::make_group(Delimiter::Brace, std::move(body), call_site_span));

    Parser input(probe);
    auto form = parse_whole_expr(input);
    if (!form.ok() || !input.expect_end().ok()) {
        return false;
    }
    switch (*form) {
        case ExprForm::Block:
            return true;
        case ExprForm::Opaque:
            return false;
    }
    throw InternalError("is_full_parser: the probe parsed into an impossible expression");
}

// `probe_runs` counts how often the probe was computed, so that a test can see
// it runs at most once and only when an argument follows a comma.
Result<FmtArguments> try_explicit_named_args(Parser& input, std::size_t& probe_runs) {
    FmtArguments args;
    std::optional<bool> full_parser;
    while (!input.is_empty()) {
        BREVANE_TRY(input.parse_punct(','));
        if (input.is_empty()) {
            break;
        }
        if (peek_ident_at(input, 0) && peek_single_eq_at(input, 1)) {
            BREVANE_TRY_ASSIGN(name, input.parse_ident());
            BREVANE_TRY(input.parse_punct('='));
            args.explicit_names.insert(name.text);
        }
        if (!full_parser.has_value()) {
            full_parser = is_full_parser();
            ++probe_runs;
        }
        if (*full_parser) {
            // Only an expression parser that can stop at the end of one
            // argument could take over here; ours keeps expressions opaque.
            throw InternalError("try_explicit_named_args: no expression parser to read an argument");
        }
        BREVANE_TRY(scan_expr(input));
    }
    return args;
}

Result<FmtArguments> try_explicit_named_args(Parser& input) {
    std::size_t probe_runs = 0;
    return try_explicit_named_args(input, probe_runs);
}

Result<FmtArguments> fallback_explicit_named_args(Parser& input) {
    FmtArguments args;
    while (!input.is_empty()) {
        if (input.peek_punct(',') && peek_ident_at(input, 1) && peek_single_eq_at(input, 2)) {
            BREVANE_TRY(input.parse_punct(','));
            BREVANE_TRY_ASSIGN(name, input.parse_ident());
            BREVANE_TRY(input.parse_punct('='));
            args.explicit_names.insert(name.text);
        } else {
            BREVANE_TRY(input.parse_token_tree());
        }
    }
    return args;
}

FmtArguments explicit_named_args(Parser& input) {
    Parser precise = input.fork();
    auto names = try_explicit_named_args(precise);
    if (names.ok()) {
        input.advance_to(precise);
        return std::move(names).value();
    }
    Parser approximate = input.fork();
    names = fallback_explicit_named_args(approximate);
    if (names.ok()) {
        input.advance_to(approximate);
        return std::move(names).value();
    }
    input.parse_rest();
    return FmtArguments{};
}

}  // namespace brevane
