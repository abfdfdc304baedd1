/*
 * Turns the token stream of a struct, enum or union into a `Declaration`. `parse_declaration`
 * stores the tokens in the result first, makes the result's pool current and only then parses, so
 * that ranges and nodes refer to storage the declaration owns. Parsing runs from the outside in:
 * attributes, visibility, keyword, name and generics, then a body parser that opens the group and
 * fills one list slot per field or variant. Expressions such as discriminants and default values
 * are delimited, not parsed.
 */
#include "parse/item.h"

#include <utility>

namespace brevane {

namespace {

// Separates `pub(crate) T` from a tuple field whose type is parenthesized, as in `pub (A, B)`. A
// single word counts only if it is `crate`, `self` or `super`, so in `pub (u8)` the group is left
// to be read as the type; a longer content must begin with `in`.
bool is_restricted_visibility(const TokenTree& group) {
    TokenRange inner = group.contents();
    if (inner.entry_count() == 1 && inner.front().is_ident()) {
        TextView word = inner.front().text;
        return word == "crate" || word == "self" || word == "super";
    }
    return !inner.empty() && inner.front().is_ident("in");
}

// `pub`, `pub(crate)`, `pub(in path)`, `crate`, or a `$vis` fragment.
Result<TokenRange> parse_visibility(Parser& input) {
    Parser start = input.fork();
    if (input.peek_none_group()) {
        TokenRange inner = input.cursor().raw()->contents();
        // An empty group is a `$vis` fragment that matched nothing and still has to be consumed. A
        // group that starts with something else, such as a `$ty` fragment, is left in place for
        // the type parser, and the visibility comes back empty.
        if (inner.empty() || inner.front().is_ident("pub")) {
            BREVANE_TRY(input.parse_none_group());
        }
        return input.tokens_since(start);
    }
    if (input.eat_ident("pub")) {
        const TokenTree* next = input.peek();
        if (next != nullptr && next->is_group(Delimiter::Parenthesis) && is_restricted_visibility(*next)) {
            BREVANE_TRY(input.skip_token_tree());
        }
    } else if (input.peek_ident("crate") && !input.peek_punct_seq_at(1, "::")) {
        BREVANE_TRY(input.skip_ident());
    }
    return input.tokens_since(start);
}

// An expression after `=` (a discriminant or a field default): everything up
// to the next `,` outside groups and outside `::<...>` generic arguments.
Result<TokenRange> parse_expression_until_comma(Parser& input) {
    Parser start = input.fork();
    // Traced on `f::<A, B>(1), next`: `::<` raises the depth to 1, the comma after `A` is passed
    // over, `>` brings it back to 0, `(1)` is skipped as one tree, and the next comma ends the
    // expression. A `<` at depth 0 is treated as a comparison and changes nothing.
    std::size_t angle_depth = 0;
    while (!input.is_empty()) {
        if (input.peek_punct(',') && angle_depth == 0) {
            break;
        }
        if (input.peek_punct_seq("::") && input.peek(2) != nullptr && input.peek(2)->is_punct('<')) {
            BREVANE_TRY(input.skip_punct_seq("::"));
            BREVANE_TRY(input.skip_punct('<'));
            ++angle_depth;
            continue;
        }
        if (angle_depth > 0 && input.peek_punct('<')) {
            ++angle_depth;
        } else if (angle_depth > 0 && input.peek_punct('>')) {
            --angle_depth;
        }
        BREVANE_TRY(input.skip_token_tree());
    }
    TokenRange tokens = input.tokens_since(start);
    if (tokens.empty()) {
        return input.error("expected expression");
    }
    return tokens;
}

// An upper bound of the fields or variants in a body, so that their vector
// is allocated once: records this large are costly to move.
std::size_t top_level_commas(TokenRange body) {
    // Commas in generic arguments count too: `A<B, C>, D` has two, so a caller reserves three
    // slots for two fields. The callers add one for a last element without a trailing comma.
    std::size_t commas = 0;
    for (const TokenTree& tree : body) {
        commas += tree.is_punct(',') ? 1 : 0;
    }
    return commas;
}

// The nodes below are parsed into their slot in the parent: each one built in
// a local and moved out through a Result cost two more moves of its vectors.
Status parse_field(Parser& input, bool named, FieldSyntax& field) {
    Parser start = input.fork();
    BREVANE_TRY_ASSIGN(attrs, parse_outer_attributes(input));
    field.attrs = attrs;
    BREVANE_TRY_ASSIGN(vis, parse_visibility(input));
    field.vis = vis;
    if (named) {
        // `unsafe` is taken as a modifier only when another identifier follows. It is not stored
        // separately, but it stays within `field.tokens`.
        if (input.peek_ident("unsafe") && input.peek(1) != nullptr && input.peek(1)->is_ident()) {
            BREVANE_TRY(input.skip_ident());
        }
        BREVANE_TRY_ASSIGN(ident, input.parse_plain_ident());
        field.ident = std::move(ident);
        BREVANE_TRY(input.skip_punct(':'));
    }
    BREVANE_TRY_ASSIGN(ty, parse_type(input));
    field.ty = std::move(ty);
    // Taken before the default value is read, so that the range ends with the type.
    field.tokens = input.tokens_since(start);
    if (input.peek_punct('=') && !input.peek_punct_seq("=>")) {
        BREVANE_TRY(input.skip_punct('='));
        BREVANE_TRY_ASSIGN(value, parse_expression_until_comma(input));
        field.default_value = std::move(value);
    }
    return success();
}

// The delimiter alone decides whether names are expected: braces mean named fields, and otherwise
// the fields are unnamed. `outer` supplies the nested parser and is not advanced, so the caller
// must already have consumed `group`.
Status parse_fields(const Parser& outer, const TokenTree& group, FieldsSyntax& fields) {
    bool named = group.delimiter == Delimiter::Brace;
    fields.kind = named ? FieldsSyntax::Kind::Named : FieldsSyntax::Kind::Unnamed;
    BREVANE_TRY_ASSIGN(input, outer.nested(group));
    ListBuilder<FieldSyntax, 1> list;
    list.reserve(top_level_commas(group.contents()) + 1);
    while (!input.is_empty()) {
        BREVANE_TRY(parse_field(input, named, list.emplace_back()));
        if (input.is_empty()) {
            break;
        }
        // Reached only when something follows the field, which must then be a comma. If that was a
        // trailing comma, the loop condition ends the list.
        BREVANE_TRY(input.skip_punct(','));
    }
    fields.fields = list.finish();
    return success();
}

// Without a group after the name, `variant.fields` keeps its default kind, `Unit`. An empty group
// still makes the variant named or unnamed, with no fields.
Status parse_variant(Parser& input, VariantSyntax& variant) {
    Parser start = input.fork();
    BREVANE_TRY_ASSIGN(attrs, parse_outer_attributes(input));
    variant.attrs = attrs;
    // A visibility is accepted in front of a variant but not stored.
    BREVANE_TRY(parse_visibility(input));
    BREVANE_TRY_ASSIGN(ident, input.parse_plain_ident());
    variant.ident = std::move(ident);
    if (input.peek_group(Delimiter::Brace) || input.peek_group(Delimiter::Parenthesis)) {
        BREVANE_TRY_ASSIGN(group, input.parse_token_tree());
        BREVANE_TRY(parse_fields(input, *group, variant.fields));
    }
    if (input.peek_punct('=') && !input.peek_punct_seq("=>")) {
        // Forked before the `=` so that the discriminant keeps it; the range returned for the
        // expression alone is not needed.
        Parser eq_start = input.fork();
        BREVANE_TRY(input.skip_punct('='));
        BREVANE_TRY(parse_expression_until_comma(input));
        variant.discriminant = input.tokens_since(eq_start);
    }
    variant.tokens = input.tokens_since(start);
    return success();
}

// The where clause comes before a braced body but after a tuple body, hence the two places it is
// parsed. A unit struct reaches the final `;` directly. After a braced body no `;` is read, so one
// there is refused by the caller's end check.
Status parse_struct_body(Parser& input, Declaration& decl) {
    BREVANE_TRY(parse_where_clause(input, decl.generics));
    if (input.peek_group(Delimiter::Brace)) {
        BREVANE_TRY_ASSIGN(group, input.parse_token_tree());
        BREVANE_TRY(parse_fields(input, *group, decl.fields));
        return success();
    }
    // Once a where clause has been read, a tuple body may no longer follow; a parenthesis then
    // fails at the `;` check below.
    if (input.peek_group(Delimiter::Parenthesis) && !decl.generics.where_clause) {
        BREVANE_TRY_ASSIGN(group, input.parse_token_tree());
        BREVANE_TRY(parse_fields(input, *group, decl.fields));
        BREVANE_TRY(parse_where_clause(input, decl.generics));
    }
    BREVANE_TRY(input.skip_punct(';'));
    return success();
}

Status parse_enum_body(Parser& input, Declaration& decl) {
    BREVANE_TRY(parse_where_clause(input, decl.generics));
    BREVANE_TRY_ASSIGN(group, input.parse_group(Delimiter::Brace));
    BREVANE_TRY_ASSIGN(inner, input.nested(*group));
    ListBuilder<VariantSyntax, 1> variants;
    // Reserving up front matters because each variant is filled in place and growing the list
    // would copy the finished ones.
    variants.reserve(top_level_commas(group->contents()) + 1);
    while (!inner.is_empty()) {
        BREVANE_TRY(parse_variant(inner, variants.emplace_back()));
        if (inner.is_empty()) {
            break;
        }
        BREVANE_TRY(inner.skip_punct(','));
    }
    decl.variants = variants.finish();
    return success();
}

Status parse_union_body(Parser& input, Declaration& decl) {
    BREVANE_TRY(parse_where_clause(input, decl.generics));
    BREVANE_TRY_ASSIGN(group, input.parse_group(Delimiter::Brace));
    BREVANE_TRY(parse_fields(input, *group, decl.fields));
    return success();
}

// Everything but the tokens, filled where the declaration lives: the
// fallible steps do not share a frame with the declaration's cleanup.
Status parse_declaration_into(Parser& input, Declaration& decl) {
    BREVANE_TRY_ASSIGN(attrs, parse_outer_attributes(input));
    decl.attrs = attrs;
    BREVANE_TRY_ASSIGN(vis, parse_visibility(input));
    decl.vis = vis;
    if (input.peek_ident("struct")) {
        decl.body = Declaration::Body::Struct;
    } else if (input.peek_ident("enum")) {
        decl.body = Declaration::Body::Enum;
    } else if (input.peek_ident("union") && input.peek(1) != nullptr && input.peek(1)->is_ident()) {
        decl.body = Declaration::Body::Union;
    } else {
        return input.error("expected `struct`, `enum` or `union`");
    }
    BREVANE_TRY_ASSIGN(keyword, input.parse_ident());
    decl.keyword = keyword;
    BREVANE_TRY_ASSIGN(ident, input.parse_plain_ident());
    decl.ident = ident;
    BREVANE_TRY_ASSIGN(generics, parse_generics(input));
    // Assigned before the body is parsed, since the body parsers add the where clause to
    // `decl.generics`.
    decl.generics = generics;
    switch (decl.body) {
        case Declaration::Body::Struct:
            BREVANE_TRY(parse_struct_body(input, decl));
            break;
        case Declaration::Body::Enum:
            BREVANE_TRY(parse_enum_body(input, decl));
            break;
        case Declaration::Body::Union:
            BREVANE_TRY(parse_union_body(input, decl));
            break;
    }
    // Tokens left after the body make the whole parse fail.
    return input.expect_end();
}

}  // namespace

// The order of the first steps matters: the tokens move into `decl` before the parser is made from
// them, so the ranges point into the declaration's own stream. On an error `decl` is dropped along
// with its pool and the nodes parsed so far.
Result<Declaration> parse_declaration(TokenStream tokens) {
    Declaration decl;
    decl.tokens = std::move(tokens);
    Parser input(decl.tokens);
    // Still current while `decl` moves into the result: the move keeps every
    // node in place and nothing is allocated after it.
    NodeScope nodes(decl.nodes);
    BREVANE_TRY(parse_declaration_into(input, decl));
    return decl;
}

}  // namespace brevane
