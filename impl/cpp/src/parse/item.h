// The declaration a derive receives: outer attributes, visibility, name,
// generics with where clause, and a struct, enum or union body. Fields and
// variants keep their tokens as written (from the first attribute to the last
// token), which is what errors about a field or a variant span.
#pragma once

#include "parse/attribute.h"
#include "parse/generic_params.h"
#include "parse/nodes.h"
#include "parse/ty.h"
#include "tokens/result.h"
#include "tokens/token.h"
#include "tokens/token_pool.h"

namespace brevane {

struct FieldSyntax {
    NodeList<Attribute> attrs;
    TokenRange vis;
    // Named fields only.
    OptionalToken ident;
    TypePtr ty;
    // `= value` of a field with a default value, as written.
    TokenRange default_value;
    // From the first attribute to the end of the type.
    TokenRange tokens;
};

struct FieldsSyntax {
    enum class Kind { Named, Unnamed, Unit };
    Kind kind = Kind::Unit;
    NodeList<FieldSyntax> fields;
};

struct VariantSyntax {
    NodeList<Attribute> attrs;
    TokenTree ident{};
    FieldsSyntax fields;
    // `= expr`, as written, or empty.
    TokenRange discriminant;
    // From the first attribute to the last token (the discriminant included).
    TokenRange tokens;
};

struct Declaration {
    enum class Body { Struct, Enum, Union };

    // Every node below (parse/nodes.h); first, so that it dies last.
    TokenPool nodes;
    // The whole declaration as received: the nodes below point into it
    // (moving it keeps every entry in place).
    TokenStream tokens;

    NodeList<Attribute> attrs;
    TokenRange vis;
    TokenTree keyword{};
    TokenTree ident{};
    Generics generics;
    Body body = Body::Struct;
    // Struct and union bodies.
    FieldsSyntax fields;
    // Enum bodies.
    NodeList<VariantSyntax> variants;

    Declaration() = default;
    Declaration(const Declaration&) = delete;
    Declaration& operator=(const Declaration&) = delete;
    Declaration(Declaration&&) = default;
    Declaration& operator=(Declaration&&) = default;
};

// Takes the tokens (a caller that keeps them passes a copy): the nodes point
// into them.
Result<Declaration> parse_declaration(TokenStream tokens);

}  // namespace brevane
