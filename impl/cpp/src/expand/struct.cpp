// Struct generation: the error impl with `source` and `provide`, the display
// impl for a displayed or transparent struct, and the `From` impl of a struct
// with a from field. Computed in the order source, provide, display, from, so
// that the error impl's where clause lists the source bound before `Self`.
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

// Needs at least one field, since it takes the first without a check. The generated body returns
// that field's own `source()` rather than the field itself, so the wrapper adds no link to the
// error chain: for field `0` it reads `source(self.0.as_dyn_error())`. Its tokens carry the span
// of the transparent attribute, so a type error in them is reported there.
TokenStream transparent_source_body(const Struct& input, InferredBounds& bounds, const Target& target) {
    const Field& only = input.fields.front();
    insert_transparent_source_bound(bounds, only, target);
    Span span = input.attrs.transparent.span;
    return quote_spanned(
        span, "#error_trait::source(self.#member.as_dyn_error())"_template,
        {{"error_trait", error_trait_path(target, span)}, {"member", only.member.to_token()}});
}

// For `source: Option<E>` the result is `Some(self.source.as_ref()?.as_dyn_error())`: the `?`
// makes the generated `source()` return `None` early when the field is empty. For a plain field
// `as_ref` stays empty and the body is always `Some`.
TokenStream source_field_body(const Field& source, InferredBounds& bounds, const Target& target) {
    insert_source_field_bound(bounds, source, target);
    TokenStream as_ref = type_is_option(*source.ty)
                             ? quote_spanned(member_span(source.member), ".as_ref()?"_template)
                             : TokenStream{};
    TokenStream dyn_error =
        quote_spanned(source_span(source), "self.#member #as_ref.as_dyn_error()"_template,
                      {{"member", source.member.to_token()}, {"as_ref", std::move(as_ref)}});
    return quote("::core::option::Option::Some(#dyn_error)"_template, {{"dyn_error", std::move(dyn_error)}});
}

// Yields an empty stream when no `source()` is needed, and adds the bounds its body relies on to
// `bounds` as it goes. Transparent is tested before the source field, so it wins when both would
// apply.
TokenStream struct_source_method(const Struct& input, InferredBounds& bounds, const Target& target) {
    // A checked backtrace field is checked here, in the one body that every
    // compiler sees: `source()` exists for it even without a source.
    TokenStream body;
    if (const Field* backtrace = checked_backtrace_field(input.fields)) {
        insert_checked_backtrace_bound(bounds, *backtrace);
        body = backtrace_field_check(*backtrace);
    }
    // The field the body reads, kept only to decide on `#[allow(deprecated)]`; it stays null when
    // the body is just the backtrace check.
    const Field* read = nullptr;
    if (input.attrs.transparent) {
        read = &input.fields.front();
        append(body, transparent_source_body(input, bounds, target));
    } else if (const Field* source = source_field(input.fields)) {
        read = source;
        append(body, source_field_body(*source, bounds, target));
    } else if (!body.empty()) {
        // The check alone gives the method no result, so `None` closes the body.
        append(body, quote("::core::option::Option::None"_template));
    } else {
        return {};
    }
    TokenStream out = allow_deprecated(read != nullptr && is_deprecated(*read));
    append(out, source_method(std::move(body), target));
    return out;
}

TokenStream struct_provide_method(const Struct& input, const Target& target) {
    const Field* backtrace = backtrace_field(input.fields);
    if (backtrace == nullptr || !target.has_provide) {
        return {};
    }
    // The same token names the method's parameter and its uses in the body, so text and span agree
    // and they resolve to one variable.
    TokenTree request = TokenTree::make_ident("request", call_site_span);
    const Field* source = source_field(input.fields);
    TokenStream out =
        allow_deprecated(is_deprecated(*backtrace) || (source != nullptr && is_deprecated(*source)));
    TokenStream own =
        self_provide(*backtrace, FieldAccess::through_self(*backtrace, call_site_span), request);
    if (source == nullptr) {
        append(out, provide_method(request, std::move(own)));
        return out;
    }
    // One field can be both source and backtrace. It is then only forwarded to, not also provided
    // as the struct's own backtrace.
    if (source->member == backtrace->member) {
        own.clear();
    }
    Span span = member_span(source->member);
    TokenStream forward = source_provide(*source, FieldAccess::through_self(*source, span), span, request);
    // The source is offered the request before the struct's own backtrace, so swapping the two
    // changes who answers first.
    TokenStream body = quote("use brevane::__private::BrevaneProvide as _; #source #own"_template,
                             {{"source", std::move(forward)}, {"own", std::move(own)}});
    append(out, provide_method(request, std::move(body)));
    return out;
}

TokenStream struct_display_impl(const Struct& input) {
    TraitUses implied;
    TokenStream body;
    bool reads_deprecated = false;
    if (input.attrs.transparent) {
        // Set only here: the display branch reads fields through its `let` pattern, which carries
        // its own allow.
        reads_deprecated = is_deprecated(input.fields.front());
        // Bounds are keyed by field position, and a transparent struct displays field 0.
        implied.insert(0, Trait::Display);
        body = quote("::core::fmt::Display::fmt(&self.#member, __formatter)"_template,
                     {{"member", input.fields.front().member.to_token()}});
    } else if (input.attrs.display) {
        const Display& display = input.attrs.display;
        implied = display.trait_uses;
        // The pattern turns fields into locals that the format arguments name; a message may leave
        // some out, hence `unused_variables`.
        body = quote(
            "#use_as_display "
            "#[allow(unused_variables, deprecated)]"
            "let Self #pat = self; "
            "#write"_template,
            {{"use_as_display", use_as_display(display.uses_as_display)},
             {"pat", fields_pat(input.fields)},
             {"write", display.to_tokens()}});
    } else {
        return {};
    }
    // Separate from the error impl's bounds, so formatting traits constrain only the `Display`
    // impl.
    InferredBounds bounds;
    insert_display_bounds(bounds, input.fields, implied);
    TokenStream fmt = quote(
        "#allow_deprecated #[allow(clippy::used_underscore_binding)]"
        "fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result { #body }"_template,
        {{"allow_deprecated", allow_deprecated(reads_deprecated)}, {"body", std::move(body)}});
    return display_impl(*input.original, bounds, std::move(fmt));
}

}  // namespace

TokenStream impl_struct(Struct input, const Target& target) {
    InferredBounds error_bounds;
    TokenStream source = struct_source_method(input, error_bounds, target);
    TokenStream provide = struct_provide_method(input, target);
    TokenStream display = struct_display_impl(input);
    TokenStream from_tokens;
    if (const Field* from = from_field(input.fields)) {
        from_tokens = from_impl(*input.original, *from, distinct_backtrace_field(input.fields), input.fields,
                                TokenStream{input.ident});
    }
    insert_self_bounds(error_bounds, *input.generics);
    // Both methods belong to the single error impl; either stream may be empty.
    append(source, std::move(provide));
    TokenStream error = error_impl(*input.original, error_bounds, std::move(source), target);
    // One template for the whole output, which it writes once at its size.
    return quote("#error #display #from"_template,
                 {{"error", error}, {"display", display}, {"from", from_tokens}});
}

}  // namespace brevane
