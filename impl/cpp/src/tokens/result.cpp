#include "tokens/result.h"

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

Error::Error() = default;
Error::Error(std::string message, Span start, Span end)
    : message(std::move(message)), start(start), end(end) {}
Error::Error(const Error& other) = default;
Error::Error(Error&& other) noexcept = default;
Error& Error::operator=(const Error& other) = default;
Error& Error::operator=(Error&& other) noexcept = default;
Error::~Error() = default;

Error Error::at(Span span, std::string message) {
    return Error{std::move(message), span, span};
}

Error Error::spanned(TokenRange tokens, std::string message) {
    return Error{std::move(message), first_span(tokens), last_span(tokens)};
}

InternalError::InternalError(std::string message) : message_(std::move(message)) {}

const char* InternalError::what() const noexcept {
    return message_.c_str();
}

void throw_value_of_error(const Error& error) {
    throw InternalError("Result::value() on an error: " + error.message);
}

void throw_error_of_success() {
    throw InternalError("Result::error() on a success");
}

}  // namespace brevane
