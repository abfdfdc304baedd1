// The Rust type grammar: paths with generic arguments and bindings, qualified
// paths, references, raw pointers, slices, arrays, tuples, function pointers,
// `dyn`/`impl` bounds, `!`, `_`, macro invocations and invisible groups.
//
// Every node keeps the tokens it was parsed from, exactly as written, so that it
// can be printed back with its spans and an error can span it. The structure
// beside the tokens is what the derive looks into: path segments and their
// angle-bracketed arguments, the lifetime of a reference, the element of a
// wrapper type.
//
// Each level of a type (a group, a generic argument list, `&`, `*const`,
// `-> T`, `<T as Trait>`) counts once against `max_nesting_depth`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "parse/cursor.h"
#include "parse/nodes.h"
#include "tokens/result.h"
#include "tokens/text.h"
#include "tokens/token.h"

namespace brevane {

struct Type;
// Type nodes, their path segments and generic arguments live in the node
// pool (parse/nodes.h).
using TypePtr = const Type*;

struct GenericArgument {
    enum class Kind { Lifetime, Type, Const, AssocType, AssocConst, Constraint };
    Kind kind = Kind::Type;
    // Kind::Type: the argument; Kind::AssocType: the bound type of `Item = T`.
    TypePtr type = nullptr;
    // Kind::Lifetime: the identifier after the apostrophe (`a`, `static`, `_`).
    Text lifetime{};
};

struct PathArguments {
    enum class Kind { None, AngleBracketed, Parenthesized };
    Kind kind = Kind::None;
    // AngleBracketed only.
    NodeList<GenericArgument> args;
};

struct PathSegment {
    TokenTree ident{};
    PathArguments arguments;
};

struct Path {
    bool leading_colon = false;
    NodeList<PathSegment> segments;

    // Exactly one identifier: no leading `::`, one segment, no arguments.
    const TokenTree* single_ident() const;
};

struct QSelf {
    TypePtr type = nullptr;
    // How many leading segments of the path belong to the trait in `<T as Trait>`.
    std::size_t position = 0;
};

struct Type {
    enum class Kind {
        Path,
        Reference,
        Ptr,
        Slice,
        Array,
        Tuple,
        Paren,
        Group,
        BareFn,
        TraitObject,
        ImplTrait,
        Never,
        Infer,
        Macro,
    };
    Kind kind = Kind::Path;
    TokenRange tokens;
    // Kind::Path; `qself.type` is null unless the path is qualified,
    // `<T as Trait>::Name`.
    QSelf qself;
    Path path;
    // Kind::Reference: the lifetime identifier if one is written, else empty.
    Text lifetime{};
    // Reference, Ptr, Slice, Array, Paren, Group.
    TypePtr elem = nullptr;
    // Tuple.
    NodeList<TypePtr> elems;
};

// The pool never runs a node's destructor.
static_assert(std::is_trivially_destructible_v<Type> && std::is_trivially_copyable_v<PathSegment> &&
              std::is_trivially_copyable_v<GenericArgument>);

enum class PathStyle {
    // Generic arguments with or without `::`, parenthesized arguments allowed.
    Type,
    // Generic arguments only in the `::<...>` form.
    Expr,
};

// A type; with `allow_plus` false a top-level `+` ends the type.
Result<TypePtr> parse_type(Parser& input, bool allow_plus = true);
// A type that is checked and not kept (a where predicate's bounded type, a
// function pointer's parameters): its nodes go to a pool that dies on
// return, so their memory serves the next one.
Status check_type(Parser& input, bool allow_plus = true);
Result<Path> parse_path(Parser& input, PathStyle style);
// `<...>` generic arguments (the `::` of a turbofish already consumed).
Result<PathArguments> parse_angle_bracketed(Parser& input);
// `Bound + Bound + ...` as in `T: Bound` or `dyn Bound`; stops before `,`, `=`,
// `>`, `{`, `;` and the end.
Status parse_bounds(Parser& input, bool allow_plus = true);
// `for<'a, 'b>`.
Status parse_bound_lifetimes(Parser& input);
// A path in expression position: optional `<T as Trait>::`, optional `::`,
// segments (identifiers that are not reserved words, or `self`, `super`,
// `crate`, `Self`), each optionally followed by `::<...>`.
Status parse_expr_path(Parser& input);

// The type inside any invisible groups around it: a `$t:ty` fragment of a
// `macro_rules!` macro arrives so wrapped.
const Type& ungroup(const Type& type);

}  // namespace brevane
