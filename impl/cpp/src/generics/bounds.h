// Generic bound inference. `InferredBounds` accumulates (type, bound)
// requirements while one implementation is generated and turns them into that
// implementation's where clause (expand/bound_rules.h says which requirement
// each use of a field brings).
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "attr.h"
#include "parse/generic_params.h"
#include "tokens/text_index.h"
#include "tokens/token.h"

namespace brevane {

class InferredBounds {
 public:
    InferredBounds() = default;

    // Records that `type` must satisfy `bound`; a repeated bound is dropped,
    // and types are keyed by their text (spans ignored).
    void insert(TokenRange type, TokenRange bound);
    void insert(TokenRange type, Trait bound);

    // The declaration's where clause extended by one predicate per recorded
    // type, in first-insertion order; nothing when there are no predicates.
    TokenStream augment_where_clause(const Generics& generics) const;

 private:
    // One per constrained type, in first-insertion order.
    struct Entry {
        TokenStream type;
        TokenList bounds;
    };
    // `bound` with its text already made.
    void insert(TokenRange type, TokenRange bound, std::string_view bound_text);

    std::vector<Entry> entries_;
    TextIndex entry_by_type_;
    // Every bound recorded, by its type's text and its own.
    TextIndex bounds_by_text_;
};

}  // namespace brevane
