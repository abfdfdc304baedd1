// How generated code addresses a field of the error value: its identifier, or
// its position together with the span that stands for it. Below the model and
// the format layer, which both name fields this way; depends on tokens only.
#pragma once

#include <cstdint>

#include "tokens/token.h"

namespace brevane {

struct Member {
    OptionalToken ident;
    std::uint32_t index = 0;
    // The identifier's span, or the span chosen for a positional field.
    Span span = call_site_span;

    static Member named(TokenTree ident);
    static Member unnamed(std::uint32_t index, Span span);

    bool is_named() const { return ident.has_value(); }
    // Identifier text or index; spans play no part.
    bool operator==(const Member& other) const;
    bool operator!=(const Member& other) const { return !(*this == other); }
    // The identifier, or the index as an unsuffixed integer literal, with the
    // member's span.
    TokenTree to_token() const;
    // The local variable a pattern binds the field to: the identifier, or
    // `_N` for position N.
    TokenTree binding() const;
};

// The span generated code uses for a field.
inline Span member_span(const Member& member) {
    return member.span;
}

// `_N`: the local variable of the positional field N.
TokenTree positional_binding(std::uint32_t index, Span span);

}  // namespace brevane
