// The declaration and type parser: every well-formed declaration a derive can
// receive parses, nodes keep their tokens as written, the generics split prints
// what an impl needs, and bad or deeply nested input is an error, not a crash.
#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "parse/cursor.h"
#include "parse/item.h"
#include "parse/ty.h"
#include "support.h"
#include "tokens/token_pool.h"

namespace brevane {
namespace {

using testing::canon;
using testing::lex_or_die;
using testing::parse_or_die;

// Drives the declaration and type parser with short Rust sources, mostly from tables whose row is
// named by SCOPED_TRACE when a check fails. Whole declarations go through parse_or_die or
// parse_declaration, lone types through parse_type_tokens, and cursor behaviour is tested on a
// Parser built directly over a token stream. Results are judged by node kinds and fields, by exact
// error text, or by tokens printed back and compared with canon text or with the output of marked.
// ASSERT checks guard the values that later lines dereference or index, so their order matters.
TEST(Parser, AcceptsWellFormedDeclarations) {
    const char* cases[] = {
        // Bodies.
        "struct S;",
        "struct S {}",
        "struct S();",
        "pub struct S { pub a: u8, pub(crate) b: u16, pub(in crate::x) c: u32, pub(super) d: u64 }",
        "struct S(pub u8, pub (u8, u8), crate::X);",
        "enum E {}",
        "enum E { A, B(u8), C { x: u8 }, }",
        "enum E { A = 1, B = 1 + 2, C = foo::<u8, u16>(), D = { 3 } }",
        "union U { a: u32, b: f32 }",
        "#[doc = \"x\"] #[repr(C)] union U<T: Copy> where T: Clone { a: T }",
        // Generic parameters.
        "struct S<'a, 'b: 'a, 'c: 'a + 'b>(&'a u8, &'b u8, &'c u8);",
        "struct S<T: ?Sized + Send, U = u8, V: Clone = Vec<u8>>(Box<T>, U, V);",
        "struct S<const N: usize, const M: u8 = 3, const K: i32 = -1, const B: bool = { true }>;",
        "struct S<#[cfg(x)] T>(T);",
        "struct S<T: for<'a> Fn(&'a u8) -> &'a u8, U: ~const Clone, V: (Clone) + use<'static>>(T, U, V);",
        // Where clauses.
        "struct S<T> where T: Clone, { a: T }",
        "struct S<'a, T>(T, &'a ()) where T: 'a, for<'b> &'b T: Into<u8>, 'a: 'static;",
        "struct S<T> where Vec<T>: Default, <T as Iterator>::Item: Copy { a: T }",
        "struct S<T>(T) where T: Iterator<Item = u8> + Trait<N = 3, Assoc: Send>;",
        // Every type form.
        "struct S { a: <T as Trait>::Assoc, b: <T>::Assoc, c: ::std::vec::Vec<u8> }",
        "struct S<'a> { a: Box<dyn A + B + 'a>, b: &'a (dyn Error + Send + Sync + 'static) }",
        "struct S { a: fn(&str) -> bool, b: unsafe extern \"C\" fn(i32, ...) -> u8, c: for<'a> fn(&'a u8) }",
        "struct S<const N: usize> { a: [u8; N + 1], b: [[u8; 4]; 2], c: &'static [u8] }",
        "struct S { a: *const u8, b: *mut *const u8, c: &&u8, d: &mut &'static mut u8 }",
        "struct S { a: (), b: (u8,), c: (u8, u16, u32), d: (u8), e: ! , f: _ }",
        "struct S { a: my_macro!(x y z), b: m::other![1, 2], c: Fn(u8) -> u8 }",
        "struct S { a: Vec::<u8>, b: Option<Box<dyn Fn(u8) -> u8 + Send>>, c: Vec<Vec<u8>> }",
        "struct S<T> { a: T::Assoc, b: Self_, c: r#type::r#in }",
        "struct S { a: fn(#[attr] x: u8, _: u16) }",
        "struct S<F: Fn() -> u8> { f: F }",
        "struct S<'a> { a: impl Iterator<Item = &'a u8> }",
        "pub(crate) struct S<T, const N: usize>([T; N]) where T: Copy;",
        "struct S<T> { a: T, b: u8 = 5, c: Vec<u8> = Vec::new() }",
    };
    for (const char* source : cases) {
        SCOPED_TRACE(source);
        auto parsed = parse_or_die(source);
        // Comparing against canon(source) rather than the raw string keeps a row's spacing from
        // mattering. Because the whole declaration is compared, a dropped attribute, trailing
        // comma or where clause would show up here even though the parse succeeded.
        EXPECT_EQ(to_string(parsed->declaration->tokens), canon(source));
    }
}

// The sources all pass lex_or_die first, so a failure counted here comes from the parser and not
// from the lexer.
TEST(Parser, RejectsMalformedDeclarations) {
    struct Case {
        const char* source;
        const char* message;
    };
    // A brace or parenthesis group is parsed as an input of its own, so `struct S { a }` reports
    // the end of input although `}` follows in the text. The two trailing-word rows differ because
    // `struct S(u8)` still needs its `;`, while `struct S;` is already complete and the extra word
    // is left over.
    const Case cases[] = {
        {"fn f() {}", "expected `struct`, `enum` or `union`"},
        {"struct S { a }", "unexpected end of input, expected `:`"},
        {"struct S { a: }", "unexpected end of input, expected type"},
        {"struct S(u8) extra", "expected `;`"},
        {"struct S; trailing", "unexpected token"},
        {"enum E { A B }", "expected `,`"},
        {"struct S<T { a: T }", "expected `>`"},
        {"struct S { a: &'a }", "unexpected end of input, expected type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        TokenStream tokens = lex_or_die(c.source);
        auto result = parse_declaration(tokens);
        ASSERT_FALSE(result.ok());
        // The full message is compared, so rewording an error in the parser means updating this
        // table too.
        EXPECT_EQ(result.error().message, c.message);
    }
}

TEST(Parser, KeepsStructureOfTypes) {
    // The source ends in `>>`, which has to close two argument lists, first that of Option and
    // then that of Vec.
    auto type = parse_type_tokens(lex_or_die("&'a mut Vec<Option<T>>"));
    ASSERT_TRUE(type.ok());
    EXPECT_EQ((*type)->kind, Type::Kind::Reference);
    // Lifetimes are stored without their apostrophe: `'a` is kept as `a`.
    EXPECT_EQ((*type)->lifetime, "a");
    const Type& vec = *(*type)->elem;
    ASSERT_EQ(vec.kind, Type::Kind::Path);
    ASSERT_EQ(vec.path.segments.size(), 1u);
    const PathArguments& args = vec.path.segments[0].arguments;
    ASSERT_EQ(args.kind, PathArguments::Kind::AngleBracketed);
    ASSERT_EQ(args.args.size(), 1u);
    EXPECT_EQ(to_string(args.args[0].type->tokens), canon("Option<T>"));

    auto qualified = parse_type_tokens(lex_or_die("<T as a::Trait>::Out"));
    ASSERT_TRUE(qualified.ok());
    ASSERT_NE((*qualified)->qself.type, nullptr);
    // The position counts the leading path segments that belong to the trait. For `<T as
    // a::Trait>::Out` the path holds a, Trait and Out, so 2 marks the boundary and Out is the
    // associated item after it. T is held in qself.type and is not a segment.
    EXPECT_EQ((*qualified)->qself.position, 2u);
    EXPECT_EQ((*qualified)->path.segments.size(), 3u);

    struct KindCase {
        const char* source;
        Type::Kind kind;
    };
    // Near neighbours are paired on purpose: a comma makes `(A, B)` a tuple while `(A)` is a
    // parenthesised type, a `;` separates array from slice, and a leading `for<'a>` leaves a
    // function pointer a BareFn.
    const KindCase kinds[] = {
        {"dyn A + B + 'a", Type::Kind::TraitObject},
        {"impl Fn(u8) -> u8", Type::Kind::ImplTrait},
        {"fn(&str) -> bool", Type::Kind::BareFn},
        {"[T; N + 1]", Type::Kind::Array},
        {"[T]", Type::Kind::Slice},
        {"*const T", Type::Kind::Ptr},
        {"m!(a)", Type::Kind::Macro},
        {"(A, B)", Type::Kind::Tuple},
        {"(A)", Type::Kind::Paren},
        {"!", Type::Kind::Never},
        {"_", Type::Kind::Infer},
        {"for<'a> fn(&'a u8)", Type::Kind::BareFn},
    };
    for (const KindCase& c : kinds) {
        SCOPED_TRACE(c.source);
        auto parsed = parse_type_tokens(lex_or_die(c.source));
        ASSERT_TRUE(parsed.ok()) << parsed.error().message;
        EXPECT_EQ((*parsed)->kind, c.kind);
    }
}

// Segment, argument and element lists are collected a few in place and the
// rest elsewhere before they are stored: lists past that point must keep
// every element, in order.
TEST(Parser, LongListsKeepEveryElementInOrder) {
    // Each segment's name, then its argument count.
    auto segments_of = [](const Type& type) {
        // Builds one string so that names, order and argument counts are checked in a single
        // comparison. `a::b<X>::c` would give "a0 b1 c0 ", with a trailing space that the expected
        // strings carry as well.
        std::string text;
        for (const PathSegment& segment : type.path.segments) {
            text += str(segment.ident.text) + std::to_string(segment.arguments.args.size()) + " ";
        }
        return text;
    };
    struct PathCase {
        const char* source;
        const char* segments;
    };
    // In the qualified row the trait's segments and those after `>` share one list, so a, b, c, d,
    // e and f all appear and T does not.
    const PathCase paths[] = {
        {"a::b::c::d::e::f::g", "a0 b0 c0 d0 e0 f0 g0 "},
        {"a::b<X>::c::d::e<Y, Z>", "a0 b1 c0 d0 e2 "},
        {"<T as a::b::c>::d::e::f", "a0 b0 c0 d0 e0 f0 "},
    };
    for (const PathCase& c : paths) {
        SCOPED_TRACE(c.source);
        auto parsed = parse_type_tokens(lex_or_die(c.source));
        ASSERT_TRUE(parsed.ok()) << parsed.error().message;
        EXPECT_EQ(segments_of(**parsed), c.segments);
    }
    auto qualified = parse_type_tokens(lex_or_die("<T as a::b::c>::d::e::f"));
    ASSERT_TRUE(qualified.ok());
    ASSERT_NE((*qualified)->qself.type, nullptr);
    // The trait path `a::b::c` has three segments, so the boundary must still be right when the
    // path is longer than in the shorter qualified case above.
    EXPECT_EQ((*qualified)->qself.position, 3u);
    EXPECT_EQ(to_string((*qualified)->qself.type->tokens), "T");

    using Arg = GenericArgument::Kind;
    // The eight arguments mix all the kinds that the list below names. `Item = B` and `N = 4`
    // differ only in what follows the `=`, a type or a constant, and the closing `'static` shows
    // that a lifetime is accepted after types and keeps its written place.
    auto args = parse_type_tokens(lex_or_die("F<'a, A, 3, Item = B, N = 4, C: Clone, D, 'static>"));
    ASSERT_TRUE(args.ok()) << args.error().message;
    const NodeList<GenericArgument>& list = (*args)->path.segments[0].arguments.args;
    const Arg kinds[] = {Arg::Lifetime,   Arg::Type,       Arg::Const, Arg::AssocType,
                         Arg::AssocConst, Arg::Constraint, Arg::Type,  Arg::Lifetime};
    // The sizes must match before the loop, which uses the list's size to index the fixed kinds
    // array and would otherwise read past its end.
    ASSERT_EQ(list.size(), std::size(kinds));
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].kind, kinds[i]) << "argument " << i;
    }
    // The kinds alone would not notice two type arguments being swapped, so the contents are
    // checked at both ends and in between: A at index 1, B at 3 and D at 6.
    EXPECT_EQ(list[0].lifetime, "a");
    EXPECT_EQ(to_string(list[1].type->tokens), "A");
    EXPECT_EQ(to_string(list[3].type->tokens), "B");
    EXPECT_EQ(to_string(list[6].type->tokens), "D");
    EXPECT_EQ(list[7].lifetime, "static");

    auto tuple = parse_type_tokens(lex_or_die("(T0, T1, T2, T3, T4, T5, T6, T7, T8, T9, T10,)"));
    ASSERT_TRUE(tuple.ok()) << tuple.error().message;
    // T0 to T10 are eleven elements; the trailing comma does not add a twelfth.
    ASSERT_EQ((*tuple)->elems.size(), 11u);
    for (std::size_t i = 0; i < 11; ++i) {
        EXPECT_EQ(to_string((*tuple)->elems[i]->tokens), "T" + std::to_string(i));
    }
}

// A type that is only checked is parsed like any other: it accepts and
// rejects the same input and stops at the same place, with the same error.
TEST(Parser, CheckingATypeAgreesWithParsingIt) {
    struct Case {
        const char* source;
        bool allow_plus;
    };
    // A row does not say whether its type should parse, only that both routes must agree. Most
    // sources carry extra tokens after the type, which is what makes the stopping place visible.
    const Case cases[] = {
        {"Vec<Option<T>> , rest", true},
        {"fn(a: u8, fn(&str) -> bool) -> u8 ; rest", true},
        {"<T as a::Trait<U>>::Out<'a> = x", true},
        {"dyn A + B + 'a > rest", true},
        {"A + B", false},
        {"&'a mut [(u8, T); 4]", true},
        {"Vec<", true},
        {"fn(u8) -> ", true},
        {"'a", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        TokenStream tokens = lex_or_die(c.source);
        // Two separate cursors over the same stream, since parsing advances a cursor and the check
        // must start from the same first token.
        Parser parsed(tokens);
        Parser checked(tokens);
        auto type = parse_type(parsed, c.allow_plus);
        Status status = check_type(checked, c.allow_plus);
        ASSERT_EQ(status.ok(), type.ok());
        if (type.ok()) {
            // What is left over shows where each cursor stopped: after `Vec<Option<T>>` in the
            // first row, both should still hold `, rest`.
            EXPECT_EQ(to_string(checked.parse_rest()), to_string(parsed.parse_rest()));
        } else {
            EXPECT_EQ(status.error().message, type.error().message);
        }
    }
}

// Type nodes live in the token pool beside the tokens: a later parse that
// needs more of the pool must leave earlier types as they were.
TEST(Parser, TypesStayIntactAsThePoolGrows) {
    // The pool is declared before the scope and the vector, so it is destroyed last and outlives
    // the node pointers collected below.
    TokenPool pool;
    TokenPool::Scope scope(pool);
    std::vector<TypePtr> types;
    for (int i = 0; i < 3000; ++i) {
        // The number goes into the lifetime and two type names, so each tree is unique: round 7
        // parses `&'l7 a::Vec<Option<T7>, (u7, B)>`. If a later parse overwrote an earlier node,
        // the wrong number would be read back.
        std::string n = std::to_string(i);
        auto parsed =
            parse_type_tokens(lex_or_die("&'l" + n + " a::Vec<Option<T" + n + ">, (u" + n + ", B)>"));
        ASSERT_TRUE(parsed.ok()) << parsed.error().message;
        types.push_back(*parsed);
    }
    // Reading starts only after all 3000 parses are done, so even the first type is checked after
    // the pool has taken in the others. Checking inside the first loop would miss damage done by
    // later rounds.
    for (std::size_t i = 0; i < types.size(); ++i) {
        SCOPED_TRACE(i);
        std::string n = std::to_string(i);
        const Type& reference = *types[i];
        EXPECT_EQ(reference.lifetime, "l" + n);
        const Type& vec = *reference.elem;
        ASSERT_EQ(vec.path.segments.size(), 2u);
        EXPECT_EQ(vec.path.segments[1].ident.text, "Vec");
        const NodeList<GenericArgument>& args = vec.path.segments[1].arguments.args;
        ASSERT_EQ(args.size(), 2u);
        const Type& option = *args[0].type;
        EXPECT_EQ(to_string(option.path.segments[0].arguments.args[0].type->tokens), "T" + n);
        ASSERT_EQ(args[1].type->elems.size(), 2u);
        EXPECT_EQ(to_string(args[1].type->elems[0]->tokens), "u" + n);
    }
}

TEST(Parser, PathSegmentsAndGenericArgumentsByWhatFollowsTheName) {
    using Args = PathArguments::Kind;
    using Arg = GenericArgument::Kind;
    struct Case {
        const char* source;
        std::size_t segments;
        // Of the last segment; the first argument's kind when it has any.
        Args arguments;
        // The default only fills in rows without arguments, where it is not looked at.
        Arg first = Arg::Type;
    };
    // A leading `::` adds no segment, so `::a::b` has two. `a::<T>::b` expects None because the
    // arguments sit on a, not on the last segment. `Item<'a> = &'a u8` shows that the name before
    // `=` may have arguments of its own and still be an associated type.
    const Case cases[] = {
        {"a::b::c", 3, Args::None},
        {"::a::b", 2, Args::None},
        {"a::<T>::b", 2, Args::None},
        {"a::<T>", 1, Args::AngleBracketed, Arg::Type},
        {"Vec<<T as Tr>::Out>", 1, Args::AngleBracketed, Arg::Type},
        {"I<Item = u8>", 1, Args::AngleBracketed, Arg::AssocType},
        {"I<Item<'a> = &'a u8>", 1, Args::AngleBracketed, Arg::AssocType},
        {"A<N = 3>", 1, Args::AngleBracketed, Arg::AssocConst},
        {"A<Item: Clone>", 1, Args::AngleBracketed, Arg::Constraint},
        {"A<a::B>", 1, Args::AngleBracketed, Arg::Type},
        {"A<'a, T>", 1, Args::AngleBracketed, Arg::Lifetime},
        {"A<3>", 1, Args::AngleBracketed, Arg::Const},
        {"A<-1>", 1, Args::AngleBracketed, Arg::Const},
        {"A<>", 1, Args::AngleBracketed},
        {"a::Fn(u8) -> u8", 2, Args::Parenthesized},
        {"self::a", 2, Args::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        auto parsed = parse_type_tokens(lex_or_die(c.source));
        ASSERT_TRUE(parsed.ok()) << parsed.error().message;
        const Path& path = (*parsed)->path;
        ASSERT_EQ(path.segments.size(), c.segments);
        const PathArguments& last = path.segments.back().arguments;
        EXPECT_EQ(last.kind, c.arguments);
        // `A<>` is AngleBracketed with an empty list, so the kind alone does not promise an
        // element, and front() on an empty list would be invalid.
        if (!last.args.empty()) {
            EXPECT_EQ(last.args.front().kind, c.first);
        }
    }
    // `a::<T>::b` keeps the turbofish arguments on the first segment.
    auto turbofish = parse_type_tokens(lex_or_die("a::<T>::b"));
    ASSERT_TRUE(turbofish.ok());
    EXPECT_EQ((*turbofish)->path.segments[0].arguments.args.size(), 1u);

    // A path does not end in `::`, `<=` does not open arguments and a
    // keyword is not a segment.
    for (const char* bad : {"a::b::", "a<=b", "a::fn", "A<Item == u8>"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parse_type_tokens(lex_or_die(bad)).ok());
    }
}

// Trees as written, one space between any two, an invisible group as
// `$( … )`.
std::string marked(TokenRange range) {
    std::string out;
    for (const TokenTree& tree : range) {
        // The separator depends on this call's own output, and each nested call starts with an
        // empty string. Group contents therefore get no padding: `$(Option<u8>)` prints as
        // `$(Option < u8 >)`, and an empty group as `$()`.
        out += out.empty() ? "" : " ";
        // Invisible groups are tested first because the next branch takes any remaining group and
        // prints its delimiter text, which would lose the `$( )` marking.
        if (tree.is_group(Delimiter::None)) {
            out += "$(" + marked(tree.contents()) + ")";
        } else if (tree.is_group()) {
            out += std::string(open_text(tree.delimiter)) + marked(tree.contents()) +
                   std::string(close_text(tree.delimiter));
        } else {
            out += str(to_string(tree));
        }
    }
    return out;
}

// Token-level reads look through invisible groups (`$( … )` here) at any
// depth and distance, empty ones included; forks taken at every step read
// the same rest on their own after the parser has moved on.
TEST(Parser, TokenReadsLookThroughInvisibleGroups) {
    struct Case {
        const char* source;
        const char* idents;
    };
    const Case cases[] = {
        {"a $(b c) d $() e", "a b c d e"},
        {"$(a)", "a"},
        {"$($($(a) b) c) d", "a b c d"},
        {"a $(b $(c $(d $(e) e_end) d_end) c_end) b_end", "a b c d e e_end d_end c_end b_end"},
        {"$() $($()) a $()", "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        TokenStream stream = testing::lex_invisible(c.source);
        TokenStream idents = lex_or_die(c.idents);
        TreeList expected(idents);
        Parser input(stream);
        // Lookahead is tested at all distances before anything is consumed. In `a $(b c) d $() e`,
        // d is at distance 3, counted across the group's end, and e at 4, past an empty group.
        for (std::size_t n = 0; n < expected.size(); ++n) {
            EXPECT_TRUE(input.peek_ident_at(n, expected[n].text)) << n;
        }
        // One past the last identifier there is nothing to see, even where empty groups trail as
        // in `a $()`, because they do not count as trees at this level.
        EXPECT_EQ(input.peek(expected.size()), nullptr);
        std::vector<Parser> forks;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // The fork is taken before the identifier is read, so forks[i] starts at identifier i.
            forks.push_back(input.fork());
            auto ident = input.parse_ident();
            ASSERT_TRUE(ident.ok()) << i;
            EXPECT_EQ(ident->text, expected[i].text) << i;
        }
        EXPECT_TRUE(input.is_empty());
        // By now the main parser is at its end. In the first row forks[2] must still read c, d and
        // e, which fails if a fork shares its position, or its way out of a group, with the parser
        // it came from.
        for (std::size_t start = 0; start < forks.size(); ++start) {
            Parser& fork = forks[start];
            for (std::size_t i = start; i < expected.size(); ++i) {
                auto ident = fork.parse_ident();
                ASSERT_TRUE(ident.ok()) << "from " << start;
                EXPECT_EQ(ident->text, expected[i].text) << "from " << start;
            }
            EXPECT_TRUE(fork.is_empty()) << "from " << start;
        }
    }
    // Two-character punctuation at a distance.
    TokenStream colons = lex_or_die("x ::");
    Parser path(colons);
    // x is at distance 0 and the two colons follow. From 2 at most one colon is left, and from 1
    // there are two but not three, so the other two checks must be false.
    EXPECT_TRUE(path.peek_punct_seq_at(1, "::"));
    EXPECT_FALSE(path.peek_punct_seq_at(2, "::"));
    EXPECT_FALSE(path.peek_punct_seq_at(1, ":::"));
}

// The trees read since a start, as written: a range of the array, or, where
// the parse stopped inside invisible groups it entered, a copy without their
// entries.
TEST(Parser, TokensSinceAStartAreTheTreesRead) {
    struct Case {
        const char* source;
        // Identifiers read before the start and after it.
        std::size_t before;
        std::size_t after;
        const char* tokens;
        bool in_array;
    };
    // In `a $(b c) d`, reading three identifiers finishes the group, so it is returned whole as `a
    // $(b c)`. Reading two stops inside it, and the result is the copy `a b`. Starting inside and
    // reading out, as for `c d`, still gives a range of the array, as no group entry lies between
    // the two.
    const Case cases[] = {
        {"a b c d", 1, 2, "b c", true},          {"a $(b c) d", 0, 3, "a $(b c)", true},
        {"a $(b c) d", 2, 2, "c d", true},       {"a $() b", 1, 1, "$() b", true},
        {"a $(b c) d", 0, 2, "a b", false},      {"$($(a b) c) d", 0, 1, "a", false},
        {"x $(a $(b c) d)", 1, 2, "a b", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        TokenStream stream = testing::lex_invisible(c.source);
        Parser input(stream);
        for (std::size_t i = 0; i < c.before; ++i) {
            ASSERT_TRUE(input.skip_ident().ok());
        }
        // Forking marks the start without moving the input. In `a $() b` the mark falls before the
        // empty group, so that group is part of the tokens read.
        Parser start = input.fork();
        for (std::size_t i = 0; i < c.after; ++i) {
            ASSERT_TRUE(input.skip_ident().ok());
        }
        TokenRange read = input.tokens_since(start);
        EXPECT_EQ(marked(read), c.tokens);
        // The range belongs to the stream when both its ends lie within the stream's entries. The
        // end may equal the array's end, as when the last tree was read.
        bool in_array = read.entries() >= stream.entries() &&
                        read.entries_end() <= stream.entries() + stream.entry_count();
        EXPECT_EQ(in_array, c.in_array);
    }
}

TEST(Parser, ReservedWordsAreExactlyTheKeywords) {
    // Matching is exact: `_` is reserved but `__` is not, and `Self` and `self` are while `SELF`
    // and `Sel` are not.
    const char* reserved[] = {
        "_",        "abstract", "as",     "async",    "await", "become", "box",    "break",  "const",
        "continue", "crate",    "do",     "dyn",      "else",  "enum",   "extern", "false",  "final",
        "fn",       "for",      "if",     "impl",     "in",    "let",    "loop",   "macro",  "match",
        "mod",      "move",     "mut",    "override", "priv",  "pub",    "ref",    "return", "Self",
        "self",     "static",   "struct", "super",    "trait", "true",   "try",    "type",   "typeof",
        "unsafe",   "unsized",  "use",    "virtual",  "where", "while",  "yield"};
    for (const char* word : reserved) {
        EXPECT_TRUE(is_reserved_word(word)) << word;
    }
    // Same first character or same length as a keyword, prefixes, case, raw
    // identifiers and names longer than any keyword.
    const char* plain[] = {
        "",     "a",      "f0",        "fm",        "fns",  "Fn",
        "u32",  "us",     "uses",      "self_",     "SELF", "sel",
        "r#fn", "typeo",  "typeofs",   "__",        "Sel",  "y",
        "ie",   "while_", "abstracts", "continue_", "é",    "a_name_longer_than_sixteen_bytes"};
    for (const char* word : plain) {
        EXPECT_FALSE(is_reserved_word(word)) << word;
    }
}

TEST(Parser, SplitsGenericsForImpls) {
    auto parsed = parse_or_die(
        "struct S<'a: 'b, 'b, T: Clone + 'a = u8, const N: usize = 3>(&'a T, &'b ()) where T: Send, [T; N]: "
        "Copy;");
    const Generics& generics = parsed->declaration->generics;
    // The impl form keeps bounds but drops the defaults `= u8` and `= 3`, which Rust does not
    // allow on an impl's parameters. The type form below keeps names only, so the const parameter
    // becomes plain `N`, ready to follow the type's name.
    EXPECT_EQ(to_string(generics.impl_generics()), canon("<'a: 'b, 'b, T: Clone + 'a, const N: usize>"));
    EXPECT_EQ(to_string(generics.type_generics()), canon("<'a, 'b, T, N>"));
    EXPECT_EQ(to_string(generics.where_clause_tokens()), canon("where T: Send, [T; N]: Copy"));
    EXPECT_TRUE(generics.has_type_params());

    auto plain = parse_or_die("struct S<'a>(&'a u8) where;");
    // A `where` with no predicates yields no tokens at all, not a lone keyword.
    EXPECT_TRUE(plain->declaration->generics.where_clause_tokens().empty());
    EXPECT_FALSE(plain->declaration->generics.has_type_params());
}

TEST(Parser, SpansOfFieldsAndVariantsRunFromFirstAttributeToLastToken) {
    auto parsed = parse_or_die("enum E {\n  /// doc\n  #[error(\"x\")]\n  A { a: Vec<u8> } = 3,\n}");
    const VariantSyntax& variant = parsed->declaration->variants[0];
    EXPECT_EQ(testing::location(parsed->map, variant.tokens.front().span), "2:3");
    EXPECT_EQ(to_string(*last_tree(variant.tokens)), "3");
    const FieldSyntax& field = variant.fields.fields[0];
    EXPECT_EQ(to_string(field.tokens), canon("a: Vec<u8>"));
}

// A type `depth` levels deep, one level per shape repetition.
std::string nested_type(const char* open, const char* close, int depth) {
    // With "Box<", ">" and depth 2 this gives `Box<Box<u8>>`; depth 0 gives plain `u8`. Shapes
    // with an empty close simply stack prefixes.
    std::string out;
    for (int i = 0; i < depth; ++i) {
        out += open;
    }
    out += "u8";
    for (int i = 0; i < depth; ++i) {
        out += close;
    }
    return out;
}

TEST(Parser, EachTypeLevelCountsOnceAgainstTheNestingLimit) {
    struct Shape {
        const char* open;
        const char* close;
        // Groups are also limited by the lexer; the parser's own count is
        // checked past the limit for the shapes without groups.
        bool groups;
    };
    // Each shape nests through a different part of the type grammar. The qualified one grows on
    // the left: two levels read `<<u8 as T>::X as T>::X`.
    const Shape shapes[] = {
        {"Box<", ">", false},    {"&", "", false},          {"&'a mut ", "", false}, {"*const ", "", false},
        {"fn() -> ", "", false}, {"<", " as T>::X", false}, {"(", ",)", true},       {"[", "]", true},
        {"[", "; 3]", true},     {"dyn Fn(", ")", true},
    };
    for (const Shape& shape : shapes) {
        // Depth 128 must pass and 257 must fail, so the limit is held between the two rather than
        // fixed to one number. A shape that counted each level twice would already stand at 256
        // here.
        const std::string shallow = "struct S { a: " + nested_type(shape.open, shape.close, 128) + " }";
        auto parsed = parse_declaration(lex_or_die(shallow));
        EXPECT_TRUE(parsed.ok()) << shape.open << ": " << (parsed.ok() ? "" : parsed.error().message);
        if (shape.groups) {
            continue;
        }
        const std::string deep = "struct S { a: " + nested_type(shape.open, shape.close, 257) + " }";
        auto rejected = parse_declaration(lex_or_die(deep));
        ASSERT_FALSE(rejected.ok()) << shape.open;
        EXPECT_EQ(rejected.error().message, "nesting too deep") << shape.open;
    }
}

TEST(Parser, DeepNestingIsAnErrorNotAStackOverflow) {
    std::string nested_types = "struct S { a: ";
    for (int i = 0; i < 10000; ++i) {
        nested_types += "Box<";
    }
    nested_types += "u8";
    nested_types += std::string(10000, '>');
    nested_types += " }";
    // The only group is the struct's body, as angle brackets are ordinary punctuation to the
    // lexer. The 10000 levels therefore reach the parser, whose own count has to stop the
    // recursion.
    TokenStream tokens = lex_or_die(nested_types);
    auto result = parse_declaration(tokens);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, "nesting too deep");

    // Groups nested beyond the limit, built without the lexer (which has its
    // own limit).
    TokenStream deep = lex_or_die("struct S");
    std::size_t body = deep.open_group(Delimiter::Brace, 0);
    append(deep, lex_or_die("a:"));
    for (int i = 0; i < 10000; ++i) {
        deep.open_group(Delimiter::Parenthesis, 0);
    }
    // After body come the entries for `a` and `:`, so the first parenthesis is at body + 3.
    // Counting down closes the innermost group first and stops after that entry: with body 2, the
    // indices run from 10004 to 5. The body has to be closed last, as it encloses them all.
    for (std::size_t group = deep.entry_count(); group > body + 3; --group) {
        deep.close_group(group - 1);
    }
    deep.close_group(body);
    // Confirms the hand-built stream is well formed before it is parsed: `struct`, `S` and one
    // brace group holding the rest.
    EXPECT_EQ(TreeList(deep).size(), 3u);
    auto deep_result = parse_declaration(deep);
    ASSERT_FALSE(deep_result.ok());
    EXPECT_EQ(deep_result.error().message, "nesting too deep");
}

// Field and type tokens are ranges of the declaration's own copy of its
// tokens, or copies where a field stopped inside an invisible group (`$( … )`
// here) it entered: they read back as written, with their spans, after the
// stream parsed from is gone. A type read from an invisible group is a
// grouped type.
TEST(Parser, FieldAndTypeTokensAreKeptAsWritten) {
    struct Case {
        const char* source;
        const char* field;
        const char* type;
        Type::Kind kind;
    };
    // `$(a): u8` keeps its group because the field reads past it. In `$(a: u8, b): u16` the first
    // field ends inside the group, so its tokens are `a : u8` with no marker. Only a type that is
    // wholly one invisible group becomes Kind::Group; a group inside `Vec<…>` leaves the outer
    // type a Path.
    const Case cases[] = {
        {"struct S { pub a: Vec<Option<T>>, b: u8 }", "pub a : Vec < Option < T > >", "Vec < Option < T > >",
         Type::Kind::Path},
        {"struct S(#[source] Box<dyn E + Send>);", "# [source] Box < dyn E + Send >", "Box < dyn E + Send >",
         Type::Kind::Path},
        {"struct S { a: Vec<$(Option<u8>)>, b: u8 }", "a : Vec < $(Option < u8 >) >",
         "Vec < $(Option < u8 >) >", Type::Kind::Path},
        {"struct S { a: $(u8) }", "a : $(u8)", "$(u8)", Type::Kind::Group},
        {"struct S { $(a): u8 }", "$(a) : u8", "u8", Type::Kind::Path},
        {"struct S($(pub) u8);", "$(pub) u8", "u8", Type::Kind::Path},
        {"struct S { $(a: u8, b): u16 }", "a : u8", "u8", Type::Kind::Path},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        std::optional<Declaration> declaration;
        // The lexed stream is a temporary that ends with this statement, while the declaration
        // lives on in the optional. The reads below therefore depend on what the declaration
        // itself holds.
        declaration = parse_declaration(testing::lex_invisible(c.source)).value();
        const FieldSyntax& field = declaration->fields.fields[0];
        EXPECT_EQ(marked(field.tokens), c.field);
        EXPECT_EQ(marked(field.ty->tokens), c.type);
        EXPECT_EQ(field.ty->kind, c.kind);
        // No row has a default value, so field and type must end on the same token. Equal spans
        // show that copied tokens keep their source positions, which the text comparison above
        // cannot tell.
        EXPECT_EQ(last_tree(field.tokens)->span, last_tree(field.ty->tokens)->span);
    }
    // A `$e:expr` discriminant is one tree.
    auto with_expr = parse_declaration(testing::lex_invisible("enum E { A = $(1 + 2), B }"));
    ASSERT_TRUE(with_expr.ok()) << with_expr.error().message;
    ASSERT_EQ(with_expr->variants.size(), 2u);
    // The stored discriminant includes its `=`, and the expression stays one group after it
    // instead of being spread into `1 + 2`.
    EXPECT_EQ(marked(with_expr->variants[0].discriminant), "= $(1 + 2)");
}

}  // namespace
}  // namespace brevane
