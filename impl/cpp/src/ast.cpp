#include "ast.h"

#include <string>
#include <utility>

#include "fmt.h"
#include "generics/params_in_scope.h"

namespace brevane {

namespace {

// Fills a field in place: a model field is a large record, and building it
// in a Result to move it into the vector cost more than the rest of the step.
Status fill_field(Field& field, std::size_t position, const FieldSyntax& node, const ParamsInScope& scope,
                  Span default_span) {
    BREVANE_TRY_ASSIGN(attrs, get(node.attrs));
    field.original = &node;
    field.attrs = std::move(attrs);
    field.member = node.ident ? Member::named(*node.ident)
                              : Member::unnamed(static_cast<std::uint32_t>(position), default_span);
    field.ty = node.ty;
    field.mentions_type_param = scope.intersects(*node.ty);
    return success();
}

Result<std::vector<Field>> fields_from_syntax(const FieldsSyntax& fields, const ParamsInScope& scope,
                                              Span default_span) {
    std::vector<Field> out(fields.fields.size());
    for (std::size_t i = 0; i < fields.fields.size(); ++i) {
        BREVANE_TRY(fill_field(out[i], i, fields.fields[i], scope, default_span));
    }
    return out;
}

Result<Variant> variant_from_syntax(const VariantSyntax& node, const ParamsInScope& scope, Span enum_span) {
    BREVANE_TRY_ASSIGN(attrs, get(node.attrs));
    Span default_span = attrs.span().value_or(enum_span);
    BREVANE_TRY_ASSIGN(fields, fields_from_syntax(node.fields, scope, default_span));
    Variant variant;
    variant.original = &node;
    variant.attrs = std::move(attrs);
    variant.ident = node.ident;
    variant.fields = std::move(fields);
    return variant;
}

std::vector<Member> members_of(const std::vector<Field>& fields) {
    std::vector<Member> members;
    members.reserve(fields.size());
    for (const Field& field : fields) {
        members.push_back(field.member);
    }
    return members;
}

}  // namespace

Result<Struct> Struct::from_syntax(const Declaration& declaration) {
    BREVANE_TRY_ASSIGN(attrs, get(declaration.attrs));
    ParamsInScope scope(declaration.generics);
    Span default_span = attrs.span().value_or(call_site_span);
    BREVANE_TRY_ASSIGN(fields, fields_from_syntax(declaration.fields, scope, default_span));
    if (attrs.display) {
        expand_shorthand(*attrs.display, members_of(fields));
    }
    Struct item;
    item.original = &declaration;
    item.attrs = std::move(attrs);
    item.ident = declaration.ident;
    item.generics = &declaration.generics;
    item.fields = std::move(fields);
    return item;
}

Result<Enum> Enum::from_syntax(const Declaration& declaration) {
    BREVANE_TRY_ASSIGN(attrs, get(declaration.attrs));
    ParamsInScope scope(declaration.generics);
    Span enum_span = attrs.span().value_or(call_site_span);
    std::vector<Variant> variants;
    variants.reserve(declaration.variants.size());
    for (const VariantSyntax& node : declaration.variants) {
        BREVANE_TRY_ASSIGN(variant, variant_from_syntax(node, scope, enum_span));
        // A variant with neither a display nor `transparent` of its own takes
        // the enum's display, expanded against its own fields; `transparent`
        // is inherited only when neither has a display.
        if (!variant.attrs.display && !variant.attrs.transparent) {
            variant.attrs.display = attrs.display;
        }
        if (variant.attrs.display) {
            expand_shorthand(*variant.attrs.display, members_of(variant.fields));
        } else if (!variant.attrs.transparent) {
            variant.attrs.transparent = attrs.transparent;
        }
        variants.push_back(std::move(variant));
    }
    Enum item;
    item.original = &declaration;
    item.attrs = std::move(attrs);
    item.ident = declaration.ident;
    item.generics = &declaration.generics;
    item.variants = std::move(variants);
    return item;
}

Result<Input> Input::from_syntax(const Declaration& declaration) {
    switch (declaration.body) {
        case Declaration::Body::Struct: {
            BREVANE_TRY_ASSIGN(item, Struct::from_syntax(declaration));
            Input input;
            input.struct_item = std::move(item);
            return input;
        }
        case Declaration::Body::Enum: {
            BREVANE_TRY_ASSIGN(item, Enum::from_syntax(declaration));
            Input input;
            input.is_enum = true;
            input.enum_item = std::move(item);
            return input;
        }
        case Declaration::Body::Union:
            break;
    }
    return Error::spanned(declaration.tokens, "union as errors are not supported");
}

}  // namespace brevane
