// The declaration a derive receives: outer attributes, visibility, name,
// generics with where clause, and a struct, enum or union body. Fields and
// variants keep their tokens as written (from the first attribute to the last
// token), which is what errors about a field or a variant span.
#pragma once

#include <optional>
#include <vector>

#include "parse/attribute.h"
#include "parse/generic_params.h"
#include "parse/ty.h"
#include "tokens/result.h"
#include "tokens/token.h"
#include "tokens/token_pool.h"
#include "tokens/token_slice.h"

namespace brevane {

struct FieldSyntax {
    std::vector<Attribute> attrs;
    TokenSlice vis;
    // Named fields only.
    std::optional<TokenTree> ident;
    TypePtr ty;
    // `= value` of a field with a default value, as written.
    TokenStream default_value;
    // From the first attribute to the end of the type.
    TokenSlice tokens;
};

struct FieldsSyntax {
    enum class Kind { Named, Unnamed, Unit };
    Kind kind = Kind::Unit;
    std::vector<FieldSyntax> fields;
};

struct VariantSyntax {
    std::vector<Attribute> attrs;
    TokenTree ident{};
    FieldsSyntax fields;
    // `= expr`, as written, or empty.
    TokenStream discriminant;
    // From the first attribute to the last token (the discriminant included).
    TokenSlice tokens;
};

struct Declaration {
    enum class Body { Struct, Enum, Union };

    // The nodes of every type below (parse/ty.h); first, so that it dies
    // last.
    TokenPool type_nodes;

    std::vector<Attribute> attrs;
    TokenSlice vis;
    TokenTree keyword{};
    TokenTree ident{};
    Generics generics;
    Body body = Body::Struct;
    // Struct and union bodies.
    FieldsSyntax fields;
    // Enum bodies.
    std::vector<VariantSyntax> variants;
    // The whole declaration as received.
    TokenStream tokens;
};

Result<Declaration> parse_declaration(const TokenStream& tokens);

}  // namespace brevane
