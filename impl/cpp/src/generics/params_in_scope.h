// The type parameters in scope of a declaration. Model building asks it
// whether a field type mentions one; only such fields get inferred bounds
// (bounds.h). Depends on the syntax only.
#pragma once

#include "parse/generic_params.h"
#include "parse/ty.h"
#include "tokens/text_index.h"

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
    // Names to their position; the position is not used.
    TextIndex param_names_;
};

}  // namespace brevane
