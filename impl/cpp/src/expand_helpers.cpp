/*
 * Builds small token fragments from parsed fields and types, working on syntax alone with no type
 * resolution. Recognition of `Option` underlies the rest: it decides which type a generated `From`
 * accepts and whether its initializers wrap their values in `Some`. The field pattern is
 * independent of that and supplies the local names that display code refers to. Nothing is shared
 * between calls.
 */
#include "expand_helpers.h"

#include <string>

#include "syntax/quote.h"

namespace brevane {

// Only the last path segment counts, so `std::option::Option<T>` yields `T`, while an alias for an
// option yields null. The result points into `written` and must not outlive it.
const Type* type_parameter_of_option(const Type& written) {
    // `$t:ty` fragments arrive in invisible groups; an `Option` in one is
    // still an `Option`.
    const Type& type = ungroup(written);
    if (type.kind != Type::Kind::Path || type.path.segments.empty()) {
        return nullptr;
    }
    const PathSegment& last = type.path.segments.back();
    // A bare `Option` or one with two arguments is not taken for the standard type.
    if (last.ident.text != "Option" || last.arguments.kind != PathArguments::Kind::AngleBracketed ||
        last.arguments.args.size() != 1) {
        return nullptr;
    }
    const GenericArgument& arg = last.arguments.args.front();
    return arg.kind == GenericArgument::Kind::Type ? arg.type.get() : nullptr;
}

bool type_is_option(const Type& type) {
    return type_parameter_of_option(type) != nullptr;
}

TokenStream unoptional_type(const Type& type) {
    const Type* inner = type_parameter_of_option(type);
    return inner != nullptr ? inner->tokens : type.tokens;
}

// The first field decides the style for all: named fields give `{ a, b }`, unnamed ones `(_0,
// _1)`.
TokenStream fields_pat(const std::vector<Field>& fields) {
    TokenStream members;
    bool named = !fields.empty() && fields.front().member.is_named();
    for (const Field& field : fields) {
        if (!members.empty()) {
            members.push_back(TokenTree::make_punct(',', Spacing::Alone, call_site_span));
        }
        if (named) {
            members.push_back(*field.member.ident);
        } else {
            members.push_back(
                TokenTree::make_ident("_" + std::to_string(field.member.index), field.member.span));
        }
    }
    // An empty pattern takes braces because `Self {}` matches unit, tuple and braced structs
    // alike.
    Delimiter delimiter = fields.empty() || named ? Delimiter::Brace : Delimiter::Parenthesis;
    return TokenStream{TokenTree::make_group(delimiter, std::move(members), call_site_span)};
}

TokenStream use_as_display(bool needed) {
    if (!needed) {
        return {};
    }
    return quote("use brevane::__private::AsDisplay as _;");
}

// Braces also suit tuple structs, since Rust accepts `E { 0: source }`. For an `Option<T>` field
// the parameter is a plain `T`, so the value is wrapped in `Some` here.
TokenStream from_initializer(const Field& from_field, const Field* backtrace_field) {
    TokenStream source =
        type_is_option(*from_field.ty) ? quote("::core::option::Option::Some(source)") : quote("source");
    TokenStream backtrace;
    if (backtrace_field != nullptr) {
        // `From::from` accepts a plain `Backtrace` field through the identity conversion, and also
        // a wrapper such as `Arc<Backtrace>`.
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

}  // namespace brevane
