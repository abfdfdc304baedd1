#include "prop.h"

#include "syntax/attribute.h"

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

const Field* distinct_backtrace_of(const std::vector<Field>& fields) {
    const Field* backtrace = backtrace_field(fields);
    if (backtrace == nullptr) {
        return nullptr;
    }
    return distinct_backtrace_field(backtrace, from_field(fields));
}

}  // namespace

const Field* from_field(const std::vector<Field>& fields) {
    for (const Field& field : fields) {
        if (field.attrs.from != nullptr) {
            return &field;
        }
    }
    return nullptr;
}

const Field* source_field(const std::vector<Field>& fields) {
    for (const Field& field : fields) {
        if (field.attrs.from != nullptr || field.attrs.source != nullptr) {
            return &field;
        }
    }
    for (const Field& field : fields) {
        if (field.member.is_named() && field.member.ident->text == "source") {
            return &field;
        }
    }
    return nullptr;
}

const Field* backtrace_field(const std::vector<Field>& fields) {
    for (const Field& field : fields) {
        if (field.attrs.backtrace != nullptr) {
            return &field;
        }
    }
    for (const Field& field : fields) {
        if (field.is_backtrace()) {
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

bool type_is_backtrace(const Type& written) {
    const Type& type = ungroup(written);
    if (type.kind != Type::Kind::Path || type.path.segments.empty()) {
        return false;
    }
    const PathSegment& last = type.path.segments.back();
    return last.ident.is_ident("Backtrace") && last.arguments.kind == PathArguments::Kind::None;
}

bool Field::is_backtrace() const {
    return type_is_backtrace(*ty);
}

Span Field::source_span() const {
    if (attrs.source != nullptr) {
        return attribute_word_span(*attrs.source);
    }
    if (attrs.from != nullptr) {
        return attribute_word_span(*attrs.from);
    }
    return member_span(member);
}

const Field* Struct::from_field() const {
    return brevane::from_field(fields);
}
const Field* Struct::source_field() const {
    return brevane::source_field(fields);
}
const Field* Struct::backtrace_field() const {
    return brevane::backtrace_field(fields);
}
const Field* Struct::distinct_backtrace_field() const {
    return distinct_backtrace_of(fields);
}

const Field* Variant::from_field() const {
    return brevane::from_field(fields);
}
const Field* Variant::source_field() const {
    return brevane::source_field(fields);
}
const Field* Variant::backtrace_field() const {
    return brevane::backtrace_field(fields);
}
const Field* Variant::distinct_backtrace_field() const {
    return distinct_backtrace_of(fields);
}

bool Enum::has_source() const {
    for (const Variant& variant : variants) {
        if (variant.source_field() != nullptr || variant.attrs.transparent) {
            return true;
        }
    }
    return false;
}

bool Enum::has_display() const {
    if (attrs.display || attrs.transparent) {
        return true;
    }
    bool all_transparent = true;
    for (const Variant& variant : variants) {
        if (variant.attrs.display) {
            return true;
        }
        all_transparent = all_transparent && variant.attrs.transparent.has_value();
    }
    return all_transparent;
}

bool Enum::has_backtrace() const {
    for (const Variant& variant : variants) {
        if (variant.backtrace_field() != nullptr) {
            return true;
        }
    }
    return false;
}

}  // namespace brevane
