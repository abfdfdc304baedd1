/*
 * Answers questions about a written type by matching names in its syntax, with no name resolution.
 * The path checks go through last_path_segment, which strips invisible groups first, and the
 * Option check feeds the unwrapping and the spelled-backtrace test. Location also needs a look at
 * the raw tokens.
 */
#include "type_shape.h"

namespace brevane {

namespace {

// Only the last segment counts, so `Option<T>` and `std::option::Option<T>` read alike. The result
// points into `written` and must not outlive it.
const PathSegment* last_path_segment(const Type& written) {
    const Type& type = ungroup(written);
    if (type.kind != Type::Kind::Path || type.path.segments.empty()) {
        return nullptr;
    }
    return &type.path.segments.back();
}

}  // namespace

const Type* type_parameter_of_option(const Type& type) {
    const PathSegment* last = last_path_segment(type);
    if (last == nullptr || last->ident.text != "Option" ||
        last->arguments.kind != PathArguments::Kind::AngleBracketed || last->arguments.args.size() != 1) {
        return nullptr;
    }
    const GenericArgument& arg = last->arguments.args.front();
    // A sole argument that is not a type, as in `Option<'a>`, gives null as well.
    return arg.kind == GenericArgument::Kind::Type ? arg.type : nullptr;
}

bool type_is_option(const Type& type) {
    return type_parameter_of_option(type) != nullptr;
}

TokenRange unoptional_type(const Type& type) {
    const Type* inner = type_parameter_of_option(type);
    return inner != nullptr ? inner->tokens : type.tokens;
}

bool type_is_backtrace(const Type& type) {
    const PathSegment* last = last_path_segment(type);
    return last != nullptr && last->ident.is_ident("Backtrace") &&
           last->arguments.kind == PathArguments::Kind::None;
}

// Unwraps one Option at most: for `Option<Option<Backtrace>>` the inner type is still an Option,
// so the answer is false.
bool type_is_spelled_backtrace(const Type& type) {
    const Type* inner = type_parameter_of_option(type);
    return type_is_backtrace(inner != nullptr ? *inner : type);
}

bool type_is_location(const Type& written) {
    const Type& type = ungroup(written);
    if (type.kind != Type::Kind::Reference || type.elem == nullptr) {
        return false;
    }
    // `&mut` cannot hold the `&'static` that `Location::caller` returns: no
    // `mut` after the `&` and a lifetime (a `'` and its name).
    const TokenTree* at = type.tokens.entries() + 1;
    const TokenTree* end = type.tokens.entries_end();
    if (at < end && at->is_punct('\'')) {
        at += 2;
    }
    // In `&'static mut Location`, `at` has moved past the `&`, the `'` and `static`, and stands on
    // `mut`.
    if (at < end && at->is_ident("mut")) {
        return false;
    }
    const PathSegment* last = last_path_segment(*type.elem);
    return last != nullptr && last->ident.is_ident("Location");
}

}  // namespace brevane
