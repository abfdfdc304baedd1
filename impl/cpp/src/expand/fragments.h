// Token fragments that struct and enum generation share: the implementation
// shells (`std::error::Error` with its `source` and `provide` method heads,
// the `Display` impl header, the `From` impl), the pattern that binds every
// field, the field initializers of a generated `From`, the statements that
// offer a backtrace to a request, and the attributes that keep generated code
// free of lints. Pure functions of the model; they never fail on validated
// input.
#pragma once

#include "ast.h"
#include "generics/bounds.h"
#include "parse/attribute.h"
#include "parse/item.h"
#include "target.h"
#include "tokens/token.h"
#include "tokens/vec.h"

namespace brevane {

// `#[allow(unused_qualifications)] #[automatically_derived]`, before every impl.
TokenStream impl_attributes();

// Generated code that names a `#[deprecated]` type, or reads a deprecated
// field outside an allowing scope, would warn in the user's crate: such code
// gets `#[allow(deprecated)]`, and no other code does.
bool is_deprecated(NodeList<Attribute> attrs);
bool is_deprecated(const Field& field);
TokenStream allow_deprecated(bool needed);

// Both shells name the error trait through `::core` (target.h).
TokenStream error_impl(const Declaration& declaration, const InferredBounds& bounds, TokenStream methods,
                       const Target& target);
TokenStream source_method(TokenStream body, const Target& target);
TokenStream provide_method(const TokenTree& request, TokenStream body);
TokenStream display_impl(const Declaration& declaration, const InferredBounds& bounds,
                         TokenStream fmt_method);
// `impl From<T> for Type { fn from(source: T) -> Self { #constructor { ... } } }`,
// with `from` `#[track_caller]` when one of `fields` is a location field.
TokenStream from_impl(const Declaration& declaration, const Field& from_field, const Field* backtrace_field,
                      const Vec<Field>& fields, TokenStream constructor);

// `{ a, b }`, `(_0, _1)` or `{}`.
TokenStream fields_pat(const Vec<Field>& fields);
// `use brevane::__private::AsDisplay as _;` when `needed`, else nothing.
TokenStream use_as_display(bool needed);
// `{ member: source, backtrace: ..., location: ..., }` for a generated
// `from(source)`: the location fields of `fields` get the caller's.
TokenStream from_initializer(const Field& from_field, const Field* backtrace_field, const Vec<Field>& fields);

// `<U as brevane::__private::BacktraceField>::capture` (or `::as_backtrace`)
// for a checked backtrace field (prop.h), `U` being its type or what its
// `Option` holds. Every new token is at `U`'s first token, resolved at the
// call site, and `U` keeps its own spans: each use is one and the same
// obligation there, so rustc reports a wrong type once.
TokenStream backtrace_field_capture(const Field& backtrace);
TokenStream backtrace_field_as_backtrace(const Field& backtrace);
// `let _ = <U as brevane::__private::BacktraceField>::capture;`, which a
// `source()` body starts with, so that the field is checked on every
// compiler, also where no `provide` and no `From` reach it.
TokenStream backtrace_field_check(const Field& backtrace);

// How `provide` code reaches a field: through `self` (a place, borrowed where
// a reference is needed) or through a match arm's binding (already a
// reference).
struct FieldAccess {
    TokenStream place;
    bool is_reference = false;
    // The span of a `&` added to borrow the place.
    Span span = call_site_span;

    // `self.member`, every token but the member at `span`.
    static FieldAccess through_self(const Field& field, Span span);
    // The arm binding `name`, at the call site.
    static FieldAccess arm_binding(const char* name);
    TokenStream reference() const;
};

// Offers the request the value's own backtrace field.
TokenStream self_provide(const Field& backtrace, const FieldAccess& access, const TokenTree& request);
// Forwards the request to the source, so that its backtrace reaches the
// caller; every token but the access and `request` at `span`.
TokenStream source_provide(const Field& source, const FieldAccess& access, Span span,
                           const TokenTree& request);

}  // namespace brevane
