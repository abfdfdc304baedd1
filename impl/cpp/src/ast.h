// The model: the derive's own description of the annotated declaration, one
// record for the type, one per enum variant and one per field, each with the
// helper attributes of its own attribute list.
//
// Model building settles how every field is addressed (its member), which span
// stands for a positional field, and which display or transparent attribute an
// enum variant inherits from its enum; it expands the display shorthand of
// every display that will be used for output. The records borrow the parsed
// declaration, which outlives them; the field-role queries (prop.cpp) and
// validation (valid.cpp) read only the model.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "attr.h"
#include "syntax/item.h"
#include "syntax/result.h"
#include "syntax/token.h"
#include "syntax/ty.h"

namespace brevane {

class ParamsInScope;

// How generated code addresses a field: its identifier, or its position with
// the span that stands for it.
struct Member {
    std::optional<TokenTree> ident;
    std::uint32_t index = 0;
    Span span = call_site_span;

    static Member named(TokenTree ident);
    static Member unnamed(std::uint32_t index, Span span);

    bool is_named() const { return ident.has_value(); }
    // Identifier text or index; spans play no part.
    bool operator==(const Member& other) const;
    bool operator!=(const Member& other) const { return !(*this == other); }
    // The identifier, or the index as an unsuffixed integer literal, with the
    // member's span.
    TokenTree to_token() const;
};

Span member_span(const Member& member);

struct Field {
    const FieldSyntax* original = nullptr;
    Attrs attrs;
    Member member;
    TypePtr ty;
    bool mentions_type_param = false;

    bool is_backtrace() const;
    Span source_span() const;

    static Result<Field> from_syntax(std::size_t position, const FieldSyntax& node,
                                     const ParamsInScope& scope, Span default_span);
    static Result<std::vector<Field>> multiple_from_syntax(const FieldsSyntax& fields,
                                                           const ParamsInScope& scope, Span default_span);
};

struct Variant {
    const VariantSyntax* original = nullptr;
    Attrs attrs;
    TokenTree ident;
    std::vector<Field> fields;

    const Field* from_field() const;
    const Field* source_field() const;
    const Field* backtrace_field() const;
    const Field* distinct_backtrace_field() const;

    static Result<Variant> from_syntax(const VariantSyntax& node, const ParamsInScope& scope, Span enum_span);
};

struct Struct {
    const Declaration* original = nullptr;
    Attrs attrs;
    TokenTree ident;
    const Generics* generics = nullptr;
    std::vector<Field> fields;

    const Field* from_field() const;
    const Field* source_field() const;
    const Field* backtrace_field() const;
    const Field* distinct_backtrace_field() const;

    static Result<Struct> from_syntax(const Declaration& declaration);
};

struct Enum {
    const Declaration* original = nullptr;
    Attrs attrs;
    TokenTree ident;
    const Generics* generics = nullptr;
    std::vector<Variant> variants;

    bool has_source() const;
    bool has_display() const;
    bool has_backtrace() const;

    static Result<Enum> from_syntax(const Declaration& declaration);
};

struct Input {
    std::variant<Struct, Enum> value;

    static Result<Input> from_syntax(const Declaration& declaration);
};

}  // namespace brevane
