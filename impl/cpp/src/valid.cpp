/*
 * Checks a parsed struct or enum against the attribute rules and returns the first error. Each
 * item or variant passes through the same stages: attributes that belong on fields, then the
 * transparent rules if it is transparent, then its fields as a set, and last each field alone. An
 * enum adds a display check per variant and, once every variant has passed, a comparison of the
 * source types across variants. The order of the checks decides which error a user with several
 * mistakes sees.
 */
#include "valid.h"

#include "parse/attribute.h"
#include "prop.h"
#include "tokens/text_index.h"
#include "tokens/vec.h"
#include "type_shape.h"

namespace brevane {

namespace {

Error at_attribute(const Attribute* attr, const char* message) {
    return Error::spanned(attr->tokens(), message);
}

// Fields are compared by member, their name or position, which identifies a field only within one
// struct or variant.
bool same_member(const Field& a, const Field& b) {
    return a.member == b.member;
}

// Types nest through generic arguments.
bool contains_non_static_lifetime(const Type& type);

// A transparent item forwards everything to its one field, so it needs exactly
// one and none of them may claim to be a separate source.
Status check_transparent_fields(const Vec<Field>& fields, const Attribute* transparent_attr,
                                const VariantSyntax* variant) {
    // An empty field list fails here too. A variant's error covers the whole variant, while a
    // struct, passed with a null `variant`, is reported at its attribute.
    if (fields.size() != 1) {
        const char* message = "#[error(transparent)] requires exactly one field";
        if (variant != nullptr) {
            return Error::spanned(variant->tokens, message);
        }
        return at_attribute(transparent_attr, message);
    }
    for (const Field& field : fields) {
        if (field.attrs.source != nullptr) {
            return at_attribute(field.attrs.source, variant != nullptr
                                                        ? "transparent variant can't contain #[source]"
                                                        : "transparent error struct can't contain #[source]");
        }
    }
    return success();
}

// The first fields carrying each field attribute, read in declaration order.
struct FieldAttrScan {
    // These point into the scanned field list, so the list must stay alive and unchanged while the
    // scan is in use.
    const Field* from = nullptr;
    const Field* source = nullptr;
    const Field* backtrace = nullptr;
    // A backtrace attribute or a field of a backtrace type.
    bool has_backtrace = false;
    // Fields that a `From` fills with the caller's location.
    std::size_t locations = 0;
};

// Gathers what the set rules need in one pass. A repeated attribute is reported at its second
// occurrence, so the pointers that survive a successful scan each name the sole field with that
// attribute.
Result<FieldAttrScan> scan_field_attrs(const Vec<Field>& fields) {
    FieldAttrScan scan;
    for (const Field& field : fields) {
        if (field.attrs.from != nullptr) {
            if (scan.from != nullptr) {
                return at_attribute(field.attrs.from, "duplicate #[from] attribute");
            }
            scan.from = &field;
        }
        if (field.attrs.source != nullptr) {
            if (scan.source != nullptr) {
                return at_attribute(field.attrs.source, "duplicate #[source] attribute");
            }
            scan.source = &field;
        }
        if (field.attrs.backtrace != nullptr) {
            if (scan.backtrace != nullptr) {
                return at_attribute(field.attrs.backtrace, "duplicate #[backtrace] attribute");
            }
            scan.backtrace = &field;
            scan.has_backtrace = true;
        }
        if (field.attrs.transparent) {
            return at_attribute(field.attrs.transparent.attr,
                                "#[error(transparent)] needs to go outside the enum or struct, not on an "
                                "individual field");
        }
        // Detection by type does not look inside an Option: an `Option<Backtrace>` field counts
        // only if it carries the attribute, which sets the flag above.
        scan.has_backtrace = scan.has_backtrace || type_is_backtrace(*field.ty);
        scan.locations += is_location_field(field) ? 1 : 0;
    }
    return scan;
}

// A `From` conversion can fill only the converted value, a captured
// backtrace and caller locations; every other field would have no value.
std::size_t max_fields_with_from(const FieldAttrScan& scan) {
    // Requires scan.from to be set. A backtrace attribute on the `#[from]` field itself adds no
    // field, so the limit is 1; on another field it is 2. With one location field, those become 2
    // and 3.
    if (scan.backtrace != nullptr) {
        return (same_member(*scan.backtrace, *scan.from) ? 1 : 2) + scan.locations;
    }
    return (scan.has_backtrace ? 2 : 1) + scan.locations;
}

// Compares lifetime names without their quote. `Ref<'static>` passes, `Ref<'a>` is caught
// directly, and `Box<Ref<'a>>` is caught through the recursion into the type argument.
bool generic_arguments_contain_non_static_lifetime(const PathArguments& arguments) {
    if (arguments.kind != PathArguments::Kind::AngleBracketed) {
        return false;
    }
    for (const GenericArgument& arg : arguments.args) {
        if (arg.kind == GenericArgument::Kind::Lifetime && arg.lifetime != "static") {
            return true;
        }
        if (arg.kind == GenericArgument::Kind::Type && arg.type && contains_non_static_lifetime(*arg.type)) {
            return true;
        }
    }
    return false;
}

bool contains_non_static_lifetime(const Type& written) {
    const Type& type = ungroup(written);
    switch (type.kind) {
        case Type::Kind::Path:
            // Arguments are read from the last segment only.
            return !type.path.segments.empty() &&
                   generic_arguments_contain_non_static_lifetime(type.path.segments.back().arguments);
        case Type::Kind::Reference:
            // A reference is judged by its own written lifetime; one without a lifetime counts as
            // having none, and the type behind it is not examined.
            return !type.lifetime.empty() && type.lifetime != "static";
        default:
            return false;
    }
}

// Two variants converting from the same type would give conflicting `From`
// implementations; types are compared by their canonical text.
Status check_distinct_from_types(const Enum& item) {
    TextIndex seen;
    for (const Variant& variant : item.variants) {
        const Field* from = from_field(variant.fields);
        if (from == nullptr) {
            continue;
        }
        // The insert reports false when the text is already present, so the error lands on the
        // later of two variants. Equality is by spelling: `io::Error` and `std::io::Error` are
        // different keys.
        if (!seen.insert(to_string(from->ty->tokens), seen.size())) {
            return Error::spanned(from->original->tokens,
                                  "cannot derive From because another variant has the same source type");
        }
    }
    return success();
}

// Used for structs, enums and variants alike, since none of them may carry an attribute meant for
// a field.
Status check_non_field_attrs(const Attrs& attrs) {
    if (attrs.from != nullptr) {
        return at_attribute(attrs.from,
                            "not expected here; the #[from] attribute belongs on a specific field");
    }
    if (attrs.source != nullptr) {
        return at_attribute(attrs.source,
                            "not expected here; the #[source] attribute belongs on a specific field");
    }
    if (attrs.backtrace != nullptr) {
        return at_attribute(attrs.backtrace,
                            "not expected here; the #[backtrace] attribute belongs on a specific field");
    }
    if (attrs.display && attrs.transparent) {
        return at_attribute(attrs.display.attr,
                            "cannot have both #[error(transparent)] and a display attribute");
    }
    return success();
}

// Rules that concern the fields as a set. They rely on the scan having ruled out duplicates.
Status check_field_attrs(const Vec<Field>& fields) {
    BREVANE_TRY_ASSIGN(scan, scan_field_attrs(fields));
    // Both attributes may sit on the same field; only a `#[source]` on a different field conflicts
    // with `#[from]`.
    if (scan.from != nullptr && scan.source != nullptr && !same_member(*scan.from, *scan.source)) {
        return at_attribute(scan.from->attrs.from,
                            "#[from] is only supported on the source field, not any other field");
    }
    // The null test must come first, because max_fields_with_from dereferences scan.from. With
    // `#[from]` and one location field the limit is 1 + 1 = 2, so a further plain field makes 3
    // and is rejected.
    if (scan.from != nullptr && fields.size() > max_fields_with_from(scan)) {
        return at_attribute(scan.from->attrs.from,
                            "deriving From requires no fields other than source and backtrace");
    }
    // When both are set they are the same field by now, so the preference only matters when one is
    // missing. A source found by other means than these attributes is not tested here.
    const Field* tested = scan.source != nullptr ? scan.source : scan.from;
    if (tested != nullptr && contains_non_static_lifetime(*tested->ty)) {
        return Error::spanned(tested->ty->tokens,
                              "non-static lifetimes are not allowed in the source of an error, because "
                              "std::error::Error requires the source is dyn Error + 'static");
    }
    return success();
}

Status validate_field(const Field& field, const Target& target) {
    if (field.attrs.display) {
        return at_attribute(
            field.attrs.display.attr,
            "not expected here; the #[error(...)] attribute belongs on top of a struct or an enum "
            "variant");
    }
    // `std::backtrace` has no `core` counterpart.
    if (!target.has_std && (field.attrs.backtrace != nullptr || type_is_backtrace(*field.ty))) {
        return Error::spanned(field.original->tokens, "backtrace fields need brevane's `std` feature");
    }
    return success();
}

// The set rules run before the per-field ones, so a duplicate attribute is reported ahead of a
// misplaced display attribute on an earlier field.
Status validate_fields(const Vec<Field>& fields, const Target& target) {
    BREVANE_TRY(check_field_attrs(fields));
    for (const Field& field : fields) {
        BREVANE_TRY(validate_field(field, target));
    }
    return success();
}

Status validate_struct(const Struct& item, const Target& target) {
    BREVANE_TRY(check_non_field_attrs(item.attrs));
    // Runs before the field checks, so a transparent struct with a wrong field count gets that
    // error first.
    if (item.attrs.transparent) {
        BREVANE_TRY(check_transparent_fields(item.fields, item.attrs.transparent.attr, nullptr));
    }
    return validate_fields(item.fields, target);
}

Status validate_variant(const Variant& variant, const Target& target) {
    BREVANE_TRY(check_non_field_attrs(variant.attrs));
    if (variant.attrs.transparent) {
        BREVANE_TRY(
            check_transparent_fields(variant.fields, variant.attrs.transparent.attr, variant.original));
    }
    return validate_fields(variant.fields, target);
}

Status validate_enum(const Enum& item, const Target& target) {
    BREVANE_TRY(check_non_field_attrs(item.attrs));
    bool displayed = has_display(item);
    for (const Variant& variant : item.variants) {
        BREVANE_TRY(validate_variant(variant, target));
        // Once the enum has a display anywhere, each variant needs its own or must be transparent.
        // Inherited attributes must already be filled in, or variants relying on the enum's would
        // fail here.
        if (displayed && !variant.attrs.display && !variant.attrs.transparent) {
            return Error::spanned(variant.original->tokens, "missing #[error(\"...\")] display attribute");
        }
    }
    // Comes last, so variants are compared only after each has passed its own rules.
    return check_distinct_from_types(item);
}

}  // namespace

Status validate(const Input& input, const Target& target) {
    if (const Struct* item = input.as_struct()) {
        return validate_struct(*item, target);
    }
    // Whatever is not a struct is taken as an enum, so as_enum() must not be null here.
    return validate_enum(*input.as_enum(), target);
}

}  // namespace brevane
