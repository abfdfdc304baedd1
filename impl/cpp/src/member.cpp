/*
 * Builds field addresses and turns them into tokens; a present identifier decides the named form,
 * and the index counts only without one.
 */
#include "member.h"

#include <utility>

namespace brevane {

Member Member::named(TokenTree ident) {
    Member member;
    member.span = ident.span;
    member.ident = std::move(ident);
    return member;
}

Member Member::unnamed(std::uint32_t index, Span span) {
    Member member;
    member.index = index;
    member.span = span;
    return member;
}

bool Member::operator==(const Member& other) const {
    if (is_named() != other.is_named()) {
        return false;
    }
    return is_named() ? ident->text == other.ident->text : index == other.index;
}

TokenTree Member::to_token() const {
    if (is_named()) {
        return *ident;
    }
    return TokenTree::make_literal(Decimal(index), span);
}

// Position 0 gives `_0` here but the literal `0` in to_token(): a pattern needs a name to bind, a
// field access needs the number.
TokenTree Member::binding() const {
    return is_named() ? *ident : positional_binding(index, span);
}

TokenTree positional_binding(std::uint32_t index, Span span) {
    return TokenTree::make_ident(concat({"_", Decimal(index)}), span);
}

}  // namespace brevane
