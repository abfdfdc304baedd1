// Generic bound inference. `InferredBounds` accumulates (type, bound)
// requirements while one implementation is generated and turns them into that
// implementation's where clause. The rules below say which requirement each
// use of a field brings: only field types that mention a type parameter, and
// only traits the generated code really uses on them, are constrained. Reads
// the model; generation calls these rules in the order its code uses fields.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "ast.h"
#include "attr.h"
#include "parse/generic_params.h"
#include "target.h"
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
    // One per constrained type, in first-insertion order. A type has few
    // bounds: they are told apart by their text in a list.
    struct Entry {
        TokenStream type;
        std::vector<std::string> bound_texts;
        TokenList bounds;
    };
    // `bound` with its text already made.
    void insert(TokenRange type, TokenRange bound, std::string bound_text);

    std::vector<Entry> entries_;
    TextIndex entry_by_type_;
};

// `Self: ::core::fmt::Debug + ::core::fmt::Display` when the declaration has
// a type parameter: the error impl's supertraits.
void insert_self_bounds(InferredBounds& bounds, const Generics& generics);
// `source()` of a transparent item calls the only field's own `source()`.
void insert_transparent_source_bound(InferredBounds& bounds, const Field& only, const Target& target);
// `source()` returns the source field (or what its `Option` holds) as a
// `dyn Error + 'static`.
void insert_source_field_bound(InferredBounds& bounds, const Field& source, const Target& target);
// Adds (field type, trait) for every (position, trait) pair whose field
// mentions a type parameter.
void insert_display_bounds(InferredBounds& bounds, const std::vector<Field>& fields,
                           const TraitUses& trait_uses);

}  // namespace brevane
