#include "ast.h"

#include <new>
#include <utility>

#include "fmt.h"
#include "generics/params_in_scope.h"

namespace brevane {

namespace {

// Fills a field in place: a model field is a large record, and building it
// in a Result to move it into the vector cost more than the rest of the step.
Status fill_field(Field& field, std::size_t position, const FieldSyntax& node, const ParamsInScope& scope,
                  Span default_span) {
    BREVANE_TRY(get_into(field.attrs, node.attrs));
    field.original = &node;
    field.member = node.ident ? Member::named(*node.ident)
                              : Member::unnamed(static_cast<std::uint32_t>(position), default_span);
    field.ty = node.ty;
    field.mentions_type_param = scope.intersects(*node.ty);
    return success();
}

// In the pool: the list lives while the display is expanded against it.
NodeList<Member> members_of(const Vec<Field>& fields) {
    ListBuilder<Member, 4> members;
    members.reserve(fields.size());
    for (const Field& field : fields) {
        members.emplace_back() = field.member;
    }
    return members.finish();
}

Status fill_fields(Vec<Field>& out, const FieldsSyntax& fields, const ParamsInScope& scope,
                   Span default_span) {
    out.resize(fields.fields.size());
    for (std::size_t i = 0; i < fields.fields.size(); ++i) {
        BREVANE_TRY(fill_field(out[i], i, fields.fields[i], scope, default_span));
    }
    return success();
}

Status fill_variant(Variant& variant, const VariantSyntax& node, const ParamsInScope& scope, Span enum_span) {
    BREVANE_TRY(get_into(variant.attrs, node.attrs));
    Span default_span = variant.attrs.span_or(enum_span);
    BREVANE_TRY(fill_fields(variant.fields, node.fields, scope, default_span));
    variant.original = &node;
    variant.ident = node.ident;
    return success();
}

// The model of a struct or an enum, filled where it lives: through a
// `Result` and into an `Input`, it would be moved three more times.
Status fill_struct(Struct& item, const Declaration& declaration) {
    BREVANE_TRY(get_into(item.attrs, declaration.attrs));
    ParamsInScope scope(declaration.generics);
    Span default_span = item.attrs.span_or(call_site_span);
    BREVANE_TRY(fill_fields(item.fields, declaration.fields, scope, default_span));
    if (item.attrs.display) {
        expand_shorthand(item.attrs.display, members_of(item.fields));
    }
    item.original = &declaration;
    item.ident = declaration.ident;
    item.generics = &declaration.generics;
    return success();
}

Status fill_enum(Enum& item, const Declaration& declaration) {
    BREVANE_TRY(get_into(item.attrs, declaration.attrs));
    const Attrs& attrs = item.attrs;
    ParamsInScope scope(declaration.generics);
    Span enum_span = attrs.span_or(call_site_span);
    Vec<Variant>& variants = item.variants;
    variants.reserve(declaration.variants.size());
    for (const VariantSyntax& node : declaration.variants) {
        Variant& variant = variants.emplace_back();
        BREVANE_TRY(fill_variant(variant, node, scope, enum_span));
        // A variant with neither a display nor `transparent` of its own takes
        // the enum's display, expanded against its own fields; `transparent`
        // is inherited only when neither has a display.
        if (!variant.attrs.display && !variant.attrs.transparent) {
            variant.attrs.display = attrs.display;
        }
        if (variant.attrs.display) {
            expand_shorthand(variant.attrs.display, members_of(variant.fields));
        } else if (!variant.attrs.transparent) {
            variant.attrs.transparent = attrs.transparent;
        }
    }
    item.original = &declaration;
    item.ident = declaration.ident;
    item.generics = &declaration.generics;
    return success();
}

}  // namespace

Result<Input> Input::from_syntax(const Declaration& declaration) {
    if (declaration.body == Declaration::Body::Union) {
        return Error::spanned(declaration.tokens, "union as errors are not supported");
    }
    // Returned by name, so the result is built in the caller's slot.
    Result<Input> result(Input{});
    Input& input = *result;
    if (declaration.body == Declaration::Body::Struct) {
        new (&input.struct_) Struct();
        input.kind_ = Kind::Struct;
        BREVANE_TRY(fill_struct(input.struct_, declaration));
    } else {
        new (&input.enum_) Enum();
        input.kind_ = Kind::Enum;
        BREVANE_TRY(fill_enum(input.enum_, declaration));
    }
    return result;
}

Input::Input(Input&& other) noexcept : kind_(other.kind_) {
    if (kind_ == Kind::Struct) {
        new (&struct_) Struct(std::move(other.struct_));
    } else if (kind_ == Kind::Enum) {
        new (&enum_) Enum(std::move(other.enum_));
    }
}

Input& Input::operator=(Input&& other) noexcept {
    if (this != &other) {
        this->~Input();
        new (this) Input(std::move(other));
    }
    return *this;
}

Input::~Input() {
    if (kind_ == Kind::Struct) {
        struct_.~Struct();
    } else if (kind_ == Kind::Enum) {
        enum_.~Enum();
    }
}

}  // namespace brevane
