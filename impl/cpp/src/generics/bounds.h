// Generic bound inference. `InferredBounds` accumulates (type, bound)
// requirements while one implementation is generated and turns them into that
// implementation's where clause (expand/bound_rules.h says which requirement
// each use of a field brings).
#pragma once

#include <cstddef>
#include <utility>

#include "attr.h"
#include "parse/generic_params.h"
#include "tokens/text_index.h"
#include "tokens/token.h"
#include "tokens/vec.h"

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
    // `bound` with its text already made.
    void insert(TokenRange type, TokenRange bound, TextView bound_text);

    // The constrained types in first-insertion order, each found by its text.
    TokenList types_;
    TextIndex type_by_text_;
    // Every bound in insertion order, each found by its type's text and its
    // own. A type's bounds are chained in that order: from its first bound
    // (to its last, where the next is appended) through `next_bound_`.
    TokenList bounds_;
    TextIndex bound_by_text_;
    Vec<std::size_t> first_bound_;
    Vec<std::size_t> last_bound_;
    Vec<std::size_t> next_bound_;
};

}  // namespace brevane
