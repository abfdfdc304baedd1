/*
 * Builds the pieces from which the generated impls are put together. The impl shells write a
 * header around finished method bodies, while the smaller builders make the code inside `provide`
 * and `from`. Two questions about a field's type steer the latter: whether it is an `Option`, and
 * whether it is spelled as a backtrace or has to go through the `BacktraceField` trait. Some
 * fragments depend on an import or a binding written elsewhere, so both sides have to change
 * together.
 */
#include "expand/fragments.h"

#include "expand/bound_rules.h"
#include "prop.h"
#include "quote/quote.h"
#include "type_shape.h"

namespace brevane {

TokenStream impl_attributes() {
    return quote("#[allow(unused_qualifications)] #[automatically_derived]"_template);
}

bool is_deprecated(NodeList<Attribute> attrs) {
    for (const Attribute& attr : attrs) {
        if (attr.path_is("deprecated")) {
            return true;
        }
    }
    return false;
}

bool is_deprecated(const Field& field) {
    return is_deprecated(field.original->attrs);
}

TokenStream allow_deprecated(bool needed) {
    return needed ? quote("#[allow(deprecated)]"_template) : TokenStream{};
}

namespace {

// Written out rather than built from `impl_attributes` and `allow_deprecated`:
// three impls of every declaration start with these.
TokenStream generated_impl_attributes(const Declaration& declaration) {
    if (is_deprecated(declaration.attrs)) {
        return quote(
            "#[allow(unused_qualifications)] #[automatically_derived] #[allow(deprecated)]"_template);
    }
    return impl_attributes();
}

}  // namespace

// The where clause is written here, so `bounds` must already hold all that the methods need.
// `methods` may be empty, since the methods of the error trait have defaults.
TokenStream error_impl(const Declaration& declaration, const InferredBounds& bounds, TokenStream methods,
                       const Target& target) {
    const Generics& generics = declaration.generics;
    return quote(
        "#attrs impl #impl_generics #error_trait for #ident #ty_generics #where_clause { #methods }"_template,
        {{"attrs", generated_impl_attributes(declaration)},
         {"impl_generics", generics.impl_generics()},
         {"error_trait", error_trait_path(target)},
         {"ident", declaration.ident},
         {"ty_generics", generics.type_generics()},
         {"where_clause", bounds.augment_where_clause(generics)},
         {"methods", std::move(methods)}});
}

// The import comes ahead of the body so that `as_dyn_error` calls in it resolve; `as _` brings in
// the trait's methods without adding a name that could clash.
TokenStream source_method(TokenStream body, const Target& target) {
    return quote(
        "fn source(&self) -> ::core::option::Option<&(dyn #error_trait + 'static)> {"
        "    use brevane::__private::AsDynError as _;"
        "    #body "
        "}"_template,
        {{"error_trait", error_trait_path(target)}, {"body", std::move(body)}});
}

// `body` must use this same `request` token. The borrow of `self` shares the request's lifetime,
// so references into the value can be provided.
TokenStream provide_method(const TokenTree& request, TokenStream body) {
    return quote(
        "fn provide<'_request>(&'_request self, #request: &mut std::error::Request<'_request>) { #body }"_template,
        {{"request", request}, {"body", std::move(body)}});
}

TokenStream display_impl(const Declaration& declaration, const InferredBounds& bounds,
                         TokenStream fmt_method) {
    const Generics& generics = declaration.generics;
    return quote(
        "#attrs impl #impl_generics ::core::fmt::Display for #ident #ty_generics #where_clause { #fmt }"_template,
        {{"attrs", generated_impl_attributes(declaration)},
         {"impl_generics", generics.impl_generics()},
         {"ident", declaration.ident},
         {"ty_generics", generics.type_generics()},
         {"where_clause", bounds.augment_where_clause(generics)},
         {"fmt", std::move(fmt_method)}});
}

TokenStream from_impl(const Declaration& declaration, const Field& from_field, const Field* backtrace_field,
                      const Vec<Field>& fields, TokenStream constructor) {
    const Generics& generics = declaration.generics;
    // A field of type `Option<T>` gives `From<T>`, and `from_initializer` wraps the value in
    // `Some`; both must agree on what counts as an option.
    TokenRange from_type = unoptional_type(*from_field.ty);
    bool fills_location = false;
    for (const Field& field : fields) {
        fills_location = fills_location || is_location_field(field);
    }
    // `from` captures into a checked backtrace field through its trait.
    TokenStream where_clause = generics.where_clause_tokens();
    // The declared where clause is enough unless `from` calls the trait on a type that mentions a
    // parameter. A field spelled as a backtrace is captured directly and needs no such bound.
    if (backtrace_field != nullptr && backtrace_field->mentions_type_param &&
        !type_is_spelled_backtrace(*backtrace_field->ty)) {
        InferredBounds bounds;
        insert_checked_backtrace_bound(bounds, *backtrace_field);
        where_clause = bounds.augment_where_clause(generics);
    }
    // `?` calls `from` from a tracked path, so `Location::caller()` inside
    // it is the `?`.
    return quote(
        "#attrs impl #impl_generics ::core::convert::From<#from_type> for #ident #ty_generics #where_clause {"
        "    #[allow(deprecated)] #track_caller"
        "    fn from(source: #from_type) -> Self { #constructor #initializer }"
        "}"_template,
        {{"attrs", generated_impl_attributes(declaration)},
         {"impl_generics", generics.impl_generics()},
         {"from_type", from_type},
         {"ident", declaration.ident},
         {"ty_generics", generics.type_generics()},
         {"where_clause", where_clause},
         {"track_caller", fills_location ? quote("#[track_caller]"_template) : TokenStream{}},
         {"constructor", std::move(constructor)},
         {"initializer", from_initializer(from_field, backtrace_field, fields)}});
}

TokenStream fields_pat(const Vec<Field>& fields) {
    TokenList bindings;
    bindings.reserve(fields.size());
    for (const Field& field : fields) {
        bindings.push_back(field.member.binding());
    }
    // Looking at the first field suffices, because Rust does not mix named and positional fields.
    // With no fields the pattern is `{}`, which also matches a unit variant.
    bool positional = !fields.empty() && !fields.front().member.is_named();
    return positional ? quote("(#(#bindings),*)"_template, {{"bindings", bindings}})
                      : quote("{#(#bindings),*}"_template, {{"bindings", bindings}});
}

TokenStream use_as_display(bool needed) {
    if (!needed) {
        return {};
    }
    return quote("use brevane::__private::AsDisplay as _;"_template);
}

// Writes the from field, then the backtrace, then the locations, for example `{ 0: source, 1: ...,
// 2: ::core::panic::Location::caller(), }`. The literal compiles only if these are all the fields
// there are, and `backtrace_field` must differ from `from_field`, or one member would appear
// twice.
TokenStream from_initializer(const Field& from_field, const Field* backtrace_field,
                             const Vec<Field>& fields) {
    TokenStream source = type_is_option(*from_field.ty)
                             ? quote("::core::option::Option::Some(source)"_template)
                             : quote("source"_template);
    TokenStream backtrace;
    if (backtrace_field != nullptr) {
        TokenStream capture;
        // `backtrace_field_capture` yields a path, so the call parentheses are added here. The
        // path names the type inside an `Option`, hence the `Some` around the result.
        if (!type_is_spelled_backtrace(*backtrace_field->ty)) {
            TokenStream call = backtrace_field_capture(*backtrace_field);
            capture = type_is_option(*backtrace_field->ty)
                          ? quote("::core::option::Option::Some(#call())"_template, {{"call", call}})
                          : quote("#call()"_template, {{"call", call}});
        } else {
            // For a field of type `Backtrace` itself, `From::from` is the identity conversion.
            capture =
                type_is_option(*backtrace_field->ty)
                    ? quote("::core::option::Option::Some(std::backtrace::Backtrace::capture())"_template)
                    : quote("::core::convert::From::from(std::backtrace::Backtrace::capture())"_template);
        }
        backtrace = quote("#member: #capture,"_template,
                          {{"member", backtrace_field->member.to_token()}, {"capture", std::move(capture)}});
    }
    for (const Field& field : fields) {
        if (is_location_field(field)) {
            append(backtrace, quote("#member: ::core::panic::Location::caller(),"_template,
                                    {{"member", field.member.to_token()}}));
        }
    }
    return quote("{ #member: #source, #backtrace }"_template, {{"member", from_field.member.to_token()},
                                                               {"source", std::move(source)},
                                                               {"backtrace", std::move(backtrace)}});
}

namespace {

// For `Option<T>` the location is that of `T`, whose tokens must not be empty because the first
// one is taken.
Span backtrace_field_span(const Field& backtrace) {
    return resolved_at_call_site(location_of(unoptional_type(*backtrace.ty).front().span));
}

}  // namespace

// The path is fully qualified so that it means the trait's function even if the type has a
// `capture` of its own.
TokenStream backtrace_field_capture(const Field& backtrace) {
    return quote_spanned(backtrace_field_span(backtrace),
                         "<#type as brevane::__private::BacktraceField>::capture"_template,
                         {{"type", unoptional_type(*backtrace.ty)}});
}

TokenStream backtrace_field_as_backtrace(const Field& backtrace) {
    return quote_spanned(backtrace_field_span(backtrace),
                         "<#type as brevane::__private::BacktraceField>::as_backtrace"_template,
                         {{"type", unoptional_type(*backtrace.ty)}});
}

TokenStream backtrace_field_check(const Field& backtrace) {
    // The function is named but not called: that makes the compiler check the trait bound, and
    // running `source()` captures nothing.
    return quote("let _ = #call;"_template, {{"call", backtrace_field_capture(backtrace)}});
}

FieldAccess FieldAccess::through_self(const Field& field, Span span) {
    FieldAccess access;
    access.place = quote_spanned(span, "self.#member"_template, {{"member", field.member.to_token()}});
    access.span = span;
    return access;
}

// Matching on `self`, a reference, binds fields by reference, so `reference()` adds no `&` and
// `span` can keep its default.
FieldAccess FieldAccess::arm_binding(const char* name) {
    FieldAccess access;
    access.place = TokenStream{TokenTree::make_ident(name, call_site_span)};
    access.is_reference = true;
    return access;
}

// Gives `source` for an arm binding of that name and `&self.source` for a field reached through
// `self`.
TokenStream FieldAccess::reference() const {
    return is_reference ? place : quote_spanned(span, "&#place"_template, {{"place", place}});
}

// The request is given a `&Backtrace`: a checked type reaches it through `as_backtrace`, a spelled
// one is passed as it is. An `Option` that is None offers nothing.
TokenStream self_provide(const Field& backtrace, const FieldAccess& access, const TokenTree& request) {
    if (!type_is_spelled_backtrace(*backtrace.ty)) {
        TokenStream call = backtrace_field_as_backtrace(backtrace);
        if (type_is_option(*backtrace.ty)) {
            // Matching on a reference to the `Option` makes the inner `backtrace` a reference too,
            // so nothing is moved out of the value. It may shadow an arm binding of the same name.
            return quote(
                "if let ::core::option::Option::Some(backtrace) = #reference {"
                "    #request.provide_ref::<std::backtrace::Backtrace>(#call(backtrace));"
                "}"_template,
                {{"reference", access.reference()}, {"request", request}, {"call", call}});
        }
        return quote("#request.provide_ref::<std::backtrace::Backtrace>(#call(#reference));"_template,
                     {{"reference", access.reference()}, {"request", request}, {"call", call}});
    }
    if (type_is_option(*backtrace.ty)) {
        return quote(
            "if let ::core::option::Option::Some(backtrace) = #reference {"
            "    #request.provide_ref::<std::backtrace::Backtrace>(backtrace);"
            "}"_template,
            {{"reference", access.reference()}, {"request", request}});
    }
    return quote("#request.provide_ref::<std::backtrace::Backtrace>(#reference);"_template,
                 {{"reference", access.reference()}, {"request", request}});
}

// The surrounding code has to import `BrevaneProvide`, as the enum's provide arms do, for
// `brevane_provide` to resolve.
TokenStream source_provide(const Field& source, const FieldAccess& access, Span span,
                           const TokenTree& request) {
    if (type_is_option(*source.ty)) {
        return quote_spanned(span,
                             "if let ::core::option::Option::Some(source) = #reference {"
                             "    source.brevane_provide(#request);"
                             "}"_template,
                             {{"reference", access.reference()}, {"request", request}});
    }
    // Method call syntax borrows its receiver where needed, so the plain place is enough here,
    // while the `if let` above asks for an explicit reference.
    return quote_spanned(span, "#place.brevane_provide(#request);"_template,
                         {{"place", access.place}, {"request", request}});
}

}  // namespace brevane
