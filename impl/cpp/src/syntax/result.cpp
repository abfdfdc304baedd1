#include "syntax/result.h"

#include "syntax/literal.h"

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
    TokenStream out;
    out.push_back(TokenTree::make_punct(':', Spacing::Joint, error.start));
    out.push_back(TokenTree::make_punct(':', Spacing::Alone, error.start));
    out.push_back(TokenTree::make_ident("core", error.start));
    out.push_back(TokenTree::make_punct(':', Spacing::Joint, error.start));
    out.push_back(TokenTree::make_punct(':', Spacing::Alone, error.start));
    out.push_back(TokenTree::make_ident("compile_error", error.start));
    out.push_back(TokenTree::make_punct('!', Spacing::Alone, error.start));
    TokenStream message;
    message.push_back(TokenTree::make_literal(make_string_literal(error.message), error.end));
    out.push_back(TokenTree::make_group(Delimiter::Brace, std::move(message), error.end));
    return out;
}

}  // namespace brevane
