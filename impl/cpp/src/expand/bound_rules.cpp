/*
 * Collects the trait bounds that generated impls need on the types of their fields and on `Self`.
 * Each rule adds pairs of type and trait to a set owned by the caller, which
 * `augment_where_clause` later merges into the declared where clause. The field rules add nothing
 * for a type that mentions no type parameter.
 */
#include "expand/bound_rules.h"

#include "quote/quote.h"
#include "type_shape.h"

namespace brevane {

void insert_self_bounds(InferredBounds& bounds, const Generics& generics) {
    if (!generics.has_type_params()) {
        return;
    }
    TokenStream self_type = quote("Self"_template);
    bounds.insert(self_type, Trait::Debug);
    bounds.insert(self_type, Trait::Display);
}

void insert_transparent_source_bound(InferredBounds& bounds, const Field& only, const Target& target) {
    if (only.mentions_type_param) {
        // The bound goes on the whole field type, even an `Option`, unlike the source field rule
        // below.
        bounds.insert(only.ty->tokens, error_trait_path(target));
    }
}

void insert_source_field_bound(InferredBounds& bounds, const Field& source, const Target& target) {
    if (source.mentions_type_param) {
        bounds.insert(unoptional_type(*source.ty), error_source_bound(target));
    }
}

void insert_checked_backtrace_bound(InferredBounds& bounds, const Field& backtrace) {
    if (backtrace.mentions_type_param) {
        bounds.insert(unoptional_type(*backtrace.ty), quote("brevane::__private::BacktraceField"_template));
    }
}

void insert_display_bounds(InferredBounds& bounds, const Vec<Field>& fields, const TraitUses& trait_uses) {
    // By position, then in the order of `Trait`.
    for (std::size_t position = 0; position < trait_uses.positions(); ++position) {
        // Positions are zero-based indexes into `fields`, so position 2 with two fields throws.
        if (position >= fields.size()) {
            throw InternalError("a trait use names a field position beyond the fields");
        }
        const Field& field = fields[position];
        if (!field.mentions_type_param) {
            continue;
        }
        for (unsigned trait = 0; trait < trait_count; ++trait) {
            if (trait_uses.uses(position, static_cast<Trait>(trait))) {
                bounds.insert(field.ty->tokens, static_cast<Trait>(trait));
            }
        }
    }
}

}  // namespace brevane
