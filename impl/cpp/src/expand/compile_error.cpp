/*
 * Builds the error report from the inside out, because one `quote_located` call places its
 * template at a single location and two are needed.
 */
#include "expand/compile_error.h"

#include "quote/quote.h"
#include "tokens/literal.h"

namespace brevane {

TokenStream to_compile_error(const Error& error) {
    TokenTree message = TokenTree::make_literal(make_string_literal(error.message), error.end);
    TokenStream body = quote_located(error.end, "{ #message }"_template, {{"message", message}});
    return quote_located(error.start, "::core::compile_error! #body"_template, {{"body", std::move(body)}});
}

}  // namespace brevane
