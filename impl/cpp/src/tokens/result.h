// Errors as values. Every fallible operation of the core returns a `Result<T>`
// holding a `T` or one `Error` (message, start span, end span); the first error
// ends an expansion and is lowered once into `::core::compile_error!` tokens.
// Exceptions are reserved for broken internal invariants (`InternalError`) and
// are caught at the C entry, never crossing into the compiler.
#pragma once

#include <exception>
#include <new>
#include <utility>

#include "tokens/text_buffer.h"
#include "tokens/text_view.h"
#include "tokens/token.h"

namespace brevane {

// A plain value that copies as bytes: its message is stored in the thread's
// current `TokenPool`, as token text is, so an error lives as long as the
// tokens it points at. Every fallible call copies and drops a `Result` on its
// failure path; with nothing to free there, that path is a few stores, not
// calls into string code and their cleanups.
struct Error {
    Error() = default;
    Error(TextView message, Span start, Span end);

    TextView message;
    Span start = call_site_span;
    Span end = call_site_span;

    static Error at(Span span, TextView message);
    // From the first to the last token of `tokens`; the call site when empty.
    static Error spanned(TokenRange tokens, TextView message);
};

static_assert(std::is_trivially_copyable<Error>::value, "an error is copied as bytes");

// A broken invariant of the core itself, never a user mistake.
// Holds its own message: the standard error classes would bring their
// header into every file of the core for this one use.
class InternalError : public std::exception {
 public:
    explicit InternalError(TextView message);
    const char* what() const noexcept override;

 private:
    TextBuffer message_;
};

// Out of line so that each `Result<T>` instantiation carries only a call.
[[noreturn]] void throw_value_of_error(const Error& error);
[[noreturn]] void throw_error_of_success();

// A tagged union rather than two `std::optional`s: every `Result<T>` is
// instantiated for dozens of `T`s in every translation unit, and the optional
// machinery per `T` was most of the core's compile time. Only the members a
// caller uses are instantiated.
template <class T>
class [[nodiscard]] Result {
 public:
    // Implicit, so that a function returns its value or its error as it is.
    // By reference, not by value: a value returned from a local is then
    // moved once into the result, not once into a parameter and again.
    Result(T&& value) : ok_(true) { new (&value_) T(std::move(value)); }
    Result(const T& value) : ok_(true) { new (&value_) T(value); }
    Result(const Error& error) : ok_(false) { new (&error_) Error(error); }
    Result(Result&& other) noexcept : ok_(other.ok_) { construct_from(std::move(other)); }
    Result(const Result& other) : ok_(other.ok_) { construct_from(other); }
    Result& operator=(Result&& other) noexcept {
        if (this != &other) {
            destroy();
            ok_ = other.ok_;
            construct_from(std::move(other));
        }
        return *this;
    }
    Result& operator=(const Result& other) {
        if (this != &other) {
            Result copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    ~Result() { destroy(); }

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok(); }

    T& value() & { return checked(); }
    const T& value() const& { return const_cast<Result*>(this)->checked(); }
    T&& value() && { return std::move(checked()); }
    T* operator->() { return &checked(); }
    const T* operator->() const { return &const_cast<Result*>(this)->checked(); }
    T& operator*() { return checked(); }
    const T& operator*() const { return const_cast<Result*>(this)->checked(); }

    const Error& error() const& {
        if (ok_) {
            throw_error_of_success();
        }
        return error_;
    }

    // For the macros below, which have just tested `ok()`.
    const Error& unchecked_error() const { return error_; }
    T&& unchecked_value() { return std::move(value_); }

 private:
    T& checked() {
        if (!ok_) {
            throw_value_of_error(error_);
        }
        return value_;
    }

    template <class Other>
    void construct_from(Other&& other) {
        if (ok_) {
            new (&value_) T(std::forward<Other>(other).value_);
        } else {
            new (&error_) Error(other.error_);
        }
    }

    void destroy() {
        if (ok_) {
            value_.~T();
        }
    }

    union {
        T value_;
        Error error_;
    };
    bool ok_;
};

struct Unit {};
using Status = Result<Unit>;
inline Status success() {
    return Unit{};
}

}  // namespace brevane

// Propagates the error of a `Result` expression; otherwise yields nothing.
#define BREVANE_TRY(expr)                                 \
    do {                                                  \
        auto brevane_try_result_ = (expr);                \
        if (!brevane_try_result_.ok()) {                  \
            return brevane_try_result_.unchecked_error(); \
        }                                                 \
    } while (false)

// Declares `var` from the value of a `Result` expression, or returns its error.
#define BREVANE_TRY_ASSIGN(var, expr)           \
    auto var##_result_ = (expr);                \
    if (!var##_result_.ok()) {                  \
        return var##_result_.unchecked_error(); \
    }                                           \
    auto var = var##_result_.unchecked_value()
