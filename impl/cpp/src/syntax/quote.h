// Quasi-quoting: generated code is written as Rust text templates with `#name`
// placeholders, lexed into tokens that carry one span (the call site unless the
// caller names another), with each placeholder replaced by the tokens bound to
// it. A spanned template is located at its span but resolves names at the call
// site, like every other piece of generated code.
//
// `#( ... )*` and `#( ... ),*` (any one punctuation character as separator)
// repeat their body once per element of the list bindings it names, which are
// walked in lock-step; single bindings inside the body repeat unchanged.
//
// Each template text is lexed once per process and cached (the core may run
// on several threads; the cache is locked). A template that does not lex,
// names an unbound placeholder, is given a binding it never uses, or repeats
// over lists of unequal length is a broken invariant of the core.
#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "syntax/token.h"

namespace brevane {

// A binding lives only for the `quote` call it is written in: a stream the
// caller holds is read in place, a temporary one is moved in.
struct QuoteArg {
    QuoteArg(std::string_view name, const TokenStream& tokens) : name(name), borrowed(&tokens) {}
    QuoteArg(std::string_view name, TokenStream&& tokens) : name(name), owned(std::move(tokens)) {}
    QuoteArg(std::string_view name, const TokenTree& tree) : name(name), owned{tree} {}
    // A list binding, for use inside a repetition.
    QuoteArg(std::string_view name, const std::vector<TokenStream>& list)
        : name(name), borrowed_list(&list), is_list(true) {}
    QuoteArg(std::string_view name, std::vector<TokenStream>&& list)
        : name(name), owned_list(std::move(list)), is_list(true) {}

    const TokenStream& tokens() const { return borrowed != nullptr ? *borrowed : owned; }
    const std::vector<TokenStream>& list() const {
        return borrowed_list != nullptr ? *borrowed_list : owned_list;
    }

    std::string_view name;
    const TokenStream* borrowed = nullptr;
    // Mutable: a template that places the binding once moves it out (the
    // arguments are an initializer list, whose elements are const).
    mutable TokenStream owned;
    const std::vector<TokenStream>* borrowed_list = nullptr;
    mutable std::vector<TokenStream> owned_list;
    bool is_list = false;
};

TokenStream quote(std::string_view templ, std::initializer_list<QuoteArg> args = {});
TokenStream quote_spanned(Span span, std::string_view templ, std::initializer_list<QuoteArg> args = {});
// Like `quote_spanned`, but the template's tokens resolve names at `span` as
// well: for code that must behave exactly as written at `span`.
TokenStream quote_located(Span span, std::string_view templ, std::initializer_list<QuoteArg> args = {});

}  // namespace brevane
