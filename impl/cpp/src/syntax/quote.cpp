#include "syntax/quote.h"

#include <string>
#include <utility>

#include "syntax/lexer.h"
#include "syntax/result.h"

namespace brevane {

namespace {

const QuoteArg& lookup(std::initializer_list<QuoteArg> args, const std::string& name) {
    for (const QuoteArg& arg : args) {
        if (arg.name == name) {
            return arg;
        }
    }
    throw InternalError("quote template names unbound #" + name);
}

TokenStream substitute(const TokenStream& templ, std::initializer_list<QuoteArg> args) {
    TokenStream out;
    out.reserve(templ.size());
    for (std::size_t i = 0; i < templ.size(); ++i) {
        const TokenTree& tree = templ[i];
        if (tree.is_punct('#') && i + 1 < templ.size() && templ[i + 1].is_ident()) {
            append(out, lookup(args, templ[i + 1].text).tokens);
            ++i;
        } else if (tree.is_group()) {
            out.push_back(TokenTree::make_group(tree.delimiter, substitute(tree.stream(), args), tree.span));
        } else {
            out.push_back(tree);
            // `::#variant` lexes the second `:` as joint to the `#`; joined to
            // an identifier it would print as one word.
            if (tree.is_punct() && i + 1 < templ.size() && templ[i + 1].is_punct('#') &&
                i + 2 < templ.size() && templ[i + 2].is_ident()) {
                out.back().spacing = Spacing::Alone;
            }
        }
    }
    return out;
}

}  // namespace

TokenStream quote(std::string_view templ, std::initializer_list<QuoteArg> args) {
    return quote_spanned(call_site_span, templ, args);
}

TokenStream quote_spanned(Span span, std::string_view templ, std::initializer_list<QuoteArg> args) {
    auto lexed = lex(templ, resolved_at_call_site(span));
    if (!lexed.ok()) {
        throw InternalError("quote template does not lex: " + lexed.error().message + ": " +
                            std::string(templ));
    }
    return substitute(*lexed, args);
}

}  // namespace brevane
