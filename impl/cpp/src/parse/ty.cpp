/*
 * Parses Rust types, paths and bounds by recursive descent over token trees. `parse_type_inner`
 * picks a parser from the next tree; each one consumes its tokens, fills a node in the current
 * node pool and closes it with `finish_type`, which records the tokens since the fork taken at the
 * start. Nodes are kept for what later code can inspect, while bounds and function signatures are
 * only checked. Where the grammar needs more look-ahead, a forked parser runs ahead and the real
 * one moves only once the choice is made.
 */
#include "parse/ty.h"

#include <new>
#include <utility>

#include "tokens/token_pool.h"

namespace brevane {

// Returns the name of a path such as `T`, and null for `::T`, `a::T` and `T<u8>`. The pointer
// refers to the segment in the node pool, so it lasts as long as that pool.
const TokenTree* Path::single_ident() const {
    if (leading_colon || segments.size() != 1 || segments[0].arguments.kind != PathArguments::Kind::None) {
        return nullptr;
    }
    return &segments[0].ident;
}

namespace {

bool is_path_keyword(TextView text) {
    return text == "self" || text == "super" || text == "crate" || text == "Self";
}

bool is_path_segment(const TokenTree* t) {
    // Reserved words cannot name a segment, except the four that may stand in a path.
    return t != nullptr && t->is_ident() && (!is_reserved_word(t->text) || is_path_keyword(t->text));
}

// Whether `t` (the next tree) and the one after it are `first` and `second`
// with no space between; one look-ahead instead of two when `t` differs.
bool is_joint_pair(const Parser& input, const TokenTree* t, char first, char second) {
    if (t == nullptr || !t->is_punct(first) || !t->joint()) {
        return false;
    }
    const TokenTree* after = input.peek(1);
    return after != nullptr && after->is_punct(second);
}

bool peek_path_sep(const Parser& input) {
    return input.peek_punct_seq("::");
}

bool peek_path_segment_after_sep(const Parser& input) {
    // The two colons of `::` are separate trees, so the tree after them is at offset 2.
    const TokenTree* t = input.peek(2);
    return t != nullptr && t->is_ident() && (!is_reserved_word(t->text) || is_path_keyword(t->text));
}

// `<` that opens generic arguments; `<<` is an opening bracket followed by a
// qualified path (`Vec<<T as Trait>::Out>`).
bool peek_open_angle(const Parser& input) {
    const TokenTree* t = input.peek();
    // `<=` is excluded because there the `<` belongs to an operator.
    return t != nullptr && t->is_punct('<') && !is_joint_pair(input, t, '<', '=');
}

bool peek_bare_fn_start(const Parser& input) {
    return input.peek_ident("fn") || input.peek_ident("unsafe") || input.peek_ident("extern");
}

// An `=` that does not begin `==` or `=>`.
bool peek_single_eq(const Parser& input) {
    const TokenTree* t = input.peek();
    return t != nullptr && t->is_punct('=') && !is_joint_pair(input, t, '=', '=') &&
           !is_joint_pair(input, t, '=', '>');
}

// Types are built in place in their pool node: moving a finished node
// into one cost as much as building it.
Type* new_type(Type::Kind kind) {
    // The node belongs to the pool and is never freed by itself. A parser that changes its mind,
    // as for `Trait + Send`, just leaves the first node behind.
    Type* type = new (node_storage(sizeof(Type), alignof(Type))) Type();
    type->kind = kind;
    return type;
}

// Call it after the last token of the type has been consumed: the range ends where `input` stands
// now.
TypePtr finish_type(Type* type, const Parser& input, const Parser& start) {
    type->tokens = input.tokens_since(start);
    return type;
}

using SegmentList = ListBuilder<PathSegment, 4>;

// One level of nesting that passes through no group: generic arguments
// (`Box<Box<...>>`), `&T`, `*const T`, `-> T` and `<T as Trait>`. Every other
// type level is a group, counted when the parser enters it, so each level of a
// type counts once against the nesting limit.
struct Descent {
    explicit Descent(Parser& parser) : parser(parser) {}
    ~Descent() {
        if (entered) {
            parser.ascend();
        }
    }
    Status enter() {
        BREVANE_TRY(parser.descend());
        // Set only once `descend` has succeeded, so the destructor never gives back a level that
        // was not taken, and early error returns stay balanced.
        entered = true;
        return success();
    }
    Parser& parser;
    bool entered = false;
};

// `-> Type` of a function pointer or an `Fn(...)` bound, if present.
Status parse_return_type(Parser& input) {
    if (input.peek_punct_seq("->")) {
        Descent descent(input);
        BREVANE_TRY(descent.enter());
        BREVANE_TRY(input.skip_punct_seq("->"));
        // `+` is not allowed here: in `Fn(A) -> B + Send` the `+ Send` belongs to the surrounding
        // bounds, not to the return type.
        BREVANE_TRY(check_type(input, false));
    }
    return success();
}

// Checks the inputs and the return type of `Fn(A, B) -> C` and keeps just the fact that the
// arguments were parenthesized; the types themselves are not stored.
Result<PathArguments> parse_parenthesized(Parser& input) {
    BREVANE_TRY_ASSIGN(group, input.parse_group(Delimiter::Parenthesis));
    BREVANE_TRY_ASSIGN(inner, input.nested(*group));
    while (!inner.is_empty()) {
        BREVANE_TRY(check_type(inner));
        if (inner.is_empty()) {
            break;
        }
        BREVANE_TRY(inner.skip_punct(','));
    }
    BREVANE_TRY(parse_return_type(input));
    PathArguments args;
    args.kind = PathArguments::Kind::Parenthesized;
    return args;
}

Status parse_angle_bracketed_into(Parser& input, PathArguments& args);

// Reads segments until no `::` plus segment name follows. It requires at least one, and adds to
// `segments`, which may already hold the trait path of a qualified type. A `::` not followed by a
// segment name is left unread for the caller.
Status parse_path_segments(Parser& input, PathStyle style, SegmentList& segments) {
    while (true) {
        const TokenTree* ident = input.peek();
        if (!is_path_segment(ident)) {
            return input.error("expected identifier");
        }
        // Filled where it lies: a segment holds a token and its arguments.
        PathSegment& segment = segments.emplace_back();
        // The reference stays valid through the nested calls below because they build lists of
        // their own; it must not be used after the next `emplace_back`.
        segment.ident = *ident;
        BREVANE_TRY(input.skip_ident());
        // What follows the name decides its arguments; asked once.
        const TokenTree* next = input.peek();
        // In a type, `<` directly after the name opens arguments. In an expression it could be a
        // comparison, so there only the `::<` form below counts, and it is accepted in both
        // styles.
        if (style == PathStyle::Type && next != nullptr && next->is_punct('<') &&
            !is_joint_pair(input, next, '<', '=')) {
            BREVANE_TRY(parse_angle_bracketed_into(input, segment.arguments));
        } else if (is_joint_pair(input, next, ':', ':') && input.peek(2) != nullptr &&
                   input.peek(2)->is_punct('<')) {
            BREVANE_TRY(input.skip_punct_seq("::"));
            BREVANE_TRY(parse_angle_bracketed_into(input, segment.arguments));
        } else if (style == PathStyle::Type && next != nullptr && next->is_group(Delimiter::Parenthesis)) {
            BREVANE_TRY_ASSIGN(args, parse_parenthesized(input));
            segment.arguments = args;
        }
        if (!is_joint_pair(input, input.peek(), ':', ':') || !peek_path_segment_after_sep(input)) {
            return success();
        }
        BREVANE_TRY(input.skip_punct_seq("::"));
    }
}

Status parse_one_bound(Parser& input);

// `start` comes from the caller because a `for<'a>` in front may already have been consumed and
// still belongs to the type's tokens. Qualifiers, parameters and return type are checked, and the
// node keeps only its kind and tokens.
Result<TypePtr> parse_bare_fn(Parser& input, const Parser& start) {
    input.eat_ident("unsafe");
    if (input.eat_ident("extern")) {
        if (input.peek_literal()) {
            BREVANE_TRY(input.parse_literal());
        }
    }
    BREVANE_TRY(input.parse_ident("fn"));
    BREVANE_TRY_ASSIGN(group, input.parse_group(Delimiter::Parenthesis));
    BREVANE_TRY_ASSIGN(inner, input.nested(*group));
    while (!inner.is_empty()) {
        while (inner.eat_punct('#')) {
            BREVANE_TRY(inner.parse_group(Delimiter::Bracket));
        }
        // `...` is the C variadic marker and stands in place of a type.
        if (!inner.eat_punct_seq("...")) {
            const TokenTree* next = inner.peek(1);
            // In `x: u8` the second tree is a lone `:`, so `x` is a parameter name to skip. In
            // `x::Y` it is the first half of `::`, and the whole is a type.
            bool named = inner.peek_ident() && next != nullptr && next->is_punct(':') &&
                         !inner.peek_punct_seq_at(1, "::");
            if (named) {
                BREVANE_TRY(inner.skip_ident());
                BREVANE_TRY(inner.skip_punct(':'));
            }
            BREVANE_TRY(check_type(inner));
        }
        if (inner.is_empty()) {
            break;
        }
        BREVANE_TRY(inner.skip_punct(','));
    }
    BREVANE_TRY(parse_return_type(input));
    return finish_type(new_type(Type::Kind::BareFn), input, start);
}

// The bounds are checked and not stored. `start` may lie well before the current position, after
// `dyn` or after a first bound that was read as a path.
Result<TypePtr> parse_trait_object(Parser& input, const Parser& start, Type::Kind kind, bool allow_plus) {
    BREVANE_TRY(parse_bounds(input, allow_plus));
    return finish_type(new_type(kind), input, start);
}

// For `<T as a::Tr>::Out` the segments become `a`, `Tr`, `Out` and `qself.position` is 2, the
// index of the first segment after the trait. For `<T>::Out` there is no trait path and `position`
// keeps its default.
Result<TypePtr> parse_qualified_path_type(Parser& input, const Parser& start) {
    Descent descent(input);
    BREVANE_TRY(descent.enter());
    BREVANE_TRY(input.skip_punct('<'));
    Type* type = new_type(Type::Kind::Path);
    QSelf qself;
    BREVANE_TRY_ASSIGN(self_type, parse_type(input));
    qself.type = self_type;
    SegmentList segments;
    if (input.eat_ident("as")) {
        BREVANE_TRY_ASSIGN(trait_path, parse_path(input, PathStyle::Type));
        qself.position = trait_path.segments.size();
        type->path.leading_colon = trait_path.leading_colon;
        // The trait's segments go in first and `parse_path_segments` appends the rest, which is
        // what makes `position` a valid split point.
        segments.append(trait_path.segments);
    }
    BREVANE_TRY(input.skip_punct('>'));
    BREVANE_TRY(input.skip_punct_seq("::"));
    BREVANE_TRY(parse_path_segments(input, PathStyle::Type, segments));
    type->path.segments = segments.finish();
    type->qself = qself;
    return finish_type(type, input, start);
}

Status parse_path_into(Parser& input, PathStyle style, Path& path) {
    if (peek_path_sep(input)) {
        BREVANE_TRY(input.skip_punct_seq("::"));
        path.leading_colon = true;
    }
    SegmentList segments;
    BREVANE_TRY(parse_path_segments(input, style, segments));
    path.segments = segments.finish();
    return success();
}

// A path that is checked and not kept (a bound's trait): its segments are
// not stored.
Status skip_path(Parser& input, PathStyle style) {
    if (peek_path_sep(input)) {
        BREVANE_TRY(input.skip_punct_seq("::"));
    }
    // `finish` is never called, so up to four segments stay in the builder's in-place room and no
    // list is handed over.
    SegmentList segments;
    return parse_path_segments(input, style, segments);
}

// Reads a path and then looks at what follows: `!` makes it a macro call, `+` the first bound of a
// trait object, and otherwise the path is the type.
Result<TypePtr> parse_path_type(Parser& input, const Parser& start, bool allow_plus) {
    Type* type = new_type(Type::Kind::Path);
    BREVANE_TRY(parse_path_into(input, PathStyle::Type, type->path));
    if (input.peek_punct('!') && !input.peek_punct_seq("!=")) {
        BREVANE_TRY(input.skip_punct('!'));
        const TokenTree* t = input.peek();
        // A macro type needs a visible delimiter after `!`; a group without one is refused. The
        // arguments are skipped as one tree, and the macro's path stays in the node.
        if (t == nullptr || !t->is_group() || t->delimiter == Delimiter::None) {
            return input.error("expected macro arguments");
        }
        BREVANE_TRY(input.skip_token_tree());
        type->kind = Type::Kind::Macro;
        return finish_type(type, input, start);
    }
    if (allow_plus && input.peek_punct('+')) {
        // `Trait + Send`: the bounds as a trait object, the path not kept.
        BREVANE_TRY(input.skip_punct('+'));
        return parse_trait_object(input, start, Type::Kind::TraitObject, true);
    }
    return finish_type(type, input, start);
}

// A type that arrived as a macro fragment. The group must hold exactly one type, and the wrapper
// node is kept; `ungroup` looks through it.
Result<TypePtr> parse_group_type(Parser& input, const Parser& start) {
    BREVANE_TRY_ASSIGN(group, input.parse_none_group());
    BREVANE_TRY_ASSIGN(inner, input.nested(*group));
    BREVANE_TRY_ASSIGN(elem, parse_type(inner));
    BREVANE_TRY(inner.expect_end());
    Type* type = new_type(Type::Kind::Group);
    type->elem = elem;
    return finish_type(type, input, start);
}

// `()` is an empty tuple, `(T)` a parenthesized type and `(T,)` a tuple of one. The difference
// shows after the first type: if the group is used up, it was plain parentheses; if a comma
// follows, the loop reads on and stops when nothing comes after it.
Result<TypePtr> parse_paren_type(Parser& input, const Parser& start, bool allow_plus) {
    BREVANE_TRY_ASSIGN(group, input.parse_group(Delimiter::Parenthesis));
    BREVANE_TRY_ASSIGN(inner, input.nested(*group));
    Type* type = new_type(Type::Kind::Tuple);
    if (inner.is_empty()) {
        return finish_type(type, input, start);
    }
    BREVANE_TRY_ASSIGN(first, parse_type(inner));
    if (inner.is_empty()) {
        // `(Trait) + Send`: the parentheses held the first bound, so the whole becomes a trait
        // object and the tuple node is dropped.
        if (allow_plus && input.peek_punct('+')) {
            BREVANE_TRY(input.skip_punct('+'));
            return parse_trait_object(input, start, Type::Kind::TraitObject, true);
        }
        type->kind = Type::Kind::Paren;
        type->elem = first;
        return finish_type(type, input, start);
    }
    ListBuilder<TypePtr, 8> elems;
    elems.emplace_back() = first;
    while (!inner.is_empty()) {
        BREVANE_TRY(inner.skip_punct(','));
        if (inner.is_empty()) {
            break;
        }
        BREVANE_TRY_ASSIGN(elem, parse_type(inner));
        elems.emplace_back() = elem;
    }
    type->elems = elems.finish();
    return finish_type(type, input, start);
}

Result<TypePtr> parse_bracket_type(Parser& input, const Parser& start) {
    BREVANE_TRY_ASSIGN(group, input.parse_group(Delimiter::Bracket));
    BREVANE_TRY_ASSIGN(inner, input.nested(*group));
    BREVANE_TRY_ASSIGN(elem, parse_type(inner));
    // The kind is provisional: it becomes `Slice` or `Array` below before the node is returned.
    Type* type = new_type(Type::Kind::Path);
    type->elem = elem;
    if (inner.is_empty()) {
        type->kind = Type::Kind::Slice;
        return finish_type(type, input, start);
    }
    BREVANE_TRY(inner.skip_punct(';'));
    if (inner.is_empty()) {
        return inner.error("expected array length");
    }
    // The length is an arbitrary expression, so it is only required to be non-empty; its tokens
    // are consumed unchecked and remain in the type's range.
    inner.parse_rest();
    type->kind = Type::Kind::Array;
    return finish_type(type, input, start);
}

Result<TypePtr> parse_reference_type(Parser& input, const Parser& start) {
    Descent descent(input);
    BREVANE_TRY(descent.enter());
    BREVANE_TRY(input.skip_punct('&'));
    Type* type = new_type(Type::Kind::Reference);
    if (input.peek_punct('&')) {
        // `&&T` is a reference to a reference.
        BREVANE_TRY_ASSIGN(elem, parse_type(input, false));
        type->elem = elem;
        return finish_type(type, input, start);
    }
    if (input.peek_lifetime()) {
        BREVANE_TRY_ASSIGN(lifetime, input.parse_lifetime());
        type->lifetime = lifetime.text;
    }
    input.eat_ident("mut");
    // `+` is refused below a reference: in `&A + B` the type ends after `A`, and the caller meets
    // the `+`.
    BREVANE_TRY_ASSIGN(elem, parse_type(input, false));
    type->elem = elem;
    return finish_type(type, input, start);
}

// One of `const` and `mut` is required. Which one it was is not stored in the node, but can be
// read from its tokens.
Result<TypePtr> parse_ptr_type(Parser& input, const Parser& start) {
    Descent descent(input);
    BREVANE_TRY(descent.enter());
    BREVANE_TRY(input.skip_punct('*'));
    if (!input.peek_ident("const") && !input.peek_ident("mut")) {
        return input.error("expected `mut` or `const` keyword in raw pointer type");
    }
    BREVANE_TRY(input.skip_ident());
    BREVANE_TRY_ASSIGN(elem, parse_type(input, false));
    Type* type = new_type(Type::Kind::Ptr);
    type->elem = elem;
    return finish_type(type, input, start);
}

Result<TypePtr> parse_keyword_type(Parser& input, const Parser& start, bool allow_plus) {
    // Every keyword tested below is reserved: a plain name starts a path.
    const TokenTree* first = input.peek();
    if (first != nullptr && first->is_ident() && !is_reserved_word(first->text)) {
        return parse_path_type(input, start, allow_plus);
    }
    if (input.eat_ident("_")) {
        Type* type = new_type(Type::Kind::Infer);
        return finish_type(type, input, start);
    }
    if (input.peek_ident("dyn") || input.peek_ident("impl")) {
        // Read before the keyword is skipped, since it is the keyword that tells the two kinds
        // apart.
        Type::Kind kind = input.peek_ident("dyn") ? Type::Kind::TraitObject : Type::Kind::ImplTrait;
        BREVANE_TRY(input.skip_ident());
        return parse_trait_object(input, start, kind, allow_plus);
    }
    if (peek_bare_fn_start(input)) {
        return parse_bare_fn(input, start);
    }
    if (input.peek_ident("for")) {
        // `for<'a>` may start a function pointer or a trait bound, so a fork looks past it. For
        // `for<'a> fn(&'a T)` the input jumps to the fork. For `for<'a> Tr<'a>` it stays at `for`,
        // because `parse_one_bound` reads the lifetimes itself.
        Parser after = input.fork();
        BREVANE_TRY(parse_bound_lifetimes(after));
        if (peek_bare_fn_start(after)) {
            input.advance_to(after);
            return parse_bare_fn(input, start);
        }
        return parse_trait_object(input, start, Type::Kind::TraitObject, allow_plus);
    }
    // Left for here are paths that start with `self`, `Self`, `super`, `crate` or a leading `::`.
    return parse_path_type(input, start, allow_plus);
}

// An identifier that begins a type: a path segment, `_`, `dyn`, `impl`, `for`
// or the start of a function pointer.
bool starts_keyword_or_path_type(const TokenTree& t) {
    if (!t.is_ident()) {
        return false;
    }
    TextView text = t.text;
    return !is_reserved_word(text) || is_path_keyword(text) || text == "_" || text == "dyn" ||
           text == "impl" || text == "for" || text == "fn" || text == "unsafe" || text == "extern";
}

// The dispatcher for all types. The fork is taken before anything is consumed, and each parser
// gets it as the start of its token range. Fragments without visible delimiters are tested first
// so that they become `Group` nodes.
Result<TypePtr> parse_type_inner(Parser& input, bool allow_plus) {
    Parser start = input.fork();
    if (input.peek_none_group()) {
        return parse_group_type(input, start);
    }
    const TokenTree* t = input.peek();
    if (t == nullptr) {
        return input.error("expected type");
    }
    if (t->is_group(Delimiter::Parenthesis)) {
        return parse_paren_type(input, start, allow_plus);
    }
    if (t->is_group(Delimiter::Bracket)) {
        return parse_bracket_type(input, start);
    }
    if (t->is_punct('!')) {
        BREVANE_TRY(input.skip_punct('!'));
        Type* type = new_type(Type::Kind::Never);
        return finish_type(type, input, start);
    }
    if (t->is_punct('&')) {
        return parse_reference_type(input, start);
    }
    if (t->is_punct('*')) {
        return parse_ptr_type(input, start);
    }
    if (t->is_punct('<')) {
        return parse_qualified_path_type(input, start);
    }
    // A path with a leading `::` starts with punctuation, so it needs a test besides the
    // identifier one.
    if (starts_keyword_or_path_type(*t) || peek_path_sep(input)) {
        return parse_keyword_type(input, start, allow_plus);
    }
    if (is_lifetime_start(*t)) {
        return input.error("expected type, found lifetime");
    }
    return input.error("expected type");
}

// Steps over `<...>` by counting angle brackets, without parsing what is
// inside: deciding whether `Item<'a> = T` is a binding must not parse the
// arguments twice (that would be exponential in the nesting depth).
void skip_angle_brackets(Parser& input) {
    std::size_t depth = 0;
    bool after_minus = false;
    while (const TokenTree* t = input.cursor().raw()) {
        // The `>` of `->` closes nothing. In `<fn() -> u8>` the depth is 1 after `<`, stays 1 at
        // the arrow and reaches 0 at the last `>`.
        bool arrow = after_minus && t->is_punct('>');
        after_minus = t->is_punct('-') && t->joint();
        if (t->is_punct('<')) {
            ++depth;
        } else if (t->is_punct('>') && !arrow) {
            --depth;
        }
        input.skip_token_tree().value();
        if (depth == 0) {
            return;
        }
    }
}

bool peek_const_argument(const Parser& input) {
    return input.peek_literal() || input.peek_group(Delimiter::Brace) ||
           (input.peek_punct('-') && input.peek(1) != nullptr && input.peek(1)->is_literal());
}

// A literal, `-literal` or `{ block }`, as one or two token trees.
Status skip_const_value(Parser& input) {
    input.eat_punct('-');
    BREVANE_TRY(input.skip_token_tree());
    return success();
}

// After `Item =` or `Item<'a> =`: a const value or a type.
Status parse_binding_value(Parser& input, GenericArgument& arg) {
    if (input.peek_literal() || input.peek_group(Delimiter::Brace) || input.peek_punct('-')) {
        BREVANE_TRY(skip_const_value(input));
        arg.kind = GenericArgument::Kind::AssocConst;
        return success();
    }
    BREVANE_TRY_ASSIGN(bound_type, parse_type(input));
    arg.kind = GenericArgument::Kind::AssocType;
    arg.type = bound_type;
    return success();
}

// `Item = T`, `Item<'a> = T`, `N = 3` or `Item: Bound`, else a type.
Status parse_argument_from_ident(Parser& input, GenericArgument& arg) {
    Parser binding = input.fork();
    BREVANE_TRY(binding.skip_ident());
    if (peek_open_angle(binding)) {
        skip_angle_brackets(binding);
    }
    if (peek_single_eq(binding)) {
        BREVANE_TRY(binding.skip_punct('='));
        BREVANE_TRY(parse_binding_value(binding, arg));
        input.advance_to(binding);
        return success();
    }
    // A `::` here means the name began a path such as `a::B`, which is an ordinary type.
    if (binding.peek_punct(':') && !binding.peek_punct_seq("::")) {
        BREVANE_TRY(binding.skip_punct(':'));
        BREVANE_TRY(parse_bounds(binding));
        arg.kind = GenericArgument::Kind::Constraint;
        input.advance_to(binding);
        return success();
    }
    BREVANE_TRY_ASSIGN(type, parse_type(input));
    arg.kind = GenericArgument::Kind::Type;
    arg.type = type;
    return success();
}

// A type, or an expression fragment (`$e:expr`) used as a const argument.
Status parse_type_or_fragment_argument(Parser& input, GenericArgument& arg) {
    // Tried on a fork so that a failed attempt leaves `input` in front of the fragment, which can
    // then be skipped as one const argument. If there is no fragment, the error from the type
    // attempt is the one reported.
    Parser as_type = input.fork();
    auto type = parse_type(as_type);
    if (type.ok()) {
        input.advance_to(as_type);
        arg.kind = GenericArgument::Kind::Type;
        arg.type = type.value();
        return success();
    }
    if (input.peek_none_group()) {
        BREVANE_TRY(input.skip_token_tree());
        arg.kind = GenericArgument::Kind::Const;
        return success();
    }
    return std::move(type).error();
}

// The order of the tests matters. Literals and blocks are taken before types, and an identifier
// inside a fragment must not reach `parse_argument_from_ident`, since a fragment is a complete
// argument and cannot be the name of a binding.
Status parse_generic_argument(Parser& input, GenericArgument& arg) {
    if (input.peek_lifetime()) {
        BREVANE_TRY_ASSIGN(lifetime, input.parse_lifetime());
        arg.kind = GenericArgument::Kind::Lifetime;
        arg.lifetime = lifetime.text;
    } else if (peek_const_argument(input)) {
        BREVANE_TRY(skip_const_value(input));
        arg.kind = GenericArgument::Kind::Const;
    } else if (input.peek_ident() && !input.peek_none_group()) {
        BREVANE_TRY(parse_argument_from_ident(input, arg));
    } else {
        BREVANE_TRY(parse_type_or_fragment_argument(input, arg));
    }
    return success();
}

// Accepts `<>` and a trailing comma. Each level consumes a single `>`, so in `Vec<Vec<u8>>` the
// inner list takes the first and the outer list the second. The kind is set even if the list is
// empty, which keeps `T<>` distinct from `T`.
Status parse_angle_bracketed_into(Parser& input, PathArguments& args) {
    Descent descent(input);
    BREVANE_TRY(descent.enter());
    BREVANE_TRY(input.skip_punct('<'));
    args.kind = PathArguments::Kind::AngleBracketed;
    ListBuilder<GenericArgument, 4> list;
    while (!input.peek_punct('>')) {
        BREVANE_TRY(parse_generic_argument(input, list.emplace_back()));
        if (!input.peek_punct(',')) {
            break;
        }
        BREVANE_TRY(input.skip_punct(','));
    }
    BREVANE_TRY(input.skip_punct('>'));
    args.args = list.finish();
    return success();
}

// What may follow a bound list: the end, a separator, a closing `>`, a default's `=` or a body.
// Because `parse_bounds` tests this first, `T:` with no bounds is valid.
bool peek_bound_end(const Parser& input) {
    const TokenTree* t = input.peek();
    return t == nullptr || t->is_punct(',') || t->is_punct('>') || t->is_punct(';') ||
           (t->is_punct('=') && !input.peek_punct_seq("==")) || t->is_group(Delimiter::Brace);
}

// Checks one bound and stores nothing. The special forms come first, a lifetime, a parenthesized
// bound and `use<...>`; then come the optional modifiers and `for<...>`, in the order they are
// written before the trait path.
Status parse_one_bound(Parser& input) {
    if (input.peek_lifetime()) {
        BREVANE_TRY(input.parse_lifetime());
        return success();
    }
    if (input.peek_group(Delimiter::Parenthesis)) {
        BREVANE_TRY_ASSIGN(group, input.parse_group(Delimiter::Parenthesis));
        BREVANE_TRY_ASSIGN(inner, input.nested(*group));
        BREVANE_TRY(parse_one_bound(inner));
        BREVANE_TRY(inner.expect_end());
        return success();
    }
    // `use<'a, T>` lists captured parameters; without the `<` the word is not taken as this form.
    if (input.peek_ident("use") && input.peek(1) != nullptr && input.peek(1)->is_punct('<')) {
        BREVANE_TRY(input.skip_ident());
        BREVANE_TRY(parse_angle_bracketed(input));
        return success();
    }
    if (input.eat_punct('~')) {
        BREVANE_TRY(input.parse_ident("const"));
    } else if (!input.eat_punct('?')) {
        input.eat_ident("const");
    }
    input.eat_ident("async");
    if (input.peek_ident("for")) {
        BREVANE_TRY(parse_bound_lifetimes(input));
    }
    return skip_path(input, PathStyle::Type);
}

}  // namespace

Result<TypePtr> parse_type(Parser& input, bool allow_plus) {
    return parse_type_inner(input, allow_plus);
}

// Parses a type for its errors and its effect on the position alone. The nodes go to a scratch
// pool that dies on return, so no pointer to them may be kept. `scope` is declared after `scratch`
// so that it ends first and the previous pool is current again before the scratch one is
// destroyed.
Status check_type(Parser& input, bool allow_plus) {
    TokenPool scratch;
    NodeScope scope(scratch);
    BREVANE_TRY(parse_type_inner(input, allow_plus));
    return success();
}

// The `Path` is returned by value, but its segments stay in the node pool current during the call,
// so it must not outlive that pool.
Result<Path> parse_path(Parser& input, PathStyle style) {
    Path path;
    BREVANE_TRY(parse_path_into(input, style, path));
    return path;
}

Result<PathArguments> parse_angle_bracketed(Parser& input) {
    PathArguments args;
    BREVANE_TRY(parse_angle_bracketed_into(input, args));
    return args;
}

// A trailing `+` is accepted, since the end test runs again after it. Without `allow_plus` at most
// one bound is read and a following `+` is left to the caller.
Status parse_bounds(Parser& input, bool allow_plus) {
    while (!peek_bound_end(input)) {
        BREVANE_TRY(parse_one_bound(input));
        if (!allow_plus || !input.peek_punct('+')) {
            break;
        }
        BREVANE_TRY(input.skip_punct('+'));
    }
    return success();
}

// Checks `for<'a, 'b: 'a>` and keeps nothing. An empty list, a trailing comma and a trailing `+`
// among a lifetime's bounds all pass.
Status parse_bound_lifetimes(Parser& input) {
    BREVANE_TRY(input.parse_ident("for"));
    BREVANE_TRY(input.skip_punct('<'));
    while (!input.peek_punct('>')) {
        BREVANE_TRY(input.parse_lifetime());
        if (input.eat_punct(':')) {
            while (input.peek_lifetime()) {
                BREVANE_TRY(input.parse_lifetime());
                if (!input.peek_punct('+')) {
                    break;
                }
                BREVANE_TRY(input.skip_punct('+'));
            }
        }
        if (!input.peek_punct(',')) {
            break;
        }
        BREVANE_TRY(input.skip_punct(','));
    }
    BREVANE_TRY(input.skip_punct('>'));
    return success();
}

// Checks a path in expression position, including `<T as Trait>::NAME`. Inside the brackets type
// rules apply, so the trait may carry plain `<...>` arguments; after the closing `>` the
// expression style requires `::<`.
Status parse_expr_path(Parser& input) {
    if (input.eat_punct('<')) {
        BREVANE_TRY(check_type(input));
        if (input.eat_ident("as")) {
            BREVANE_TRY(skip_path(input, PathStyle::Type));
        }
        BREVANE_TRY(input.skip_punct('>'));
        BREVANE_TRY(input.skip_punct_seq("::"));
        SegmentList segments;
        return parse_path_segments(input, PathStyle::Expr, segments);
    }
    return skip_path(input, PathStyle::Expr);
}

// Follows `elem` through nested fragment wrappers to the first type of another kind. It relies on
// `elem` being set in a `Group` node, which `parse_group_type` does before it returns one.
const Type& ungroup(const Type& type) {
    const Type* inner = &type;
    while (inner->kind == Type::Kind::Group) {
        inner = inner->elem;
    }
    return *inner;
}

}  // namespace brevane
