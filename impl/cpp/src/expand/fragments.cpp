#include "expand/fragments.h"

#include "quote/quote.h"
#include "type_shape.h"

namespace brevane {

TokenStream impl_attributes() {
    return quote("#[allow(unused_qualifications)] #[automatically_derived]");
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
    return needed ? quote("#[allow(deprecated)]") : TokenStream{};
}

namespace {

// Written out rather than built from `impl_attributes` and `allow_deprecated`:
// three impls of every declaration start with these.
TokenStream generated_impl_attributes(const Declaration& declaration) {
    if (is_deprecated(declaration.attrs)) {
        return quote("#[allow(unused_qualifications)] #[automatically_derived] #[allow(deprecated)]");
    }
    return impl_attributes();
}

}  // namespace

TokenStream error_impl(const Declaration& declaration, const InferredBounds& bounds, TokenStream methods,
                       const Target& target) {
    const Generics& generics = declaration.generics;
    return quote("#attrs impl #impl_generics #error_trait for #ident #ty_generics #where_clause { #methods }",
                 {{"attrs", generated_impl_attributes(declaration)},
                  {"impl_generics", generics.impl_generics()},
                  {"error_trait", error_trait_path(target)},
                  {"ident", declaration.ident},
                  {"ty_generics", generics.type_generics()},
                  {"where_clause", bounds.augment_where_clause(generics)},
                  {"methods", std::move(methods)}});
}

TokenStream source_method(TokenStream body, const Target& target) {
    return quote(
        "fn source(&self) -> ::core::option::Option<&(dyn #error_trait + 'static)> {"
        "    use brevane::__private::AsDynError as _;"
        "    #body "
        "}",
        {{"error_trait", error_trait_path(target)}, {"body", std::move(body)}});
}

TokenStream provide_method(const TokenTree& request, TokenStream body) {
    return quote(
        "fn provide<'_request>(&'_request self, #request: &mut std::error::Request<'_request>) { #body }",
        {{"request", request}, {"body", std::move(body)}});
}

TokenStream display_impl(const Declaration& declaration, const InferredBounds& bounds,
                         TokenStream fmt_method) {
    const Generics& generics = declaration.generics;
    return quote(
        "#attrs impl #impl_generics ::core::fmt::Display for #ident #ty_generics #where_clause { #fmt }",
        {{"attrs", generated_impl_attributes(declaration)},
         {"impl_generics", generics.impl_generics()},
         {"ident", declaration.ident},
         {"ty_generics", generics.type_generics()},
         {"where_clause", bounds.augment_where_clause(generics)},
         {"fmt", std::move(fmt_method)}});
}

TokenStream from_impl(const Declaration& declaration, const Field& from_field, const Field* backtrace_field,
                      TokenStream constructor) {
    const Generics& generics = declaration.generics;
    TokenRange from_type = unoptional_type(*from_field.ty);
    return quote(
        "#attrs impl #impl_generics ::core::convert::From<#from_type> for #ident #ty_generics #where_clause {"
        "    #[allow(deprecated)]"
        "    fn from(source: #from_type) -> Self { #constructor #initializer }"
        "}",
        {{"attrs", generated_impl_attributes(declaration)},
         {"impl_generics", generics.impl_generics()},
         {"from_type", from_type},
         {"ident", declaration.ident},
         {"ty_generics", generics.type_generics()},
         {"where_clause", generics.where_clause_tokens()},
         {"constructor", std::move(constructor)},
         {"initializer", from_initializer(from_field, backtrace_field)}});
}

TokenStream fields_pat(const std::vector<Field>& fields) {
    TokenList bindings;
    bindings.reserve(fields.size());
    for (const Field& field : fields) {
        bindings.push_back(field.member.binding());
    }
    bool positional = !fields.empty() && !fields.front().member.is_named();
    return positional ? quote("(#(#bindings),*)", {{"bindings", bindings}})
                      : quote("{#(#bindings),*}", {{"bindings", bindings}});
}

TokenStream use_as_display(bool needed) {
    if (!needed) {
        return {};
    }
    return quote("use brevane::__private::AsDisplay as _;");
}

TokenStream from_initializer(const Field& from_field, const Field* backtrace_field) {
    TokenStream source =
        type_is_option(*from_field.ty) ? quote("::core::option::Option::Some(source)") : quote("source");
    TokenStream backtrace;
    if (backtrace_field != nullptr) {
        TokenStream capture =
            type_is_option(*backtrace_field->ty)
                ? quote("::core::option::Option::Some(std::backtrace::Backtrace::capture())")
                : quote("::core::convert::From::from(std::backtrace::Backtrace::capture())");
        backtrace = quote("#member: #capture,",
                          {{"member", backtrace_field->member.to_token()}, {"capture", std::move(capture)}});
    }
    return quote("{ #member: #source, #backtrace }", {{"member", from_field.member.to_token()},
                                                      {"source", std::move(source)},
                                                      {"backtrace", std::move(backtrace)}});
}

FieldAccess FieldAccess::through_self(const Field& field, Span span) {
    FieldAccess access;
    access.place = quote_spanned(span, "self.#member", {{"member", field.member.to_token()}});
    access.span = span;
    return access;
}

FieldAccess FieldAccess::arm_binding(const char* name) {
    FieldAccess access;
    access.place = TokenStream{TokenTree::make_ident(name, call_site_span)};
    access.is_reference = true;
    return access;
}

TokenStream FieldAccess::reference() const {
    return is_reference ? place : quote_spanned(span, "&#place", {{"place", place}});
}

TokenStream self_provide(const Field& backtrace, const FieldAccess& access, const TokenTree& request) {
    if (type_is_option(*backtrace.ty)) {
        return quote(
            "if let ::core::option::Option::Some(backtrace) = #reference {"
            "    #request.provide_ref::<std::backtrace::Backtrace>(backtrace);"
            "}",
            {{"reference", access.reference()}, {"request", request}});
    }
    return quote("#request.provide_ref::<std::backtrace::Backtrace>(#reference);",
                 {{"reference", access.reference()}, {"request", request}});
}

TokenStream source_provide(const Field& source, const FieldAccess& access, Span span,
                           const TokenTree& request) {
    if (type_is_option(*source.ty)) {
        return quote_spanned(span,
                             "if let ::core::option::Option::Some(source) = #reference {"
                             "    source.brevane_provide(#request);"
                             "}",
                             {{"reference", access.reference()}, {"request", request}});
    }
    return quote_spanned(span, "#place.brevane_provide(#request);",
                         {{"place", access.place}, {"request", request}});
}

}  // namespace brevane
