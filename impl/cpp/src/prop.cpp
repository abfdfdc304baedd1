/*
 * Answers role questions by scanning fields in declaration order and returning the first match, or
 * null when nothing fits. The source and backtrace lookups make two passes, explicit attributes
 * first and then a fallback on name or type, and the other field queries combine their results.
 * The enum-wide queries ask the same questions variant by variant. Returned pointers refer to
 * elements of the vector passed in, so they last only as long as those elements stay in place.
 */
#include "prop.h"

#include "parse/attribute.h"
#include "type_shape.h"

namespace brevane {

namespace {

// The span of the identifier that forms a helper attribute's path; `get`
// records only attributes whose path is that single identifier.
Span attribute_word_span(const Attribute& attr) {
    if (!attr.single_ident) {
        throw InternalError("helper attribute recorded without a single-identifier path");
    }
    return attr.single_ident->span;
}

}  // namespace

const Field* from_field(const Vec<Field>& fields) {
    for (const Field& field : fields) {
        if (field.attrs.from != nullptr) {
            return &field;
        }
    }
    return nullptr;
}

const Field* source_field(const Vec<Field>& fields) {
    for (const Field& field : fields) {
        if (field.attrs.from != nullptr || field.attrs.source != nullptr) {
            return &field;
        }
    }
    // Runs only after every field's attributes were checked: for `source: A, #[from] cause: B` the
    // result is `cause`, which a single merged loop would miss.
    for (const Field& field : fields) {
        // `is_named()` must come first, because `ident` is read only for a named member.
        if (field.member.is_named() && field.member.ident->text == "source") {
            return &field;
        }
    }
    return nullptr;
}

const Field* backtrace_field(const Vec<Field>& fields) {
    for (const Field& field : fields) {
        if (field.attrs.backtrace != nullptr) {
            return &field;
        }
    }
    for (const Field& field : fields) {
        if (type_is_backtrace(*field.ty)) {
            return &field;
        }
    }
    return nullptr;
}

const Field* distinct_backtrace_field(const Field* backtrace, const Field* from) {
    if (backtrace == nullptr || (from != nullptr && from->member == backtrace->member)) {
        return nullptr;
    }
    return backtrace;
}

const Field* distinct_backtrace_field(const Vec<Field>& fields) {
    return distinct_backtrace_field(backtrace_field(fields), from_field(fields));
}

const Field* checked_backtrace_field(const Vec<Field>& fields) {
    const Field* backtrace = backtrace_field(fields);
    if (backtrace == nullptr || type_is_spelled_backtrace(*backtrace->ty)) {
        return nullptr;
    }
    const Field* source = source_field(fields);
    // Without a source the backtrace field is returned; the comparison is by member, not by
    // address.
    return source != nullptr && source->member == backtrace->member ? nullptr : backtrace;
}

bool is_location_field(const Field& field) {
    return field.attrs.from == nullptr && field.attrs.source == nullptr && field.attrs.backtrace == nullptr &&
           type_is_location(*field.ty);
}

Span source_span(const Field& field) {
    // A field carrying both attributes is located at its `source` word.
    if (field.attrs.source != nullptr) {
        return attribute_word_span(*field.attrs.source);
    }
    if (field.attrs.from != nullptr) {
        return attribute_word_span(*field.attrs.from);
    }
    return member_span(field.member);
}

bool has_source(const Enum& item) {
    for (const Variant& variant : item.variants) {
        if (source_field(variant.fields) != nullptr || variant.attrs.transparent) {
            return true;
        }
    }
    return false;
}

bool has_display(const Enum& item) {
    if (item.attrs.display || item.attrs.transparent) {
        return true;
    }
    // Stays true for an enum without variants, which therefore has a display. One transparent and
    // one plain variant, with no display attribute anywhere, give false.
    bool all_transparent = true;
    for (const Variant& variant : item.variants) {
        if (variant.attrs.display) {
            return true;
        }
        all_transparent = all_transparent && static_cast<bool>(variant.attrs.transparent);
    }
    return all_transparent;
}

bool has_backtrace(const Enum& item) {
    for (const Variant& variant : item.variants) {
        if (backtrace_field(variant.fields) != nullptr) {
            return true;
        }
    }
    return false;
}

}  // namespace brevane
