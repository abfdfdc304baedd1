// The model: the derive's own description of the annotated declaration, one
// record for the type, one per enum variant and one per field, each with the
// helper attributes of its own attribute list.
//
// Model building settles how every field is addressed (its member), which span
// stands for a positional field, and which display or transparent attribute an
// enum variant inherits from its enum; it expands the display shorthand of
// every display that will be used for output (fmt.h). The records borrow the
// parsed declaration, which outlives them. Stages above read the model and
// never change it: field roles (prop.h), validation, bounds and generation.
#pragma once

#include "attr.h"
#include "member.h"
#include "parse/item.h"
#include "parse/ty.h"
#include "tokens/result.h"
#include "tokens/token.h"
#include "tokens/vec.h"

namespace brevane {

struct Field {
    const FieldSyntax* original = nullptr;
    Attrs attrs;
    Member member;
    TypePtr ty;
    bool mentions_type_param = false;
};

struct Variant {
    const VariantSyntax* original = nullptr;
    Attrs attrs;
    TokenTree ident{};
    Vec<Field> fields;
};

struct Struct {
    const Declaration* original = nullptr;
    Attrs attrs;
    TokenTree ident{};
    const Generics* generics = nullptr;
    Vec<Field> fields;
};

struct Enum {
    const Declaration* original = nullptr;
    Attrs attrs;
    TokenTree ident{};
    const Generics* generics = nullptr;
    Vec<Variant> variants;
};

// The annotated declaration: a struct or an enum, held as one value. Built
// empty and then made one or the other in place; moved, never copied.
class Input {
 public:
    Input() {}
    Input(Input&& other) noexcept;
    Input& operator=(Input&& other) noexcept;
    ~Input();

    Struct* as_struct() { return kind_ == Kind::Struct ? &struct_ : nullptr; }
    Enum* as_enum() { return kind_ == Kind::Enum ? &enum_ : nullptr; }
    const Struct* as_struct() const { return kind_ == Kind::Struct ? &struct_ : nullptr; }
    const Enum* as_enum() const { return kind_ == Kind::Enum ? &enum_ : nullptr; }

    static Result<Input> from_syntax(const Declaration& declaration);

 private:
    enum class Kind { Empty, Struct, Enum };

    Kind kind_ = Kind::Empty;
    union {
        Struct struct_;
        Enum enum_;
    };
};

}  // namespace brevane
