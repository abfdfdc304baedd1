// Generic parameter lists and where clauses of a declaration, and the split
// that an `impl` needs: impl generics (parameters with their bounds, defaults
// dropped), type generics (parameter names only) and the where clause, each
// printed with the declaration's own tokens and spans.
#pragma once

#include "parse/cursor.h"
#include "parse/nodes.h"
#include "tokens/result.h"
#include "tokens/token.h"

namespace brevane {

struct GenericParam {
    enum class Kind { Lifetime, Type, Const };
    Kind kind = Kind::Type;
    // Outer attributes, as written.
    TokenRange attrs;
    // `const` of a const parameter.
    TokenRange const_keyword;
    // `'a`, `T` or `N`.
    TokenRange name;
    // The identifier: `a` of `'a`, `T`, `N`.
    TokenTree ident{};
    // `: bounds` (or `: Type` of a const parameter), as written, or empty.
    TokenRange colon_and_bounds;
    // `= default`, as written, or empty.
    TokenRange eq_and_default;
    OptionalToken comma;
};

struct WherePredicate {
    TokenRange tokens;
    OptionalToken comma;
};

// Absent unless the declaration writes `where`.
struct WhereClause {
    TokenTree where_token{};
    NodeList<WherePredicate> predicates;
    bool written = false;

    explicit operator bool() const { return written; }

    // `where` and the predicates as written; nothing when there are none.
    TokenStream to_tokens() const;
};

struct Generics {
    OptionalToken lt;
    OptionalToken gt;
    NodeList<GenericParam> params;
    WhereClause where_clause;

    bool has_type_params() const;
    TokenStream impl_generics() const;
    TokenStream type_generics() const;
    // The declaration's own where clause; nothing when it has no predicates.
    TokenStream where_clause_tokens() const;
};

// `<...>` if the input starts with `<`; empty generics otherwise.
Result<Generics> parse_generics(Parser& input);
// `where ...` if the input starts with `where`; stops before `{`, `;` or the end.
Status parse_where_clause(Parser& input, Generics& generics);
// One predicate: `for<'a> Type: Bounds` or `'a: 'b + 'c`.
Result<TokenRange> parse_where_predicate(Parser& input);

}  // namespace brevane
