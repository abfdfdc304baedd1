// Errors as values. Every fallible operation of the core returns a `Result<T>`
// holding a `T` or one `Error` (message, start span, end span); the first error
// ends an expansion and is lowered once into `::core::compile_error!` tokens.
// Exceptions are reserved for broken internal invariants (`InternalError`) and
// are caught at the C entry, never crossing into the compiler.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "syntax/token.h"

namespace brevane {

struct Error {
    std::string message;
    Span start = call_site_span;
    Span end = call_site_span;

    static Error at(Span span, std::string message) { return Error{std::move(message), span, span}; }
    // From the first to the last token of `tokens`; the call site when empty.
    static Error spanned(const TokenStream& tokens, std::string message);
};

// `::core::compile_error! { "message" }`: the path and `!` carry the start of
// the error's span, the brace group and the literal carry its end, so the
// compiler underlines the whole range.
TokenStream to_compile_error(const Error& error);

// A broken invariant of the core itself, never a user mistake.
struct InternalError : std::logic_error {
    using std::logic_error::logic_error;
};

// Out of line so that each `Result<T>` instantiation carries only a call.
[[noreturn]] void throw_value_of_error(const Error& error);
[[noreturn]] void throw_error_of_success();

template <class T>
class [[nodiscard]] Result {
 public:
    Result(T value) : value_(std::move(value)) {}      // NOLINT: implicit by design
    Result(Error error) : error_(std::move(error)) {}  // NOLINT: implicit by design

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }

    T& value() & { return checked(); }
    const T& value() const& { return const_cast<Result*>(this)->checked(); }
    T&& value() && { return std::move(checked()); }
    T* operator->() { return &checked(); }
    const T* operator->() const { return &const_cast<Result*>(this)->checked(); }
    T& operator*() { return checked(); }
    const T& operator*() const { return const_cast<Result*>(this)->checked(); }

    const Error& error() const& {
        if (!error_) {
            throw_error_of_success();
        }
        return *error_;
    }
    Error&& error() && {
        if (!error_) {
            throw_error_of_success();
        }
        return std::move(*error_);
    }

 private:
    T& checked() {
        if (!value_) {
            throw_value_of_error(*error_);
        }
        return *value_;
    }

    std::optional<T> value_;
    std::optional<Error> error_;
};

struct Unit {};
using Status = Result<Unit>;
inline Status success() {
    return Unit{};
}

}  // namespace brevane

// Propagates the error of a `Result` expression; otherwise yields nothing.
#define BREVANE_TRY(expr)                                  \
    do {                                                   \
        auto brevane_try_result_ = (expr);                 \
        if (!brevane_try_result_.ok()) {                   \
            return std::move(brevane_try_result_).error(); \
        }                                                  \
    } while (false)

// Declares `var` from the value of a `Result` expression, or returns its error.
#define BREVANE_TRY_ASSIGN(var, expr)            \
    auto var##_result_ = (expr);                 \
    if (!var##_result_.ok()) {                   \
        return std::move(var##_result_).error(); \
    }                                            \
    auto var = std::move(var##_result_).value()
