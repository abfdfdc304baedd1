/*
 * Finds out which field types depend on a type parameter and builds the where clause that
 * constrains them. ParamsInScope collects the parameter names once, and `intersects` looks for
 * them in a type. InferredBounds works in two phases: `insert` gathers bounds per type, then
 * `augment_where_clause` appends one predicate per type to a copy of the declaration's own clause.
 * The text of the type is the key in both phases.
 */
#include "generics.h"

#include "syntax/cursor.h"
#include "syntax/result.h"

namespace brevane {

namespace {

// Looks into path types only, and there only into angle-bracketed type
// arguments; never stops early.
void crawl(const Type& written, const std::set<std::string>& names, bool& found) {
    // A `$t:ty` fragment is looked into: `T` passed through a macro is still
    // a type parameter.
    const Type& type = ungroup(written);
    if (type.kind != Type::Kind::Path) {
        return;
    }
    // A qualified path such as `<T as Iterator>::Item` is not itself a parameter name, so it skips
    // this test; the type arguments of its segments are still walked below.
    if (!type.qself) {
        if (const TokenTree* ident = type.path.single_ident()) {
            if (names.count(ident->text) != 0) {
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
            param_names_.insert(param.ident.text);
        }
    }
}

bool ParamsInScope::intersects(const Type& type) const {
    bool found = false;
    crawl(type, param_names_, found);
    return found;
}

void InferredBounds::insert(const TokenStream& type, const TokenStream& bound) {
    std::string key = to_string(type);
    auto it = bounds_by_type_.find(key);
    if (it == bounds_by_type_.end()) {
        type_order_.push_back(type);
        it = bounds_by_type_.emplace(std::move(key), Entry{}).first;
    }
    Entry& entry = it->second;
    // The set refuses a text it already holds, so a second `Debug` for `T` adds neither a bound
    // nor a `+`.
    if (!entry.bound_texts.insert(to_string(bound)).second) {
        return;
    }
    if (!entry.bounds.empty()) {
        entry.bounds.push_back(TokenTree::make_punct('+', Spacing::Alone, call_site_span));
    }
    append(entry.bounds, bound);
}

TokenStream InferredBounds::augment_where_clause(const Generics& generics) const {
    WhereClause clause;
    if (generics.where_clause) {
        clause = *generics.where_clause;
    } else {
        clause.where_token = TokenTree::make_ident("where", call_site_span);
    }
    // The map sorts its keys, so this list supplies the order of first insertion. Both are filled
    // together, hence `at` finds each type.
    for (const TokenStream& type : type_order_) {
        const Entry& entry = bounds_by_type_.at(to_string(type));
        WherePredicate predicate;
        predicate.tokens = type;
        predicate.tokens.push_back(TokenTree::make_punct(':', Spacing::Alone, call_site_span));
        append(predicate.tokens, entry.bounds);
        Parser check(predicate.tokens);
        if (!parse_where_predicate(check).ok() || !check.expect_end().ok()) {
            throw InternalError("inferred bound does not parse as a where predicate: " +
                                to_string(predicate.tokens));
        }
        // A written clause such as `where T: Clone` may end without a comma; the next predicate
        // would then run into it.
        if (!clause.predicates.empty() && !clause.predicates.back().comma) {
            clause.predicates.back().comma = TokenTree::make_punct(',', Spacing::Alone, call_site_span);
        }
        clause.predicates.push_back(std::move(predicate));
    }
    return clause.to_tokens();
}

}  // namespace brevane
