// Type shapes as written: `Option<T>` and backtrace recognition by the last
// path segment.
#include "type_shape.h"

#include <gtest/gtest.h>

#include "support.h"

namespace brevane {
namespace {

using testing::lex_or_die;
using testing::loose;

// Parses type texts into `Type` trees and checks what the shape predicates answer for them. The
// backtrace and location tests hand a predicate and a table of `ShapeCase` rows to
// `expect_shapes`; the option test runs its own loop, because it also checks the type that
// `unoptional_type` takes out. A text that does not parse ends the loop it is in, since there is
// then no type to ask about.
struct ShapeCase {
    const char* type;
    bool expected;
};

// Parses each case's type and checks what `is_shape` says of it.
template <std::size_t N>
void expect_shapes(bool (*is_shape)(const Type&), const ShapeCase (&cases)[N]) {
    for (const ShapeCase& c : cases) {
        auto type = parse_type_tokens(lex_or_die(c.type));
        ASSERT_TRUE(type.ok()) << c.type << ": " << type.error().message;
        EXPECT_EQ(c.expected, is_shape(**type)) << c.type;
    }
}

TEST(TypeShape, RecognisesOptionByItsLastSegmentOnly) {
    struct Case {
        const char* type;
        const char* inner;  // null: not optional
    };
    // The last segment must be `Option` with exactly one argument, a type: `my::Option<E>` counts
    // whatever its path, while two types, a lone lifetime, parentheses or no argument do not. An
    // option inside a reference, parentheses or a `Box` does not count either.
    const Case cases[] = {
        {"Option<io::Error>", "io::Error"},
        {"std::option::Option<E>", "E"},
        {"core::option::Option<E>", "E"},
        {"my::Option<E>", "E"},
        {"Option<Box<dyn std::error::Error + Send>>", "Box<dyn std::error::Error + Send>"},
        {"&Option<E>", nullptr},
        {"(Option<E>)", nullptr},
        {"Box<Option<E>>", nullptr},
        {"Option", nullptr},
        {"Option<E, F>", nullptr},
        {"Option<'a>", nullptr},
        {"Option(E)", nullptr},
        {"MaybeError", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto type = parse_type_tokens(lex_or_die(c.type));
        ASSERT_TRUE(type.ok()) << type.error().message;
        EXPECT_EQ(type_is_option(**type), c.inner != nullptr);
        // A type that is no option must come back whole: `Option<io::Error>` gives `io::Error`,
        // `&Option<E>` gives itself.
        EXPECT_EQ(loose(unoptional_type(**type)), loose(c.inner != nullptr ? c.inner : c.type));
    }
}

TEST(TypeShape, TypeIsBacktrace) {
    const ShapeCase cases[] = {
        {"Backtrace", true},
        {"std::backtrace::Backtrace", true},
        {"errors::Backtrace", true},
        {"::std::backtrace::Backtrace", true},
        {"<T as Trait>::Backtrace", true},
        {"Option<Backtrace>", false},
        {"&Backtrace", false},
        {"Box<Backtrace>", false},
        {"Backtrace<T>", false},
        {"Backtrace()", false},
        {"Backtrace::Frame", false},
        {"backtrace", false},
        {"(Backtrace)", false},
        {"[Backtrace]", false},
        {"(Backtrace,)", false},
    };
    expect_shapes(type_is_backtrace, cases);
}

TEST(TypeShape, TypeIsSpelledBacktrace) {
    // One `Option` around the type is looked through and no more, so `Option<Option<Backtrace>>`
    // fails; a `Box` or a reference still hides it.
    const ShapeCase cases[] = {
        {"Backtrace", true},
        {"std::backtrace::Backtrace", true},
        {"Option<Backtrace>", true},
        {"core::option::Option<std::backtrace::Backtrace>", true},
        {"Option<Option<Backtrace>>", false},
        {"Box<Backtrace>", false},
        {"Option<Box<Backtrace>>", false},
        {"&Backtrace", false},
        {"Trace", false},
    };
    expect_shapes(type_is_spelled_backtrace, cases);
}

TEST(TypeShape, TypeIsLocation) {
    // What counts is a shared reference straight to a path that ends in `Location`. Lifetimes may
    // be missing, as in `&Location`, but `mut`, a second `&`, a slice, a raw pointer or a further
    // segment such as `::Inner` rules it out.
    const ShapeCase cases[] = {
        {"&'static Location<'static>", true},
        {"&'static core::panic::Location<'static>", true},
        {"&'a std::panic::Location<'a>", true},
        {"&Location", true},
        {"&'static mut Location<'static>", false},
        {"&mut Location<'static>", false},
        {"Location<'static>", false},
        {"&&'static Location<'static>", false},
        {"&'static Location<'static>::Inner", false},
        {"&'static [Location<'static>]", false},
        {"*const Location<'static>", false},
        {"&'static Box<Location<'static>>", false},
        {"&'static location::Place", false},
    };
    expect_shapes(type_is_location, cases);
}

}  // namespace
}  // namespace brevane
