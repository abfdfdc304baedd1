// Enum generation: one error impl whose `source` and `provide` dispatch on the
// variant, one display impl with an arm per variant, and one `From` impl per
// variant with a from field. Arms name variants by path (`E::Io`), and the
// source and provide arms always use brace patterns (`E::Io {0: source, ..}`).
#include <utility>

#include "expand/bound_rules.h"
#include "expand/expand.h"
#include "expand/fragments.h"
#include "generics/bounds.h"
#include "prop.h"
#include "quote/quote.h"
#include "target.h"
#include "type_shape.h"

namespace brevane {

namespace {

TokenStream variant_path(const Enum& input, const Variant& variant) {
    return quote("#ident::#variant"_template, {{"ident", input.ident}, {"variant", variant.ident}});
}

// Picks one of three arms: a transparent variant asks its only field, a variant with a source
// field returns that field, and the rest return None. The bound an arm relies on is recorded while
// the arm is built, so the where clause has to be written after all arms.
TokenStream source_arm(const Enum& input, const Variant& variant, InferredBounds& bounds,
                       const Target& target) {
    if (variant.attrs.transparent) {
        const Field& only = variant.fields.front();
        insert_transparent_source_bound(bounds, only, target);
        Span span = variant.attrs.transparent.span;
        // Calling `source` on the field skips one level: the caller sees the inner error's cause,
        // not the inner error.
        TokenStream rhs = quote_spanned(span, "#error_trait::source(transparent.as_dyn_error())"_template,
                                        {{"error_trait", error_trait_path(target, span)}});
        return quote("#ident::#variant {#member: transparent} => #rhs,"_template,
                     {{"ident", input.ident},
                      {"variant", variant.ident},
                      {"member", only.member.to_token()},
                      {"rhs", std::move(rhs)}});
    }
    if (const Field* source = source_field(variant.fields)) {
        insert_source_field_bound(bounds, *source, target);
        // For an `Option` field the arm becomes `Some(source.as_ref()?.as_dyn_error())`, where `?`
        // leaves `source()` with None when the field is empty.
        TokenStream as_ref = type_is_option(*source->ty)
                                 ? quote_spanned(member_span(source->member), ".as_ref()?"_template)
                                 : TokenStream{};
        // This call relies on the `AsDynError` import that `source_method` writes ahead of the
        // body.
        TokenStream dyn_error = quote_spanned(source_span(*source), ".as_dyn_error()"_template);
        return quote(
            "#ident::#variant {#member: source, ..} =>"
            "    ::core::option::Option::Some(source #as_ref #dyn_error),"_template,
            {{"ident", input.ident},
             {"variant", variant.ident},
             {"member", source->member.to_token()},
             {"as_ref", std::move(as_ref)},
             {"dyn_error", std::move(dyn_error)}});
    }
    return quote("#ident::#variant {..} => ::core::option::Option::None,"_template,
                 {{"ident", input.ident}, {"variant", variant.ident}});
}

TokenStream enum_source_method(const Enum& input, InferredBounds& bounds, const Target& target) {
    // Checked backtrace fields are checked here, as for a struct.
    TokenStream body;
    for (const Variant& variant : input.variants) {
        if (const Field* backtrace = checked_backtrace_field(variant.fields)) {
            insert_checked_backtrace_bound(bounds, *backtrace);
            append(body, backtrace_field_check(*backtrace));
        }
    }
    // Without a source no match is needed. With no checks either, the method is left out and the
    // trait's default, which returns None, applies; with checks, the body still needs None as its
    // final expression.
    if (!has_source(input)) {
        if (body.empty()) {
            return {};
        }
        append(body, quote("::core::option::Option::None"_template));
        return source_method(std::move(body), target);
    }
    TokenStream arms;
    for (const Variant& variant : input.variants) {
        append(arms, source_arm(input, variant, bounds, target));
    }
    append(body, quote("#[allow(deprecated)] match self { #arms }"_template, {{"arms", std::move(arms)}}));
    return source_method(std::move(body), target);
}

// Both arms that forward bind the source field as `source`, whatever its own name, and the name
// here has to match.
TokenStream forward_to_source(const Field& source, Span span, const TokenTree& request) {
    return source_provide(source, FieldAccess::arm_binding("source"), span, request);
}

TokenStream provide_arm(const Enum& input, const Variant& variant, const TokenTree& request) {
    TokenStream path = variant_path(input, variant);
    const Field* backtrace = backtrace_field(variant.fields);
    const Field* source = source_field(variant.fields);
    // The source is asked first. A `Request` keeps the first value it is given for a type, so a
    // backtrace from the source wins and the variant's own serves as the fallback.
    if (backtrace != nullptr && source != nullptr && backtrace->attrs.backtrace == nullptr) {
        return quote(
            "#path {#backtrace: backtrace, #source: source, ..} => {"
            "    use brevane::__private::BrevaneProvide as _;"
            "    #forward #own "
            "}"_template,
            {{"path", std::move(path)},
             {"backtrace", backtrace->member.to_token()},
             {"source", source->member.to_token()},
             {"forward", forward_to_source(*source, member_span(source->member), request)},
             {"own", self_provide(*backtrace, FieldAccess::arm_binding("backtrace"), request)}});
    }
    // One field plays both roles, and a Rust pattern may not name a field twice, so it is bound
    // once as `source`. The request is forwarded to it, and the field is not offered as a
    // backtrace.
    if (backtrace != nullptr && source != nullptr && backtrace->member == source->member) {
        return quote(
            "#path {#backtrace: source, ..} => {"
            "    use brevane::__private::BrevaneProvide as _;"
            "    #forward "
            "}"_template,
            {{"path", std::move(path)},
             {"backtrace", backtrace->member.to_token()},
             {"forward", forward_to_source(*source, member_span(backtrace->member), request)}});
    }
    // Reached with no source, or with a backtrace field that carries the attribute and is not the
    // source; in the second case the source is not asked.
    if (backtrace != nullptr) {
        return quote("#path {#backtrace: backtrace, ..} => { #own }"_template,
                     {{"path", std::move(path)},
                      {"backtrace", backtrace->member.to_token()},
                      {"own", self_provide(*backtrace, FieldAccess::arm_binding("backtrace"), request)}});
    }
    return quote("#path {..} => {}"_template, {{"path", std::move(path)}});
}

TokenStream enum_provide_method(const Enum& input, const Target& target) {
    // The target has to have `provide`, since implementing a method that the trait lacks would not
    // compile.
    if (!has_backtrace(input) || !target.has_provide) {
        return {};
    }
    // The same token becomes the parameter in `provide_method` and the name used in the arms, so
    // both resolve to one variable.
    TokenTree request = TokenTree::make_ident("request", call_site_span);
    TokenStream arms;
    for (const Variant& variant : input.variants) {
        append(arms, provide_arm(input, variant, request));
    }
    return provide_method(
        request, quote("#[allow(deprecated)] match self { #arms }"_template, {{"arms", std::move(arms)}}));
}

// A variant without a display attribute passes formatting to its first field, so it must have at
// least one. That use is recorded as position 0 with `Display`, which lets both cases share the
// bound rule below.
TokenStream display_arm(const Enum& input, const Variant& variant, InferredBounds& bounds) {
    TraitUses implied;
    TokenStream expression;
    if (variant.attrs.display) {
        implied = variant.attrs.display.trait_uses;
        expression = variant.attrs.display.to_tokens();
    } else {
        implied.insert(0, Trait::Display);
        // The name has to be the one `fields_pat` binds; both take it from `member.binding()`.
        TokenTree binding = variant.fields.front().member.binding();
        expression =
            quote("::core::fmt::Display::fmt(#binding, __formatter)"_template, {{"binding", binding}});
    }
    insert_display_bounds(bounds, variant.fields, implied);
    return quote("#ident::#variant #pat => #expression,"_template, {{"ident", input.ident},
                                                                    {"variant", variant.ident},
                                                                    {"pat", fields_pat(variant.fields)},
                                                                    {"expression", std::move(expression)}});
}

TokenStream enum_display_impl(const Enum& input) {
    if (!has_display(input)) {
        return {};
    }
    bool uses_as_display = false;
    InferredBounds bounds;
    TokenStream arms;
    for (const Variant& variant : input.variants) {
        // One import at the top of `fmt` serves all arms, so a single variant that needs it is
        // enough.
        uses_as_display = uses_as_display || (variant.attrs.display && variant.attrs.display.uses_as_display);
        append(arms, display_arm(input, variant, bounds));
    }
    // With no variants the match has to be on `*self`: Rust rejects an empty match on a reference
    // as non-exhaustive but accepts one on the empty enum itself.
    TokenStream fmt = quote(
        "fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {"
        "    #use_as_display "
        "    #[allow(unused_variables, deprecated, clippy::used_underscore_binding)]"
        "    match #deref self { #arms }"
        "}"_template,
        {{"use_as_display", use_as_display(uses_as_display)},
         {"deref", input.variants.empty() ? quote("*"_template) : TokenStream{}},
         {"arms", std::move(arms)}});
    return display_impl(*input.original, bounds, std::move(fmt));
}

}  // namespace

// The source method and the `Self` rule both add to `error_bounds`, so they must run before
// `error_impl` reads it. Display bounds are kept in a separate set.
TokenStream impl_enum(Enum input, const Target& target) {
    InferredBounds error_bounds;
    TokenStream source = enum_source_method(input, error_bounds, target);
    TokenStream provide = enum_provide_method(input, target);
    TokenStream display = enum_display_impl(input);
    insert_self_bounds(error_bounds, *input.generics);
    append(source, std::move(provide));
    TokenStream error = error_impl(*input.original, error_bounds, std::move(source), target);
    TokenStream from_impls;
    for (const Variant& variant : input.variants) {
        // The variant path serves as the constructor, so a tuple variant with one field gives
        // `E::Io { 0: source, }`.
        if (const Field* from = from_field(variant.fields)) {
            append(from_impls, from_impl(*input.original, *from, distinct_backtrace_field(variant.fields),
                                         variant.fields, variant_path(input, variant)));
        }
    }
    // One template for the whole output, which it writes once at its size.
    return quote("#error #display #from_impls"_template,
                 {{"error", error}, {"display", display}, {"from_impls", from_impls}});
}

}  // namespace brevane
