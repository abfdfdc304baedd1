#include "generics/params_in_scope.h"

namespace brevane {

namespace {

// Looks into path types only, and there only into angle-bracketed type
// arguments; never stops early.
void crawl(const Type& written, const TextIndex& names, bool& found) {
    // A `$t:ty` fragment is looked into: `T` passed through a macro is still
    // a type parameter.
    const Type& type = ungroup(written);
    if (type.kind != Type::Kind::Path) {
        return;
    }
    if (type.qself.type == nullptr) {
        if (const TokenTree* ident = type.path.single_ident()) {
            if (names.contains(ident->text)) {
                found = true;
            }
        }
    }
    for (const PathSegment& segment : type.path.segments) {
        if (segment.arguments.kind != PathArguments::Kind::AngleBracketed) {
            continue;
        }
        for (const GenericArgument& arg : segment.arguments.args) {
            if (arg.kind == GenericArgument::Kind::Type) {
                crawl(*arg.type, names, found);
            }
        }
    }
}

}  // namespace

ParamsInScope::ParamsInScope(const Generics& generics) {
    for (const GenericParam& param : generics.params) {
        if (param.kind == GenericParam::Kind::Type) {
            param_names_.insert(param.ident.text, param_names_.size());
        }
    }
}

bool ParamsInScope::intersects(const Type& type) const {
    bool found = false;
    crawl(type, param_names_, found);
    return found;
}

}  // namespace brevane
