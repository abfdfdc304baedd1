// Parameters in scope and inferred where-clause bounds.
#include <gtest/gtest.h>

#include "generics/bounds.h"
#include "generics/params_in_scope.h"
#include "parse/ty.h"
#include "support.h"

namespace brevane {
namespace {

using testing::canon;
using testing::lex_or_die;
using testing::parse_or_die;

// Parses a type on its own, outside any declaration, so a parameter such as `T` is just a path
// here. Text that is no type throws and fails the test.
TypePtr type_of(const char* text) {
    auto type = parse_type_tokens(lex_or_die(text));
    if (!type.ok()) {
        throw std::runtime_error(std::string(type.error().message));
    }
    return *type;
}

TEST(ParamsInScope, IntersectsOnlyThroughPathsAndTheirTypeArguments) {
    auto parsed = parse_or_die("struct S<'a, T, U: Clone, const N: usize>(T);");
    // Of the four parameters just `T` and `U` count: the rows `N` and `a` expect false, as
    // constants and lifetimes are not type parameters.
    ParamsInScope scope(parsed->declaration->generics);
    struct Case {
        const char* type;
        bool mentions;
    };
    // A match needs a path that is the bare parameter, or one reached through type arguments, as
    // `Option<Vec<T>>` reaches `T` in two steps. References, slices, arrays, tuples and trait
    // objects end the search even with `T` inside. So do a longer path such as `T::Assoc`, a
    // leading `::` and the associated type binding `Item = T`.
    const Case cases[] = {
        {"T", true},
        {"Vec<T>", true},
        {"Option<Vec<T>>", true},
        {"a::b::C<T>", true},
        {"Box<U>", true},
        {"HashMap<String, U>", true},
        {"T::Assoc", false},
        {"&'a T", false},
        {"Vec<&'a T>", false},
        {"[T; 4]", false},
        {"[T]", false},
        {"(T,)", false},
        {"(T, u8)", false},
        {"Box<dyn Fn(T)>", false},
        {"<T as Tr>::Out", false},
        {"Iter<Item = T>", false},
        {"N", false},
        {"a", false},
        {"::T", false},
        {"u8", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(scope.intersects(*type_of(c.type)), c.mentions);
    }

    // A constant parameter named `T` must not make the type `T` count as generic.
    auto no_types = parse_or_die("struct S<'a, const T: usize>(&'a u8);");
    ParamsInScope empty(no_types->declaration->generics);
    EXPECT_FALSE(empty.intersects(*type_of("T")));
}

TEST(ParamsInScope, LooksIntoTypesFromMacroFragments) {
    // `TY` stands for a macro fragment that holds `Vec<T>`, so the search has to see through the
    // fragment to find `T`.
    auto parsed = parse_or_die("struct S<T>(TY);", "TY", "Vec<T>");
    ParamsInScope scope(parsed->declaration->generics);
    EXPECT_TRUE(scope.intersects(*parsed->declaration->fields.fields[0].ty));
    // The second field uses `T` itself, but the question is asked about the first alone, whose
    // fragment holds `u8`.
    auto plain = parse_or_die("struct S<T>(TY, T);", "TY", "u8");
    ParamsInScope other(plain->declaration->generics);
    EXPECT_FALSE(other.intersects(*plain->declaration->fields.fields[0].ty));
}

TEST(InferredBounds, KeepsFirstInsertionOrderAndDropsDuplicates) {
    auto parsed = parse_or_die("struct S<T, U>(T, U);");
    InferredBounds bounds;
    bounds.insert(lex_or_die("T"), lex_or_die("A"));
    bounds.insert(lex_or_die("U"), lex_or_die("B"));
    bounds.insert(lex_or_die("T"), lex_or_die("C"));
    // Repeats the first insertion and must leave no trace: the clause has `T: A + C`, not `A + C +
    // A`.
    bounds.insert(lex_or_die("T"), lex_or_die("A"));
    // Same text under different spans is the same type.
    bounds.insert(lex_or_die("U"), Trait::Debug);
    EXPECT_EQ(testing::loose(bounds.augment_where_clause(parsed->declaration->generics)),
              testing::loose("where T: A + C, U: B + ::core::fmt::Debug"));
}

TEST(InferredBounds, ExtendsTheDeclarationsWhereClause) {
    struct Case {
        const char* declaration;
        bool insert;
        const char* expected;
    };
    // Without bounds the declaration's clause comes back as it was, or empty if there is none.
    // With bounds, a comma is added just where it is needed: after `T: Clone`, but not after `T:
    // Clone,` or a bare `where`.
    const Case cases[] = {
        {"struct S<T>(T);", false, ""},
        {"struct S<T>(T);", true, "where T: X"},
        {"struct S<T>(T) where T: Clone;", false, "where T: Clone"},
        {"struct S<T>(T) where T: Clone;", true, "where T: Clone, T: X"},
        {"struct S<T>(T) where T: Clone,;", true, "where T: Clone, T: X"},
        {"struct S<T>(T) where;", true, "where T: X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declaration);
        auto parsed = parse_or_die(c.declaration);
        InferredBounds bounds;
        if (c.insert) {
            bounds.insert(lex_or_die("T"), lex_or_die("X"));
        }
        EXPECT_EQ(testing::loose(bounds.augment_where_clause(parsed->declaration->generics)),
                  testing::loose(c.expected));
    }
}

TEST(InferredBounds, KeepsTheSpansOfTheFirstInsertion) {
    auto parsed = parse_or_die("struct S<T>(T);");
    // Both insertions have the text `T` but different spans, 7 and 9. They merge into one entry,
    // and the clause must show the 7.
    TokenStream first(TokenTree::make_ident("T", 7));
    TokenStream second(TokenTree::make_ident("T", 9));
    InferredBounds bounds;
    bounds.insert(first, lex_or_die("A"));
    bounds.insert(second, lex_or_die("B"));
    TokenStream clause = bounds.augment_where_clause(parsed->declaration->generics);
    // Stops here on a mismatch, since the index 1 used below is the type `T` just when `where`
    // comes first.
    ASSERT_EQ(testing::loose(clause), testing::loose("where T: A + B"));
    EXPECT_EQ(TreeList(clause)[1].span, 7u);
    EXPECT_EQ(clause.front().span, call_site_span);
}

}  // namespace
}  // namespace brevane
