// Field roles over parsed declarations: which field is the source, the from
// field and the backtrace, the enum-wide flags, and the span that generated
// source code carries.
#include "prop.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ast.h"
#include "parse/ty.h"
#include "support.h"

namespace brevane {
namespace {

// A model together with the parsed declaration it borrows from.
struct Built {
    // Held by pointer, so the declaration stays at one address when a Built is moved or returned
    // and the references inside `input` stay valid. It is declared before `input`, so it is
    // destroyed after it.
    std::unique_ptr<testing::ParsedDeclaration> parsed;
    Input input;

    // Precondition: the declaration was a struct. The pointer is dereferenced unchecked;
    // SourceSpan, which handles both kinds, tests it for null instead.
    const Struct& as_struct() const { return *input.as_struct(); }
    const Enum& as_enum() const { return *input.as_enum(); }
};

// Parses `source` and builds the model from the copy already stored in the result, never from a
// local that would die on return. The caller must keep the Built alive for as long as it uses a
// field, variant or span taken from it.
Built build(std::string_view source) {
    Built built;
    built.parsed = testing::parse_or_die(source);
    auto input = Input::from_syntax(*built.parsed->declaration);
    if (!input.ok()) {
        // A fatal gtest assertion needs a function returning void, so a failed model build ends
        // the test by exception, with the declaration text to identify the case.
        throw std::runtime_error("model building failed: " + std::string(input.error().message) + "\n" +
                                 std::string(source));
    }
    built.input = std::move(input).value();
    return built;
}

// "-" for no field, else the identifier or the position.
std::string member_text(const Field* field) {
    // The role queries return null when no field has the role, which the tables write as "-".
    if (field == nullptr) {
        return "-";
    }
    // A positional member prints as its zero-based index, so the marked field of `(A, #[source]
    // B)` gives "1".
    return field->member.is_named() ? str(field->member.ident->text) : std::to_string(field->member.index);
}

// The span of the `occurrence`-th token tree (pre-order) whose canonical text is
// `text`.
bool find_token(TokenRange stream, const std::string& text, int& occurrence, Span& span) {
    // `occurrence` is passed by reference so that one count runs through all nesting levels.
    // `span` is written only on a hit; on false it keeps the caller's value.
    for (const TokenTree& tree : stream) {
        // The short-circuit makes the count drop only on a matching text. With occurrence 1 the
        // first match compares 1 with 0, fails and leaves 0; the second match compares 0 with 0
        // and is taken.
        if (to_string(tree) == text && occurrence-- == 0) {
            span = tree.span;
            return true;
        }
        // A group is compared before its contents are searched, which gives the pre-order. A group
        // that matched too early is still descended into.
        if (tree.is_group() && find_token(tree.contents(), text, occurrence, span)) {
            return true;
        }
    }
    return false;
}

// One row is a list of fields and the answer expected from each role query; the same row serves
// for a struct and for a variant.
struct RoleCase {
    const char* name;
    // A struct or variant body: `{ named fields }` or `(positional fields)`.
    const char* body;
    // Expected members ("-" for none) of the four role queries.
    const char* source;
    // This can differ from `source`: in `{ #[source] a: A, #[from] b: B }` the source is a and the
    // from field is b.
    const char* from;
    const char* backtrace;
    // Equal to `backtrace` except where the from field is itself the backtrace, which gives "-".
    const char* distinct_backtrace;
};

// Rows that differ in one detail pin the precedence. An attribute wins over a name or type even on
// a later field, and between `#[source]` and `#[from]` the earlier field wins. `Option<Backtrace>`
// needs the attribute, while a plain `Backtrace` is found by its type alone.
const RoleCase role_cases[] = {
    {"no fields", "{}", "-", "-", "-", "-"},
    {"source by name", "{ source: io::Error }", "source", "-", "-", "-"},
    {"attribute beats earlier name", "{ source: io::Error, #[source] cause: Other }", "cause", "-", "-", "-"},
    {"from counts as source attribute", "{ source: io::Error, #[from] cause: Other }", "cause", "cause", "-",
     "-"},
    {"first of from and source", "{ #[from] a: A, #[source] b: B }", "a", "a", "-", "-"},
    {"source before from", "{ #[source] a: A, #[from] b: B }", "a", "b", "-", "-"},
    {"positional never by name", "(io::Error)", "-", "-", "-", "-"},
    {"positional source attribute", "(A, #[source] B)", "1", "-", "-", "-"},
    {"name must be exactly source", "{ sources: A, Source: B }", "-", "-", "-", "-"},
    {"backtrace by type", "{ #[source] s: S, trace: Backtrace }", "s", "-", "trace", "trace"},
    {"backtrace by qualified type", "{ trace: std::backtrace::Backtrace }", "-", "-", "trace", "trace"},
    {"option backtrace without attribute", "{ trace: Option<Backtrace> }", "-", "-", "-", "-"},
    {"option backtrace with attribute", "{ #[backtrace] trace: Option<Backtrace> }", "-", "-", "trace",
     "trace"},
    {"attribute beats earlier type", "{ a: Backtrace, #[backtrace] b: Option<Backtrace> }", "-", "-", "b",
     "b"},
    {"first backtrace type", "(Backtrace, Backtrace)", "-", "-", "0", "0"},
    {"from field is its own backtrace", "{ #[from] #[backtrace] source: io::Error }", "source", "source",
     "source", "-"},
    {"from with separate backtrace", "{ #[from] source: io::Error, backtrace: Backtrace }", "source",
     "source", "backtrace", "backtrace"},
    {"positional from and backtrace", "(#[from] A, Backtrace)", "0", "0", "1", "1"},
    {"positional from is backtrace", "(#[from] #[backtrace] A, Backtrace)", "0", "0", "0", "-"},
};

// The same fields give the same roles in a struct and in an enum variant.
TEST(FieldRoles, OfStructAndVariantFields) {
    for (const RoleCase& c : role_cases) {
        std::string body = c.body;
        // A tuple struct ends with a semicolon and a braced one does not, so the first character
        // of the body decides. A variant needs no such ending.
        Built as_struct = build("struct E " + body + (body[0] == '(' ? ";" : ""));
        Built as_enum = build("enum E { V " + body + " }");
        // These point into the two models above, which live until the end of the iteration.
        const Vec<Field>* sides[] = {&as_struct.as_struct().fields, &as_enum.as_enum().variants[0].fields};
        for (const Vec<Field>* fields : sides) {
            const char* side = fields == sides[0] ? " (struct)" : " (variant)";
            // The left side is a C string and the right a std::string, so the texts are compared,
            // not the pointers.
            EXPECT_EQ(c.source, member_text(source_field(*fields))) << c.name << side;
            EXPECT_EQ(c.from, member_text(from_field(*fields))) << c.name << side;
            EXPECT_EQ(c.backtrace, member_text(backtrace_field(*fields))) << c.name << side;
            EXPECT_EQ(c.distinct_backtrace, member_text(distinct_backtrace_field(*fields))) << c.name << side;
        }
    }
}

// Only a `#[backtrace]` field that is not the source and whose type is not
// spelled `Backtrace` or `Option<Backtrace>` is checked through the runtime.
TEST(FieldRoles, CheckedBacktraceField) {
    struct Case {
        const char* body;
        // The member expected from the query, or "-" when no field needs the runtime check.
        const char* checked;
    };
    // The type is judged by its spelling: `Box<Backtrace>`, `&Backtrace` and
    // `Option<Arc<Backtrace>>` are checked, while a path ending in `Backtrace` inside `Option` is
    // not. Without the attribute even `Box<Backtrace>` gives no field, and a `#[backtrace]` field
    // that is also the source is left out whether it became so by name, `#[from]` or `#[source]`.
    const Case cases[] = {
        {"{ #[backtrace] trace: String }", "trace"},
        {"{ #[from] source: io::Error, #[backtrace] trace: Box<Backtrace> }", "trace"},
        {"(#[source] S, #[backtrace] Option<Arc<Backtrace>>)", "1"},
        {"{ #[backtrace] trace: &Backtrace }", "trace"},
        {"{ #[backtrace] trace: Backtrace }", "-"},
        {"{ #[backtrace] trace: Option<std::backtrace::Backtrace> }", "-"},
        {"{ trace: Backtrace }", "-"},
        {"{ trace: Box<Backtrace> }", "-"},
        {"{ #[backtrace] source: io::Error }", "-"},
        {"{ #[from] #[backtrace] inner: Inner }", "-"},
        {"(#[source] #[backtrace] Inner)", "-"},
        {"{}", "-"},
    };
    for (const Case& c : cases) {
        std::string body = c.body;
        Built as_struct = build("struct E " + body + (body[0] == '(' ? ";" : ""));
        Built as_enum = build("enum E { V " + body + " }");
        EXPECT_EQ(c.checked, member_text(checked_backtrace_field(as_struct.as_struct().fields))) << c.body;
        EXPECT_EQ(c.checked, member_text(checked_backtrace_field(as_enum.as_enum().variants[0].fields)))
            << c.body;
    }
}

// The overload taking two fields tells them apart by name or position, not by address or type.
// Each pair comes from two separate declarations, so the addresses always differ and only the
// member can make them equal.
TEST(FieldRoles, DistinctBacktraceComparesMembers) {
    struct Case {
        const char* from_decl;
        const char* backtrace_decl;
        // Which field of `backtrace_decl` to pass. In `struct B(X, Backtrace);` it is 1, which
        // differs from the from field's position 0; in `struct B(Backtrace);` it is 0 and counts
        // as the same member.
        std::size_t backtrace_index;
        bool distinct;
    };
    const Case cases[] = {
        {"struct A { #[from] x: X }", "struct B { x: Backtrace }", 0, false},
        {"struct A { #[from] x: X }", "struct B { y: Backtrace }", 0, true},
        {"struct A(#[from] X);", "struct B(Backtrace);", 0, false},
        {"struct A(#[from] X);", "struct B(X, Backtrace);", 1, true},
        {"struct A { #[from] x: X }", "struct B(Backtrace);", 0, true},
    };
    for (const Case& c : cases) {
        Built from_side = build(c.from_decl);
        Built backtrace_side = build(c.backtrace_decl);
        const Field* from = &from_side.as_struct().fields[0];
        const Field* backtrace = &backtrace_side.as_struct().fields[c.backtrace_index];
        // Compared as a pointer: a distinct backtrace must come back as the very field passed in,
        // otherwise null.
        const Field* expected = c.distinct ? backtrace : nullptr;
        EXPECT_EQ(expected, distinct_backtrace_field(backtrace, from))
            << c.from_decl << " / " << c.backtrace_decl;
        // With no from field there is nothing to coincide with, so the backtrace is returned
        // unchanged.
        EXPECT_EQ(backtrace, distinct_backtrace_field(backtrace, nullptr)) << c.backtrace_decl;
    }
}

// The flags summarise a whole enum: one variant with a source or a backtrace is enough to set that
// flag.
TEST(FieldRoles, EnumFlags) {
    struct Case {
        const char* name;
        const char* decl;
        bool has_source;
        bool has_display;
        bool has_backtrace;
    };
    // Display is the uneven flag. One variant with its own format string sets it, but
    // `transparent` on variants sets it only when every variant has it: `A` transparent beside a
    // bare `B` gives a source and no display. An enum without variants has display and neither of
    // the others.
    const Case cases[] = {
        {"no variants", "enum E {}", false, true, false},
        {"no attributes", "enum E { A(io::Error), B }", false, false, false},
        {"source by name", "enum E { A, B { source: S } }", true, false, false},
        {"source attribute", "enum E { A(#[source] S) }", true, false, false},
        {"all variants transparent", "enum E { #[error(transparent)] A(X), #[error(transparent)] B(Y) }",
         true, true, false},
        {"some variants transparent", "enum E { #[error(transparent)] A(X), B }", true, false, false},
        {"enum transparent", "#[error(transparent)] enum E { A(X) }", true, true, false},
        {"enum display inherited", "#[error(\"x\")] enum E { A, B }", false, true, false},
        {"one variant display", "enum E { A, #[error(\"b\")] B }", false, true, false},
        {"backtrace attribute", "enum E { A, B(#[backtrace] X) }", false, false, true},
        {"backtrace type", "enum E { A, B(Backtrace) }", false, false, true},
        {"option backtrace", "enum E { A(Option<Backtrace>) }", false, false, false},
    };
    for (const Case& c : cases) {
        Built built = build(c.decl);
        const Enum& e = built.as_enum();
        EXPECT_EQ(c.has_source, has_source(e)) << c.name;
        EXPECT_EQ(c.has_display, has_display(e)) << c.name;
        EXPECT_EQ(c.has_backtrace, has_backtrace(e)) << c.name;
    }
}

// The span is taken from the first of these that exists: `#[source]`, `#[from]`, the member's
// name, the display attribute of the struct or variant, that of the enum, and finally the call
// site.
TEST(FieldRoles, SourceSpan) {
    struct Case {
        const char* name;
        const char* decl;
        // The expected token by canonical text and occurrence; nullptr for the
        // call site.
        const char* token;
        // Counts from 0 in the pre-order of find_token, attributes included, since they come
        // before the item they mark.
        int occurrence;
    };
    const Case cases[] = {
        {"source before from", "struct E { #[source] #[from] e: X }", "source", 0},
        {"source after from", "struct E { #[from] #[source] e: X }", "source", 0},
        {"from", "struct E { #[from] e: X }", "from", 0},
        {"named member", "struct E { source: X }", "source", 0},
        {"raw named member", "struct E { r#type: X }", "r#type", 0},
        {"positional at display literal", "#[error(\"{0}\")] struct E(X);", "\"{0}\"", 0},
        {"positional at transparent", "#[error(transparent)] struct E(X);", "transparent", 0},
        {"variant at own literal", "#[error(\"a\")] enum E { #[error(\"b\")] V(X) }", "\"b\"", 0},
        {"variant at enum literal", "#[error(\"a\")] enum E { V(X) }", "\"a\"", 0},
        {"variant at call site", "enum E { V(X) }", nullptr, 0},
    };
    for (const Case& c : cases) {
        Built built = build(c.decl);
        const Field* field = nullptr;
        // A null result means the declaration is an enum, whose first variant then supplies the
        // field.
        if (const auto* s = built.input.as_struct()) {
            field = &s->fields[0];
        } else {
            field = &built.as_enum().variants[0].fields[0];
        }
        // Stays in force for the rows without a token, which expect the call site.
        Span expected = call_site_span;
        // A copy, because find_token counts its argument down and the table is const.
        int occurrence = c.occurrence;
        if (c.token != nullptr) {
            // Fatal, because a token missing from the declaration would leave the call site as the
            // expectation and blame the wrong thing.
            ASSERT_TRUE(find_token(built.parsed->tokens, c.token, occurrence, expected)) << c.name;
        }
        // Compared first as a source location, which reads better in a failure message; the next
        // check compares the spans themselves.
        EXPECT_EQ(testing::location(built.parsed->map, expected),
                  testing::location(built.parsed->map, source_span(*field)))
            << c.name;
        EXPECT_EQ(expected, source_span(*field)) << c.name;
    }
}

}  // namespace
}  // namespace brevane
