// The fragments struct and enum generation share: the field patterns and the
// `From` initializers.
#include "expand/fragments.h"

#include <gtest/gtest.h>

#include <variant>

#include "ast.h"
#include "support.h"

namespace brevane {
namespace {

using testing::lex_or_die;
using testing::loose;
using testing::parse_or_die;
using testing::ParsedDeclaration;

// The fields of the struct, or of the first variant, as the model has them.
Vec<Field> fields_of(const ParsedDeclaration& parsed) {
    // Goes through `Input::from_syntax`, so the tests see fields as the model presents them and
    // not as the parser left them. A declaration the model rejects throws, which fails the test
    // with the model's own message.
    auto input = Input::from_syntax(*parsed.declaration);
    if (!input.ok()) {
        throw std::runtime_error(std::string(input.error().message));
    }
    if (auto* item = input->as_struct()) {
        return item->fields;
    }
    // Anything that is not a struct is taken to be an enum with at least one variant; an empty
    // enum would index past the end.
    return input->as_enum()->variants[0].fields;
}

TEST(Fragments, FieldPatternsBindEveryField) {
    struct Case {
        const char* declaration;
        const char* pattern;
    };
    // A unit struct and one with empty braces share the pattern `{}`, which Rust accepts for both.
    // Tuple fields bind to `_0`, `_1` and so on, and a raw name keeps its `r#`.
    const Case cases[] = {
        {"struct E;", "{}"},
        {"struct E {}", "{}"},
        {"struct E(u8, u16, u32);", "(_0, _1, _2)"},
        {"struct E { kind: u8, path: String }", "{ kind, path }"},
        {"struct E { r#type: u8 }", "{ r#type }"},
        {"enum E { V(u8) }", "(_0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declaration);
        auto parsed = parse_or_die(c.declaration);
        EXPECT_EQ(loose(fields_pat(fields_of(*parsed))), loose(c.pattern));
    }
}

TEST(Fragments, FromInitializersCaptureABacktraceIntoADistinctField) {
    struct Case {
        const char* declaration;
        // When set, the backtrace is the field at index 1. The source is at index 0 in every row.
        bool with_backtrace;
        const char* initializer;
    };
    // An `Option` field gets its value wrapped in `Some`, while a plain backtrace field is
    // converted with `From::from`. In the five-field tuple the expected indexes jump from 2 to 4,
    // because field 3 is a `&mut` reference and gets no initializer.
    const Case cases[] = {
        {"struct E(io::Error);", false, "{ 0: source, }"},
        {"struct E { source: Option<io::Error>, backtrace: Backtrace }", true,
         "{ source: ::core::option::Option::Some(source),"
         " backtrace: ::core::convert::From::from(std::backtrace::Backtrace::capture()), }"},
        {"struct E { source: io::Error, trace: Option<Backtrace> }", true,
         "{ source: source, trace: ::core::option::Option::Some(std::backtrace::Backtrace::capture()), }"},
        // Caller locations after the backtrace, in declaration order; a
        // `&mut` or a field with a role is none.
        {"struct E { source: io::Error, at: &'static Location<'static> }", false,
         "{ source: source, at: ::core::panic::Location::caller(), }"},
        {"struct E(io::Error, Backtrace, &'static std::panic::Location<'static>,"
         " &'static mut Location<'static>, &'static core::panic::Location<'static>);",
         true,
         "{ 0: source, 1: ::core::convert::From::from(std::backtrace::Backtrace::capture()),"
         " 2: ::core::panic::Location::caller(), 4: ::core::panic::Location::caller(), }"},
        {"struct E { source: io::Error, #[source] at: &'static Location<'static> }", false,
         "{ source: source, }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declaration);
        auto parsed = parse_or_die(c.declaration);
        Vec<Field> fields = fields_of(*parsed);
        // Points into `fields`, so the vector must stay unchanged until the call below has
        // returned. Null stands for a declaration without a backtrace field.
        const Field* backtrace = c.with_backtrace ? &fields[1] : nullptr;
        EXPECT_EQ(loose(from_initializer(fields[0], backtrace, fields)), loose(c.initializer));
    }
}

}  // namespace
}  // namespace brevane
