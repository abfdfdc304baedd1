/*
 * Parses a generic parameter list and a where clause, keeping the tokens of each part and no
 * syntax tree of the types inside. The helpers follow one pattern: fork the parser, consume and
 * check a piece, then take the tokens since the fork as that piece's range. `parse_generics` fills
 * the parameters; `parse_where_clause` runs separately, since a tuple struct writes its clause
 * after the fields. The printing methods then rebuild token streams by choosing among the stored
 * ranges, which is why each part of a parameter has a range of its own.
 */
#include "parse/generic_params.h"

#include <utility>

#include "parse/ty.h"

namespace brevane {

namespace {

// Consumes `#[...]` repeatedly and records the whole run as one range, which is empty when there
// are no attributes. A `#` not followed by a bracket group is an error, so `#![...]` is refused
// here.
Status parse_outer_attribute_tokens(Parser& input, TokenRange& out) {
    Parser start = input.fork();
    while (input.peek_punct('#')) {
        BREVANE_TRY(input.skip_punct('#'));
        BREVANE_TRY(input.parse_group(Delimiter::Bracket));
    }
    out = input.tokens_since(start);
    return success();
}

// Accepts an empty list and a trailing `+`, as Rust does: after `'b +` the loop simply tests for
// another lifetime and ends.
Status parse_lifetime_bounds(Parser& input) {
    while (input.peek_lifetime()) {
        BREVANE_TRY(input.parse_lifetime());
        if (!input.peek_punct('+')) {
            break;
        }
        BREVANE_TRY(input.parse_punct('+'));
    }
    return success();
}

// The default of a const parameter: a literal, `-` literal, a block or a path.
Status parse_const_default(Parser& input) {
    if (input.eat_punct('-')) {
        BREVANE_TRY(input.parse_literal());
        return success();
    }
    // A group without visible delimiters is how a macro fragment arrives, so a default passed
    // through a macro is taken whole as one tree.
    if (input.peek_literal() || input.peek_group(Delimiter::Brace) || input.peek_none_group()) {
        BREVANE_TRY(input.parse_token_tree());
        return success();
    }
    BREVANE_TRY(parse_path(input, PathStyle::Expr));
    return success();
}

// `'a` or `'a: 'b + 'c`.
Status parse_lifetime_param(Parser& input, GenericParam& param) {
    param.kind = GenericParam::Kind::Lifetime;
    Parser name_start = input.fork();
    BREVANE_TRY_ASSIGN(ident, input.parse_lifetime());
    param.ident = ident;
    param.name = input.tokens_since(name_start);
    // Without a colon the range keeps its empty default, which the printing methods append as
    // nothing.
    if (input.peek_punct(':')) {
        Parser start = input.fork();
        BREVANE_TRY(input.parse_punct(':'));
        BREVANE_TRY(parse_lifetime_bounds(input));
        param.colon_and_bounds = input.tokens_since(start);
    }
    return success();
}

// `const N: usize` with an optional `= default`.
Status parse_const_param(Parser& input, GenericParam& param) {
    param.kind = GenericParam::Kind::Const;
    Parser keyword_start = input.fork();
    // The caller has already seen `const` here, so the word is skipped without being checked
    // again.
    BREVANE_TRY(input.skip_ident());
    param.const_keyword = input.tokens_since(keyword_start);
    Parser name_start = input.fork();
    BREVANE_TRY_ASSIGN(ident, input.parse_plain_ident());
    param.ident = ident;
    param.name = input.tokens_since(name_start);
    Parser start = input.fork();
    BREVANE_TRY(input.parse_punct(':'));
    BREVANE_TRY(check_type(input));
    // The range starts at the colon, so for `const N: usize = 3` it holds `: usize`, and `= 3`
    // goes to `eq_and_default`. Keeping the two apart lets `impl_generics` drop the default.
    param.colon_and_bounds = input.tokens_since(start);
    if (input.peek_punct('=')) {
        Parser default_start = input.fork();
        BREVANE_TRY(input.parse_punct('='));
        BREVANE_TRY(parse_const_default(input));
        param.eq_and_default = input.tokens_since(default_start);
    }
    return success();
}

// `T`, `T: Bounds`, `T = Default`, `T: Bounds = Default`.
Status parse_type_param(Parser& input, GenericParam& param) {
    param.kind = GenericParam::Kind::Type;
    Parser name_start = input.fork();
    BREVANE_TRY_ASSIGN(ident, input.parse_plain_ident());
    param.ident = ident;
    param.name = input.tokens_since(name_start);
    // A lone `:` opens bounds; the first half of a `::` must not be taken for one.
    if (input.peek_punct(':') && !input.peek_punct_seq("::")) {
        Parser start = input.fork();
        BREVANE_TRY(input.parse_punct(':'));
        BREVANE_TRY(parse_bounds(input));
        param.colon_and_bounds = input.tokens_since(start);
    }
    if (input.peek_punct('=')) {
        Parser start = input.fork();
        BREVANE_TRY(input.parse_punct('='));
        BREVANE_TRY(check_type(input));
        param.eq_and_default = input.tokens_since(start);
    }
    return success();
}

// Fills a slot the caller has already added to its list. Attributes come first because they may
// precede a parameter of each kind; what follows them picks the kind, with a type parameter as the
// fallback whose identifier check reports bad input.
Status parse_generic_param(Parser& input, GenericParam& param) {
    BREVANE_TRY(parse_outer_attribute_tokens(input, param.attrs));
    if (input.peek_lifetime()) {
        BREVANE_TRY(parse_lifetime_param(input, param));
    } else if (input.peek_ident("const")) {
        BREVANE_TRY(parse_const_param(input, param));
    } else {
        BREVANE_TRY(parse_type_param(input, param));
    }
    return success();
}

// A where clause ends at a body, at `;` or at the end of input. This is tested before each
// predicate, so a trailing comma and a bare `where` are both accepted.
bool peek_where_end(const Parser& input) {
    return input.is_empty() || input.peek_group(Delimiter::Brace) || input.peek_punct(';');
}

void push_all(TokenStream& out, TokenRange tokens) {
    out.append(tokens);
}

}  // namespace

bool Generics::has_type_params() const {
    for (const GenericParam& param : params) {
        if (param.kind == GenericParam::Kind::Type) {
            return true;
        }
    }
    return false;
}

// For `<T: Clone = u8, const N: usize = 3>` this gives `<T: Clone, const N: usize>`. Dereferencing
// `lt` and `gt` relies on `parse_generics` setting both before it stores any parameters, so code
// that fills `params` by other means must set them too.
TokenStream Generics::impl_generics() const {
    TokenStream out;
    if (params.empty()) {
        return out;
    }
    out.push_back(*lt);
    for (const GenericParam& param : params) {
        push_all(out, param.attrs);
        push_all(out, param.const_keyword);
        push_all(out, param.name);
        push_all(out, param.colon_and_bounds);
        if (param.comma) {
            out.push_back(*param.comma);
        }
    }
    out.push_back(*gt);
    return out;
}

// For `<'a, T: Clone, const N: usize>` this gives `<'a, T, N>`: attributes, the `const` keyword
// and bounds are left out, as they are not allowed in an argument list.
TokenStream Generics::type_generics() const {
    TokenStream out;
    if (params.empty()) {
        return out;
    }
    out.push_back(*lt);
    for (const GenericParam& param : params) {
        push_all(out, param.name);
        if (param.comma) {
            out.push_back(*param.comma);
        }
    }
    out.push_back(*gt);
    return out;
}

TokenStream WhereClause::to_tokens() const {
    TokenStream out;
    if (predicates.empty()) {
        return out;
    }
    out.push_back(where_token);
    for (const WherePredicate& predicate : predicates) {
        push_all(out, predicate.tokens);
        if (predicate.comma) {
            out.push_back(*predicate.comma);
        }
    }
    return out;
}

TokenStream Generics::where_clause_tokens() const {
    return where_clause ? where_clause.to_tokens() : TokenStream{};
}

Result<Generics> parse_generics(Parser& input) {
    Generics generics;
    if (!input.peek_punct('<')) {
        return generics;
    }
    BREVANE_TRY_ASSIGN(lt, input.parse_punct('<'));
    generics.lt = lt;
    ListBuilder<GenericParam, 4> params;
    // `<>` leaves the list empty but sets both brackets. A trailing comma is stored on the last
    // parameter and the loop then stops at `>`, so printing reproduces it.
    while (!input.peek_punct('>')) {
        BREVANE_TRY(parse_generic_param(input, params.emplace_back()));
        if (!input.peek_punct(',')) {
            break;
        }
        BREVANE_TRY_ASSIGN(comma, input.parse_punct(','));
        params.back().comma = comma;
    }
    BREVANE_TRY_ASSIGN(gt, input.parse_punct('>'));
    generics.gt = gt;
    generics.params = params.finish();
    return generics;
}

// Validates one predicate and returns its tokens without the comma that follows. The lifetime form
// is tested first because its right side takes lifetimes only, while the type form takes full
// bounds.
Result<TokenRange> parse_where_predicate(Parser& input) {
    Parser start = input.fork();
    if (input.peek_lifetime()) {
        BREVANE_TRY(input.parse_lifetime());
        BREVANE_TRY(input.parse_punct(':'));
        BREVANE_TRY(parse_lifetime_bounds(input));
        return input.tokens_since(start);
    }
    if (input.peek_ident("for")) {
        BREVANE_TRY(parse_bound_lifetimes(input));
    }
    BREVANE_TRY(check_type(input));
    BREVANE_TRY(input.parse_punct(':'));
    BREVANE_TRY(parse_bounds(input));
    return input.tokens_since(start);
}

Status parse_where_clause(Parser& input, Generics& generics) {
    if (!input.peek_ident("where")) {
        return success();
    }
    // Built in a local and assigned at the end, so a failed parse leaves `generics.where_clause`
    // unwritten.
    WhereClause clause;
    BREVANE_TRY_ASSIGN(where_token, input.parse_ident());
    clause.where_token = where_token;
    clause.written = true;
    ListBuilder<WherePredicate, 4> predicates;
    while (!peek_where_end(input)) {
        BREVANE_TRY_ASSIGN(tokens, parse_where_predicate(input));
        WherePredicate& predicate = predicates.emplace_back();
        predicate.tokens = tokens;
        // Remembered before the comma is consumed, because the parser has moved past it by the
        // time the loop decides whether to go on.
        bool more = input.peek_punct(',');
        if (more) {
            BREVANE_TRY_ASSIGN(comma, input.parse_punct(','));
            predicates.back().comma = comma;
        }
        if (!more) {
            break;
        }
    }
    clause.predicates = predicates.finish();
    generics.where_clause = clause;
    return success();
}

}  // namespace brevane
