// Generic bound inference. `ParamsInScope` knows the type parameters of the
// declaration and tells whether a field type mentions one; `InferredBounds`
// accumulates (type, bound) requirements while one implementation is generated
// and turns them into that implementation's where clause. Only field types
// that mention a type parameter, and only traits the generated code really
// uses on them, are constrained.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "attr.h"
#include "syntax/generic_params.h"
#include "syntax/token.h"
#include "syntax/ty.h"

namespace brevane {

class ParamsInScope {
 public:
    explicit ParamsInScope(const Generics& generics);

    // Whether `type` mentions a parameter: a path that is exactly a parameter
    // name, or such a path among the angle-bracketed type arguments of any
    // segment. References, tuples, slices, qualified-self types and the like
    // are not looked into.
    bool intersects(const Type& type) const;

 private:
    std::set<std::string> param_names_;
};

class InferredBounds {
 public:
    InferredBounds() = default;

    // Records that `type` must satisfy `bound`; a repeated bound is dropped,
    // and types are keyed by their text (spans ignored).
    void insert(const TokenStream& type, const TokenStream& bound);
    void insert(const TokenStream& type, Trait bound) { insert(type, trait_tokens(bound)); }

    // The declaration's where clause extended by one predicate per recorded
    // type, in first-insertion order; nothing when there are no predicates.
    TokenStream augment_where_clause(const Generics& generics) const;

 private:
    struct Entry {
        std::set<std::string> bound_texts;
        TokenStream bounds;
    };
    std::vector<TokenStream> type_order_;
    std::map<std::string, Entry> bounds_by_type_;
};

}  // namespace brevane
