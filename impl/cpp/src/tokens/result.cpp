/*
 * Builds error values with their source spans, and throws the exceptions for a result read as the
 * wrong alternative.
 */
#include "tokens/result.h"

#include "tokens/token_pool.h"

namespace brevane {

namespace {

Span first_span(TokenRange tokens) {
    return tokens.empty() ? call_site_span : tokens.front().span;
}

Span last_span(TokenRange tokens) {
    const TokenTree* last = last_tree(tokens);
    return last == nullptr ? call_site_span : last->span;
}

}  // namespace

// The initializer reads the parameter, not the member, so the error views the copy from make_text
// and the caller's text may be a temporary.
Error::Error(TextView message, Span start, Span end)
    : message(make_text(message).view()), start(start), end(end) {}

Error Error::at(Span span, TextView message) {
    return Error{message, span, span};
}

Error Error::spanned(TokenRange tokens, TextView message) {
    return Error{message, first_span(tokens), last_span(tokens)};
}

// Owns its text, so what() stays valid while the exception unwinds past the caller's buffers.
InternalError::InternalError(TextView message) : message_(message) {}

const char* InternalError::what() const noexcept {
    return message_.c_str();
}

void throw_value_of_error(const Error& error) {
    throw InternalError(concat({"Result::value() on an error: ", error.message}));
}

// Takes no argument because a success holds no Error in its union to quote.
void throw_error_of_success() {
    throw InternalError("Result::error() on a success");
}

}  // namespace brevane
