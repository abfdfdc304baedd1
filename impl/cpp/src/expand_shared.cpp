/*
 * Assembles complete trait impls from a declaration's generics, the inferred bounds and method
 * tokens made by the caller. Bounds are gathered first through the insert functions, then merged
 * with the declared where clause when an error or display impl is rendered, so later insertions
 * have no effect on it. The method heads fix the names and imports that their bodies may rely on.
 * The `From` impl differs in using only the declared where clause.
 */
#include "expand_shared.h"

#include "expand_helpers.h"
#include "syntax/quote.h"
#include "target.h"

namespace brevane {

TokenStream impl_attributes() {
    return quote("#[allow(unused_qualifications)] #[automatically_derived]");
}

bool is_deprecated(const std::vector<Attribute>& attrs) {
    for (const Attribute& attr : attrs) {
        if (attr.path_is("deprecated")) {
            return true;
        }
    }
    return false;
}

// Reads the attributes of the field as declared, so `field.original` must point to a live
// declaration.
bool is_deprecated(const Field& field) {
    return is_deprecated(field.original->attrs);
}

TokenStream allow_deprecated(bool needed) {
    return needed ? quote("#[allow(deprecated)]") : TokenStream{};
}

namespace {

// The impl header itself names the type, so for a deprecated type the allowance has to cover the
// whole impl and not just a method.
TokenStream generated_impl_attributes(const Declaration& declaration) {
    TokenStream attrs = impl_attributes();
    append(attrs, allow_deprecated(is_deprecated(declaration.attrs)));
    return attrs;
}

}  // namespace

// Without type parameters the compiler checks the supertraits on the concrete type, so no clause
// is needed. With one, `Debug` and `Display` may hold only for some `T`, and the impl must demand
// them of `Self`.
void insert_self_bounds(InferredBounds& bounds, const Generics& generics) {
    if (!generics.has_type_params()) {
        return;
    }
    TokenStream self_type = quote("Self");
    bounds.insert(self_type, Trait::Debug);
    bounds.insert(self_type, Trait::Display);
}

// `methods` may be empty, leaving the trait's defaults in force. The caller must have added both
// source and `Self` bounds by now.
TokenStream error_impl(const Declaration& declaration, const InferredBounds& bounds, TokenStream methods) {
    const Generics& generics = declaration.generics;
    return quote("#attrs impl #impl_generics #error_trait for #ident #ty_generics #where_clause { #methods }",
                 {{"attrs", generated_impl_attributes(declaration)},
                  {"impl_generics", generics.impl_generics()},
                  {"error_trait", error_trait_path()},
                  {"ident", declaration.ident},
                  {"ty_generics", generics.type_generics()},
                  {"where_clause", bounds.augment_where_clause(generics)},
                  {"methods", std::move(methods)}});
}

// The import brings `as_dyn_error` into scope for the body under no name, so it cannot clash with
// the user's items. The body must end in an `Option` expression and may use `?` to return `None`.
TokenStream source_method(TokenStream body) {
    return quote(
        "fn source(&self) -> ::core::option::Option<&(dyn #error_trait + 'static)> {"
        "    use brevane::__private::AsDynError as _;"
        "    #body "
        "}",
        {{"error_trait", error_trait_path()}, {"body", std::move(body)}});
}

// `request` should be the same token that the body uses: an identifier resolves by its span's
// hygiene as well as its text.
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

// `constructor` is the path put before the braces, for a struct just its name. With a field
// `cause: Option<Io>` this gives `From<Io>` and `E { cause: Some(source), }`, paths shortened.
TokenStream from_impl(const Declaration& declaration, const Field& from_field, const Field* backtrace_field,
                      TokenStream constructor) {
    const Generics& generics = declaration.generics;
    // Used for both the trait argument and the parameter, which have to agree, and unwrapped in
    // step with `from_initializer`.
    TokenStream from_type = unoptional_type(*from_field.ty);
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

// Concrete field types need no bound, as the compiler checks them directly. Given `a: T, b: i32`
// and the uses (0, Display) and (1, Debug), only `T: Display` is added.
void insert_display_bounds(InferredBounds& bounds, const std::vector<Field>& fields,
                           const std::set<std::pair<std::size_t, Trait>>& trait_uses) {
    for (const auto& [position, trait] : trait_uses) {
        // `at` throws on a position outside `fields`, so the pairs must come from this same field
        // list.
        const Field& field = fields.at(position);
        if (field.mentions_type_param) {
            bounds.insert(field.ty->tokens, trait);
        }
    }
}

}  // namespace brevane
