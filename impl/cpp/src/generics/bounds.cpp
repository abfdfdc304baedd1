#include "generics/bounds.h"

#include "parse/cursor.h"
#include "quote/quote.h"
#include "tokens/result.h"
#include "tokens/token_pool.h"

namespace brevane {

namespace {

// A formatting trait's bound and its text, made once per trait: every
// displayed field of a generic type asks for one.
struct TraitBound {
    TokenStream tokens;
    TextBuffer text;
};

// Counts the values from 0 up to `UpperExp`. A trait with a higher value has no slot:
// `trait_bound` answers null and its tokens are made on each call.
constexpr std::size_t known_traits = static_cast<std::size_t>(Trait::UpperExp) + 1;

// Made once per process, by whichever call first asks: the tokens' text goes
// to a pool of their own, not to that call's pool.
struct KnownBounds {
    TokenPool pool;
    TraitBound bounds[known_traits];

    KnownBounds() {
        TokenPool::Scope scope(pool);
        for (std::size_t i = 0; i < known_traits; ++i) {
            bounds[i].tokens = trait_tokens(static_cast<Trait>(i));
            bounds[i].text = to_string(bounds[i].tokens);
        }
    }
};

const TraitBound* trait_bound(Trait trait) {
    static const KnownBounds known;
    auto index = static_cast<std::size_t>(trait);
    return index < known_traits ? &known.bounds[index] : nullptr;
}

constexpr std::size_t no_bound = static_cast<std::size_t>(-1);

}  // namespace

void InferredBounds::insert(TokenRange type, Trait bound) {
    if (const TraitBound* known = trait_bound(bound)) {
        insert(type, known->tokens, known->text);
        return;
    }
    insert(type, trait_tokens(bound));
}

void InferredBounds::insert(TokenRange type, TokenRange bound) {
    insert(type, bound, to_string(bound));
}

void InferredBounds::insert(TokenRange type, TokenRange bound, TextView text) {
    TextBuffer key = to_string(type);
    std::size_t at = types_.size();
    if (type_by_text_.insert(key, at)) {
        types_.push_back(type);
        first_bound_.push_back(no_bound);
        last_bound_.push_back(no_bound);
    } else {
        at = type_by_text_.find(key);
    }
    // No token's text holds a NUL, so the two texts cannot run together.
    key += '\0';
    key += text;
    const std::size_t added = bounds_.size();
    if (!bound_by_text_.insert(key, added)) {
        return;
    }
    bounds_.push_back(bound);
    next_bound_.push_back(no_bound);
    if (last_bound_[at] == no_bound) {
        first_bound_[at] = added;
    } else {
        next_bound_[last_bound_[at]] = added;
    }
    last_bound_[at] = added;
}

TokenStream InferredBounds::augment_where_clause(const Generics& generics) const {
    const WhereClause* written = generics.where_clause ? &generics.where_clause : nullptr;
    TokenStream out;
    // Whether the last predicate written still wants a comma after it.
    bool comma_owed = false;
    if (written != nullptr && !written->predicates.empty()) {
        out = written->to_tokens();
        comma_owed = !written->predicates.back().comma;
    } else if (types_.empty()) {
        return out;
    } else {
        out.push_back(written != nullptr ? written->where_token
                                         : TokenTree::make_ident("where", call_site_span));
    }
    for (std::size_t type = 0; type < types_.size(); ++type) {
        TokenList bounds;
        for (std::size_t i = first_bound_[type]; i != no_bound; i = next_bound_[i]) {
            bounds.push_back(bounds_[i]);
        }
        TokenStream predicate =
            quote("#type: #(#bounds)+*"_template, {{"type", types_[type]}, {"bounds", bounds}});
        Parser check(predicate);
        if (!parse_where_predicate(check).ok() || !check.expect_end().ok()) {
            throw InternalError(
                concat({"inferred bound does not parse as a where predicate: ", to_string(predicate)}));
        }
        if (comma_owed) {
            out.push_back(TokenTree::make_punct(',', Spacing::Alone, call_site_span));
        }
        out.append(predicate);
        comma_owed = true;
    }
    return out;
}

}  // namespace brevane
