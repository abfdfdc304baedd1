// Validation over parsed declarations: every message with the tokens it must
// span, the order in which rules are tried when a declaration has several
// problems, and edge declarations that must be accepted.
#include "valid.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ast.h"
#include "support.h"

namespace brevane {
namespace {

// Runs the validator over declarations given as Rust text and checks both its verdict and the
// exact tokens it blames. `check` parses a text, builds the model and validates it, and returns
// the status together with the parsed declaration. For a rejected declaration the test then lexes
// the tokens it expects to be spanned, lets `find_run` look them up in the declaration's own
// tokens, and compares the source locations of the two ends with those of the error. Accepted
// declarations need only an ok status.
struct Checked {
    // Kept beside the status because the error's spans are looked up in this declaration's source
    // map, and the expected tokens are searched for in its token stream.
    std::unique_ptr<testing::ParsedDeclaration> parsed;
    Status status = success();
};

Checked check(std::string_view source) {
    Checked checked;
    checked.parsed = testing::parse_or_die(source);
    auto input = Input::from_syntax(*checked.parsed->declaration);
    if (!input.ok()) {
        // Fatal gtest assertions work only in functions that return void, so a model that cannot
        // be built is thrown instead; gtest turns the exception into a failure of the running
        // test.
        throw std::runtime_error("model building failed: " + std::string(input.error().message) + "\n" +
                                 std::string(source));
    }
    checked.status = validate(*input, Target{});
    return checked;
}

// Spans of the first and the last tree of a run. For `B(X)` these are the identifier and the
// parenthesis group; for a lone `B` both are the same.
struct TokenRun {
    Span first = call_site_span;
    Span last = call_site_span;
};

// Compares `needle` with as many sibling trees of `hay` from `at` on. A group is one tree whose
// text includes its contents, so `[from]` is matched or refused as a whole. Spacing in the source
// plays no part: `Box < X >` reads like `Box<X>`.
bool same_tree_text(const TreeList& hay, std::size_t at, const TreeList& needle) {
    // Near the end of the siblings too few trees are left to match; without this test the loop
    // would index past `hay`.
    if (at + needle.size() > hay.size()) {
        return false;
    }
    for (std::size_t i = 0; i < needle.size(); ++i) {
        if (to_string(hay[at + i]) != to_string(needle[i])) {
            return false;
        }
    }
    return true;
}

// The `occurrence`-th run of sibling token trees (pre-order by its first
// tree) that reads like `needle`.
bool find_run(TokenRange range, const TreeList& needle, int& occurrence, TokenRun& run) {
    TreeList hay(range);
    for (std::size_t i = 0; i < hay.size(); ++i) {
        // The text is compared first, so that `occurrence` goes down on a match alone. With
        // `#[from]`, occurrence 1 and `struct E { #[from] a: A, #[from] b: B }`, the match at tree
        // 0 of the braces lowers it to 0 and the search goes on; the match at tree 6 finds 0 and
        // is taken.
        if (same_tree_text(hay, i, needle) && occurrence-- == 0) {
            // `needle` must hold at least one tree, or this index would name the tree before the
            // run.
            run = TokenRun{hay[i].span, hay[i + needle.size() - 1].span};
            return true;
        }
        // `occurrence` is passed by reference, so matches inside a group count towards the same
        // number as those outside it. Descending right after looking at the group itself keeps to
        // the order in which the tokens are written.
        if (hay[i].is_group() && find_run(hay[i].contents(), needle, occurrence, run)) {
            return true;
        }
    }
    return false;
}

struct RejectCase {
    const char* name;
    const char* decl;
    const char* message;
    // The tokens the error must span, as Rust text, and which of several
    // matching runs (0 = first) it is.
    const char* spanned;
    // Counts over the whole declaration, nested groups included. For a duplicate attribute it is
    // 1, because the error points at the second of the two.
    int occurrence;
};

// Messages are compared for equality, so a change of wording in the validator has to be made here
// as well.
constexpr const char* from_on_item = "not expected here; the #[from] attribute belongs on a specific field";
constexpr const char* source_on_item =
    "not expected here; the #[source] attribute belongs on a specific field";
constexpr const char* backtrace_on_item =
    "not expected here; the #[backtrace] attribute belongs on a specific field";
// The span is the display attribute in either order: whether `#[error(transparent)]` stands before
// or after it, the error points at `#[error("x")]`.
constexpr const char* both_display = "cannot have both #[error(transparent)] and a display attribute";
// Reported for no field as well as for two. A struct is spanned by the attribute alone, a variant
// with its own attribute from that attribute to its end, and a variant that inherits it by the
// variant's tokens.
constexpr const char* one_field = "#[error(transparent)] requires exactly one field";
constexpr const char* struct_source = "transparent error struct can't contain #[source]";
constexpr const char* variant_source = "transparent variant can't contain #[source]";
constexpr const char* dup_from = "duplicate #[from] attribute";
constexpr const char* dup_source = "duplicate #[source] attribute";
constexpr const char* dup_backtrace = "duplicate #[backtrace] attribute";
constexpr const char* field_transparent =
    "#[error(transparent)] needs to go outside the enum or struct, not on an individual field";
// Needs `#[source]` on another field; with both attributes on one field the declaration is
// accepted.
constexpr const char* from_not_source = "#[from] is only supported on the source field, not any other field";
// Besides the `#[from]` field there may be one backtrace and shared references to `Location`. In
// `V(#[from] A, #[backtrace] B, Backtrace)` the attribute already names the backtrace, so the
// field of type `Backtrace` is one too many.
constexpr const char* from_extra = "deriving From requires no fields other than source and backtrace";
// Concerns fields marked `#[source]` or `#[from]`, and the span is the whole type:
// `Box<Inner<'static, 'a>>`, not just `'a`.
constexpr const char* lifetime =
    "non-static lifetimes are not allowed in the source of an error, because std::error::Error requires the "
    "source is dyn Error + 'static";
constexpr const char* field_display =
    "not expected here; the #[error(...)] attribute belongs on top of a struct or an enum variant";
// Applies when another variant has a display of its own and the enum has none. The span is the
// whole variant, with its doc comment and its discriminant.
constexpr const char* missing_display = "missing #[error(\"...\")] display attribute";
// Points at the later of the two fields. Types are compared by their tokens, so `Box<X>` equals
// `Box < X >`, but `io::Error` differs from `std::io::Error`.
constexpr const char* same_from_type = "cannot derive From because another variant has the same source type";

// In the rows under `Rule order` the message says which rule must win. Item attributes come before
// a clash of display attributes, and the field count of a transparent item before rules on its
// fields. Field attributes are then taken in field order, before a display on a field, the
// extra-field rule and lifetimes. A variant is finished, its missing display last, before the next
// one starts, and equal `#[from]` types are looked for after that.
const RejectCase reject_cases[] = {
    // One case (or a few) per message.
    {"from on struct", "#[from] struct E;", from_on_item, "#[from]", 0},
    {"from on variant", "enum E { #[from] V }", from_on_item, "#[from]", 0},
    {"source on struct", "#[source] struct E;", source_on_item, "#[source]", 0},
    {"backtrace on variant", "enum E { #[backtrace] V }", backtrace_on_item, "#[backtrace]", 0},
    {"display and transparent on struct", "#[error(\"x\")] #[error(transparent)] struct E(X);", both_display,
     "#[error(\"x\")]", 0},
    {"variant display and transparent under an enum display",
     "#[error(\"e\")] enum E { #[error(\"x\")] #[error(transparent)] V(X) }", both_display, "#[error(\"x\")]",
     0},
    {"variant transparent and display under an enum display",
     "#[error(\"e\")] enum E { A, #[error(transparent)] #[error(\"x\")] V(X) }", both_display,
     "#[error(\"x\")]", 0},
    {"transparent struct with two fields", "#[error(transparent)] struct E(A, B);", one_field,
     "#[error(transparent)]", 0},
    {"transparent struct without fields", "#[error(transparent)] struct E;", one_field,
     "#[error(transparent)]", 0},
    {"transparent variant with two fields", "enum E { #[error(transparent)] V(A, B) }", one_field,
     "#[error(transparent)] V(A, B)", 0},
    {"inherited transparent with two fields", "#[error(transparent)] enum E { A(X), V { a: A, b: B } }",
     one_field, "V { a: A, b: B }", 0},
    {"transparent struct with source", "#[error(transparent)] struct E { #[source] inner: X }", struct_source,
     "#[source]", 0},
    {"transparent variant with source", "enum E { #[error(transparent)] V(#[source] X) }", variant_source,
     "#[source]", 0},
    {"duplicate from", "struct E { #[from] a: A, #[from] b: B }", dup_from, "#[from]", 1},
    {"duplicate source", "struct E(#[source] A, #[source] B);", dup_source, "#[source]", 1},
    {"duplicate backtrace", "struct E { #[backtrace] a: Backtrace, #[backtrace] b: Backtrace }",
     dup_backtrace, "#[backtrace]", 1},
    {"transparent on field", "struct E { #[error(transparent)] a: A }", field_transparent,
     "#[error(transparent)]", 0},
    {"from beside source", "struct E { #[from] a: A, #[source] b: B }", from_not_source, "#[from]", 0},
    {"from with other field", "struct E { #[from] a: A, b: B }", from_extra, "#[from]", 0},
    {"from with backtrace on itself", "struct E { #[from] #[backtrace] a: A, b: Backtrace }", from_extra,
     "#[from]", 0},
    {"from with backtrace type and other field", "struct E { c: C, #[from] a: A, b: Backtrace }", from_extra,
     "#[from]", 0},
    {"from with backtrace attribute and type", "enum E { V(#[from] A, #[backtrace] B, Backtrace) }",
     from_extra, "#[from]", 0},
    {"from with location and other field", "struct E { #[from] a: A, at: &'static Location<'static>, b: B }",
     from_extra, "#[from]", 0},
    {"from with a mutable location", "struct E { #[from] a: A, at: &'static mut Location<'static> }",
     from_extra, "#[from]", 0},
    {"from with a location that has a role", "struct E(#[from] A, #[source] &'static Location<'static>);",
     from_not_source, "#[from]", 0},
    {"reference with lifetime", "struct E<'a> { #[source] e: &'a E }", lifetime, "&'a E", 0},
    {"reference with anonymous lifetime", "struct E { #[source] e: &'_ mut E }", lifetime, "&'_ mut E", 0},
    {"lifetime argument", "struct E<'a> { #[source] e: Wrapper<'a> }", lifetime, "Wrapper<'a>", 0},
    {"anonymous lifetime argument", "struct E(#[source] Wrapper<'_>);", lifetime, "Wrapper<'_>", 0},
    {"lifetime in nested type argument", "struct E<'a>(#[from] Box<Inner<'static, 'a>>);", lifetime,
     "Box<Inner<'static, 'a>>", 0},
    {"error attribute on field", "struct E { #[error(\"x\")] a: A }", field_display, "#[error(\"x\")]", 0},
    {"error attribute on variant field", "enum E { #[error(\"v\")] V(#[error(\"f\")] A) }", field_display,
     "#[error(\"f\")]", 0},
    {"missing display", "enum E { #[error(\"a\")] A, B(X) }", missing_display, "B(X)", 0},
    {"missing display spans doc comment", "enum E { #[error(\"a\")] A, /// doc\n B = 2 }", missing_display,
     "/// doc\n B = 2", 0},
    {"same from type",
     "enum E { #[error(\"a\")] A(#[from] io::Error), #[error(\"b\")] B(#[from] io::Error) }", same_from_type,
     "#[from] io::Error", 1},
    {"same from type as tokens", "enum E { A(#[from] Box<X>), B { #[from] source: Box < X > } }",
     same_from_type, "#[from] source: Box<X>", 0},
    {"same from type after another", "enum E { A(#[from] X), B(#[from] Y), C(#[from] X) }", same_from_type,
     "#[from] X", 1},

    // Rule order when a declaration has several problems.
    {"item attributes before fields", "#[source] #[from] struct E { #[from] a: A, #[from] b: B }",
     from_on_item, "#[from]", 0},
    {"source before backtrace on item", "#[backtrace] #[source] struct E;", source_on_item, "#[source]", 0},
    {"item attributes before display conflict",
     "#[error(\"x\")] #[error(transparent)] #[backtrace] struct E(X);", backtrace_on_item, "#[backtrace]", 0},
    {"field count before field rules", "#[error(transparent)] struct E(#[from] A, #[from] B);", one_field,
     "#[error(transparent)]", 0},
    {"transparent source before duplicate source",
     "#[error(transparent)] struct E(#[source] A, #[source] B);", one_field, "#[error(transparent)]", 0},
    {"duplicate from before field transparent",
     "struct E { #[from] a: A, #[from] #[error(transparent)] b: B }", dup_from, "#[from]", 1},
    {"field transparent before later duplicate",
     "struct E { #[error(transparent)] a: A, #[source] b: B, #[source] c: C }", field_transparent,
     "#[error(transparent)]", 0},
    {"field attributes before field display", "struct E { #[error(\"x\")] a: A, #[from] b: B, #[from] c: C }",
     dup_from, "#[from]", 1},
    {"from beside source before field count", "struct E { #[from] a: A, #[source] b: B, c: C }",
     from_not_source, "#[from]", 0},
    {"field count before lifetime", "struct E<'a> { #[from] a: &'a A, b: B }", from_extra, "#[from]", 0},
    {"lifetime on a field with from and source", "struct E<'a> { #[from] #[source] e: &'a X }", lifetime,
     "&'a X", 0},
    {"variant rules before its missing display", "enum E { #[error(\"a\")] A, B(#[from] X, Y) }", from_extra,
     "#[from]", 0},
    {"earlier missing display before later variant",
     "enum E { #[error(\"a\")] A, B, #[error(\"c\")] C(#[source] X, #[source] Y) }", missing_display, "B", 0},
    {"missing display before duplicate from type", "enum E { #[error(\"a\")] A(#[from] X), B(#[from] X) }",
     missing_display, "B(#[from] X)", 0},
    {"from on enum before missing display", "#[from] enum E { #[error(\"a\")] A, B }", from_on_item,
     "#[from]", 0},
};

TEST(Validate, RejectsWithMessageAndSpan) {
    for (const RejectCase& c : reject_cases) {
        Checked checked = check(c.decl);
        ASSERT_FALSE(checked.status.ok()) << c.name;
        const Error& error = checked.status.error();
        EXPECT_EQ(c.message, error.message) << c.name;

        TokenStream needle = testing::lex_or_die(c.spanned);
        TokenRun run;
        // A copy, since `find_run` counts it down and the row is const.
        int occurrence = c.occurrence;
        ASSERT_TRUE(find_run(checked.parsed->tokens, TreeList(needle), occurrence, run))
            << c.name << ": no " << c.spanned;
        const SourceMap& map = checked.parsed->map;
        // `error.end` is compared with the span of the last tree, not with a place behind it. For
        // `#[from]` the start belongs to `#` and the end to the bracket group.
        EXPECT_EQ(testing::location(map, run.first), testing::location(map, error.start))
            << c.name << " (start)";
        EXPECT_EQ(testing::location(map, run.last), testing::location(map, error.end)) << c.name << " (end)";
    }
}

TEST(Validate, AcceptsEdgeDeclarations) {
    struct Case {
        const char* name;
        const char* decl;
    };
    // Many rows sit just beside a rejected one. The lifetime rule looks at a reference's own
    // lifetime and at the arguments of the last path segment, nested types included, so lifetimes
    // behind `&'static`, in a trait object, a tuple, an earlier segment or parenthesized arguments
    // pass. A field that is a source by its name alone is not examined.
    const Case cases[] = {
        {"struct without display", "struct E { source: S }"},
        {"unit struct", "struct E;"},
        {"enum without variants", "enum E {}"},
        {"enum without any display", "enum E { A, B(X) }"},
        {"inherited display", "#[error(\"x\")] enum E { A, B(X) }"},
        {"inherited transparent", "#[error(transparent)] enum E { A(X), B { inner: Y } }"},
        {"own transparent beside an enum display",
         "#[error(\"e {0}\")] enum E { A(X), #[error(transparent)] V(Y) }"},
        {"transparent and display variants", "enum E { #[error(transparent)] A(X), #[error(\"b\")] B }"},
        {"enum transparent beside own display",
         "#[error(transparent)] enum E { A(X), #[error(\"b\")] B(Y, Z) }"},
        {"transparent struct", "#[error(transparent)] struct E(X);"},
        {"transparent struct with from", "#[error(transparent)] struct E { #[from] inner: X }"},
        {"from and source on one field", "struct E { #[from] #[source] e: X }"},
        {"from and backtrace type", "struct E { #[from] a: A, b: Backtrace }"},
        {"from and qualified backtrace type", "struct E(#[from] A, std::backtrace::Backtrace);"},
        {"from and backtrace attribute", "struct E(#[from] A, #[backtrace] B);"},
        {"from that is its own backtrace", "struct E { #[from] #[backtrace] a: A }"},
        {"from and location", "struct E { #[from] a: A, at: &'static core::panic::Location<'static> }"},
        {"from, backtrace and two locations",
         "enum E { V(#[from] A, Backtrace, &'static Location<'static>, &'static Location<'static>) }"},
        {"from, own backtrace and location",
         "struct E { #[from] #[backtrace] a: A, at: &'static Location<'static> }"},
        {"static reference source", "struct E { #[source] e: &'static E }"},
        {"reference without lifetime", "struct E { #[source] e: &E }"},
        {"referenced type not examined", "struct E<'a> { #[source] e: &'static Wrapper<'a> }"},
        {"trait object with lifetime", "struct E<'a> { #[source] e: Box<dyn Error + 'a> }"},
        {"tuple with lifetime", "struct E<'a> { #[source] e: (Wrapper<'a>,) }"},
        {"static lifetime argument", "struct E { #[from] e: Wrapper<'static, Inner<'static>> }"},
        {"lifetime on earlier segment", "struct E<'a> { #[source] e: a::Wrapper<'a>::Inner }"},
        {"parenthesized arguments", "struct E<'a> { #[source] e: Func(&'a X) }"},
        {"source by name not examined", "struct E<'a> { source: &'a X }"},
        {"from types compared as text", "enum E { A(#[from] io::Error), B(#[from] std::io::Error) }"},
        {"one from per variant", "enum E { A(#[from] X), B(#[source] X), C { source: X } }"},
    };
    for (const Case& c : cases) {
        Checked checked = check(c.decl);
        // The operands after `<<` are evaluated only when the expectation fails, so an ok status
        // is not asked for its error.
        EXPECT_TRUE(checked.status.ok()) << c.name << ": " << checked.status.error().message;
    }
}

}  // namespace
}  // namespace brevane
