// Quasi-quoting: generated code is written as Rust text templates with `#name`
// placeholders, lexed into tokens that carry one span (the call site unless the
// caller names another), with each placeholder replaced by the tokens bound to
// it. A spanned template is located at its span but resolves names at the
// call site, like every other piece of generated code. A template that names an unbound placeholder, or that
// does not lex, is a broken invariant of the core.
#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>

#include "syntax/token.h"

namespace brevane {

struct QuoteArg {
    QuoteArg(std::string_view name, TokenStream tokens) : name(name), tokens(std::move(tokens)) {}
    QuoteArg(std::string_view name, const TokenTree& tree) : name(name), tokens{tree} {}

    std::string_view name;
    TokenStream tokens;
};

TokenStream quote(std::string_view templ, std::initializer_list<QuoteArg> args = {});
TokenStream quote_spanned(Span span, std::string_view templ, std::initializer_list<QuoteArg> args = {});

}  // namespace brevane
