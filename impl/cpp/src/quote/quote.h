// Quasi-quoting: generated code is written as Rust text templates with `#name`
// placeholders, read into tokens that carry one span (the call site unless the
// caller names another), with each placeholder replaced by the tokens bound to
// it. A spanned template is located at its span but resolves names at the call
// site, like every other piece of generated code.
//
// `#( ... )*` and `#( ... ),*` (any one punctuation character as separator)
// repeat their body once per element of the list bindings it names, which are
// walked in lock-step; single bindings inside the body repeat unchanged.
//
// Each template text is read once per process and cached (the core may run
// on several threads; a cached template is found without a lock). The
// template language is what the core's templates use (quote/template.h). A
// template outside it, one that names an unbound placeholder, is given a
// binding it never uses, or repeats over lists of unequal length is a broken
// invariant of the core.
#pragma once

#include <cstddef>
#include <initializer_list>

#include "tokens/text_view.h"
#include "tokens/token.h"

namespace brevane {

// A binding lives only for the `quote` call it is written in, and so does any
// temporary it is made from (to the end of the full expression): it only
// points at its tokens. Being trivially destructible, the argument lists that
// every generation function builds cost no cleanup code at their call sites.
struct QuoteArg {
    QuoteArg(TextView name, TokenRange tokens)
        : name(name), trees(tokens.entries()), size(tokens.entry_count()) {}
    QuoteArg(TextView name, const TokenStream& tokens)
        : name(name), trees(tokens.entries()), size(tokens.entry_count()) {}
    // A tree that lies in its array, or one that is no group.
    QuoteArg(TextView name, const TokenTree& tree) : name(name), trees(&tree), size(tree.width()) {}
    // A list binding, for use inside a repetition.
    QuoteArg(TextView name, const TokenList& list) : name(name), list(&list) {}

    TextView name;
    // The entries bound.
    const TokenTree* trees = nullptr;
    std::size_t size = 0;
    const TokenList* list = nullptr;
};

// A template is a string literal of the core's sources, `"..."_template`:
// only a literal takes the suffix, and a literal's text neither moves nor
// changes while the process runs, so the cache knows a template by its
// address and size without reading it.
struct TemplateLiteral {
    TextView text;
};

constexpr TemplateLiteral operator""_template(const char* text, std::size_t size) {
    return TemplateLiteral{TextView(text, size)};
}

TokenStream quote(TemplateLiteral templ, std::initializer_list<QuoteArg> args = {});
TokenStream quote_spanned(Span span, TemplateLiteral templ, std::initializer_list<QuoteArg> args = {});
// Like `quote_spanned`, but the template's tokens resolve names at `span` as
// well: for code that must behave exactly as written at `span`.
TokenStream quote_located(Span span, TemplateLiteral templ, std::initializer_list<QuoteArg> args = {});

}  // namespace brevane
