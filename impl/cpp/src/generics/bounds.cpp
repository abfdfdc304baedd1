#include "generics/bounds.h"

#include "syntax/cursor.h"
#include "syntax/quote.h"
#include "syntax/result.h"
#include "type_shape.h"

namespace brevane {

void InferredBounds::insert(const TokenStream& type, const TokenStream& bound) {
    std::string key = to_string(type);
    auto it = bounds_by_type_.find(key);
    if (it == bounds_by_type_.end()) {
        type_order_.push_back(type);
        it = bounds_by_type_.emplace(std::move(key), Entry{}).first;
    }
    Entry& entry = it->second;
    if (!entry.bound_texts.insert(to_string(bound)).second) {
        return;
    }
    entry.bounds.push_back(bound);
}

TokenStream InferredBounds::augment_where_clause(const Generics& generics) const {
    WhereClause clause;
    if (generics.where_clause) {
        clause = *generics.where_clause;
    } else {
        clause.where_token = TokenTree::make_ident("where", call_site_span);
    }
    for (const TokenStream& type : type_order_) {
        const Entry& entry = bounds_by_type_.at(to_string(type));
        WherePredicate predicate;
        predicate.tokens = quote("#type: #(#bounds)+*", {{"type", type}, {"bounds", entry.bounds}});
        Parser check(predicate.tokens);
        if (!parse_where_predicate(check).ok() || !check.expect_end().ok()) {
            throw InternalError("inferred bound does not parse as a where predicate: " +
                                to_string(predicate.tokens));
        }
        if (!clause.predicates.empty() && !clause.predicates.back().comma) {
            clause.predicates.back().comma = TokenTree::make_punct(',', Spacing::Alone, call_site_span);
        }
        clause.predicates.push_back(std::move(predicate));
    }
    return clause.to_tokens();
}

void insert_self_bounds(InferredBounds& bounds, const Generics& generics) {
    if (!generics.has_type_params()) {
        return;
    }
    TokenStream self_type = quote("Self");
    bounds.insert(self_type, Trait::Debug);
    bounds.insert(self_type, Trait::Display);
}

void insert_transparent_source_bound(InferredBounds& bounds, const Field& only) {
    if (only.mentions_type_param) {
        bounds.insert(only.ty->tokens.stream(), quote("std::error::Error"));
    }
}

void insert_source_field_bound(InferredBounds& bounds, const Field& source) {
    if (source.mentions_type_param) {
        bounds.insert(unoptional_type(*source.ty), quote("std::error::Error + 'static"));
    }
}

void insert_display_bounds(InferredBounds& bounds, const std::vector<Field>& fields,
                           const std::set<std::pair<std::size_t, Trait>>& trait_uses) {
    for (const auto& [position, trait] : trait_uses) {
        const Field& field = fields.at(position);
        if (field.mentions_type_param) {
            bounds.insert(field.ty->tokens.stream(), trait);
        }
    }
}

}  // namespace brevane
