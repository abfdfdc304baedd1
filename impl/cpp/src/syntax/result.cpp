/*
 * Builds errors that cover a range of tokens and lowers an error to tokens, with two templates
 * because each carries a single span.
 */
#include "syntax/result.h"

#include "syntax/literal.h"
#include "syntax/quote.h"

namespace brevane {

namespace {

Span first_span(const TokenStream& tokens) {
    return tokens.empty() ? call_site_span : tokens.front().span;
}
Span last_span(const TokenStream& tokens) {
    return tokens.empty() ? call_site_span : tokens.back().span;
}

}  // namespace

Error Error::spanned(const TokenStream& tokens, std::string message) {
    return Error{std::move(message), first_span(tokens), last_span(tokens)};
}

TokenStream to_compile_error(const Error& error) {
    TokenTree message = TokenTree::make_literal(make_string_literal(error.message), error.end);
    // Bound trees keep their own spans, so splicing this group into the outer template leaves it
    // at the error's end.
    TokenStream body = quote_located(error.end, "{ #message }", {{"message", message}});
    return quote_located(error.start, "::core::compile_error! #body", {{"body", std::move(body)}});
}

}  // namespace brevane
