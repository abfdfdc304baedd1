// The driver: model building, validation, generation, and the fallback that
// follows a compile error.
#include <utility>

#include "expand/compile_error.h"
#include "expand/expand.h"
#include "expand/fragments.h"
#include "quote/quote.h"
#include "valid.h"

namespace brevane {

namespace {

// The declaration's where-clause predicates, each followed by a comma: the
// one written after it, else a new one.
TokenStream predicates_with_commas(const Generics& generics) {
    if (!generics.where_clause) {
        return {};
    }
    TokenList predicates;
    TokenList commas;
    for (const WherePredicate& predicate : generics.where_clause.predicates) {
        predicates.push_back(predicate.tokens);
        commas.push_back(predicate.comma ? TokenStream(*predicate.comma) : quote(","_template));
    }
    return quote("#(#predicate #comma)*"_template, {{"predicate", predicates}, {"comma", commas}});
}

}  // namespace

TokenStream derive(const Declaration& declaration, const Target& target) {
    auto expanded = try_expand(declaration, target);
    if (!expanded.ok()) {
        return fallback(declaration, expanded.error(), target);
    }
    return std::move(expanded).value();
}

Result<TokenStream> try_expand(const Declaration& declaration, const Target& target) {
    BREVANE_TRY_ASSIGN(input, Input::from_syntax(declaration));
    BREVANE_TRY(validate(input, target));
    if (Struct* item = input.as_struct()) {
        return impl_struct(std::move(*item), target);
    }
    return impl_enum(std::move(*input.as_enum()), target);
}

TokenStream fallback(const Declaration& declaration, const Error& error, const Target& target) {
    const Generics& generics = declaration.generics;
    // The higher-ranked bound keeps the impl from being checked as a trivially
    // false bound when the type does not implement `Debug`.
    TokenStream out = to_compile_error(error);
    append(out,
           quote("#attrs impl #impl_generics #error_trait for #ident #ty_generics "
                 "where #predicates for<'workaround> #ident #ty_generics: ::core::fmt::Debug, {}"
                 "#attrs impl #impl_generics ::core::fmt::Display for #ident #ty_generics #where_clause {"
                 "    fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {"
                 "        ::core::unreachable!()"
                 "    }"
                 "}"_template,
                 {{"attrs", impl_attributes()},
                  {"impl_generics", generics.impl_generics()},
                  {"error_trait", error_trait_path(target)},
                  {"ident", declaration.ident},
                  {"ty_generics", generics.type_generics()},
                  {"predicates", predicates_with_commas(generics)},
                  {"where_clause", generics.where_clause_tokens()}}));
    return out;
}

}  // namespace brevane
