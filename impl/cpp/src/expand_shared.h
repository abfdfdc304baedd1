// The implementation shells that struct and enum generation share: the
// `std::error::Error` impl with its `source` and `provide` method heads, the
// `Display` impl header and the `From` impl. Each generator is named for the
// shape it emits; the bodies come from expand_struct.cpp and expand_enum.cpp.
#pragma once

#include "ast.h"
#include "generics.h"
#include "syntax/generic_params.h"
#include "syntax/token.h"

namespace brevane {

// `#[allow(unused_qualifications)] #[automatically_derived]`, before every impl.
TokenStream impl_attributes();

// Generated code that names a `#[deprecated]` type, or reads a deprecated
// field outside an allowing scope, would warn in the user's crate: such code
// gets `#[allow(deprecated)]`, and no other code does.
bool is_deprecated(const std::vector<Attribute>& attrs);
bool is_deprecated(const Field& field);
TokenStream allow_deprecated(bool needed);

// `Self: ::core::fmt::Debug + ::core::fmt::Display` when the declaration has
// a type parameter: the error impl's supertraits.
void insert_self_bounds(InferredBounds& bounds, const Generics& generics);

TokenStream error_impl(const Declaration& declaration, const InferredBounds& bounds, TokenStream methods);
TokenStream source_method(TokenStream body);
TokenStream provide_method(const TokenTree& request, TokenStream body);
TokenStream display_impl(const Declaration& declaration, const InferredBounds& bounds,
                         TokenStream fmt_method);
// `impl From<T> for Type { fn from(source: T) -> Self { #constructor { ... } } }`.
TokenStream from_impl(const Declaration& declaration, const Field& from_field, const Field* backtrace_field,
                      TokenStream constructor);

// Adds (field type, trait) for every (position, trait) pair whose field
// mentions a type parameter.
void insert_display_bounds(InferredBounds& bounds, const std::vector<Field>& fields,
                           const std::set<std::pair<std::size_t, Trait>>& trait_uses);

}  // namespace brevane
