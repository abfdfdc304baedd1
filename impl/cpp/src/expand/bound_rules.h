// Which bound each use of a field brings to the implementation that uses it:
// only field types that mention a type parameter, and only traits the
// generated code really uses on them, are constrained. Generation calls these
// rules in the order its code uses fields.
#pragma once

#include "ast.h"
#include "attr.h"
#include "generics/bounds.h"
#include "parse/generic_params.h"
#include "target.h"
#include "tokens/vec.h"

namespace brevane {

// `Self: ::core::fmt::Debug + ::core::fmt::Display` when the declaration has
// a type parameter: the error impl's supertraits.
void insert_self_bounds(InferredBounds& bounds, const Generics& generics);
// `source()` of a transparent item calls the only field's own `source()`.
void insert_transparent_source_bound(InferredBounds& bounds, const Field& only, const Target& target);
// `source()` returns the source field (or what its `Option` holds) as a
// `dyn Error + 'static`.
void insert_source_field_bound(InferredBounds& bounds, const Field& source, const Target& target);
// A checked backtrace field (prop.h) of a generic type, or what its `Option`
// holds, needs `brevane::__private::BacktraceField`.
void insert_checked_backtrace_bound(InferredBounds& bounds, const Field& backtrace);
// Adds (field type, trait) for every (position, trait) pair whose field
// mentions a type parameter.
void insert_display_bounds(InferredBounds& bounds, const Vec<Field>& fields, const TraitUses& trait_uses);

}  // namespace brevane
