// Display shorthand expansion: placeholders rewritten into implicit named
// arguments, the trait each placeholder applies, the stops that leave the
// record as it was, escaping of the new literal and the spans of created tokens.
#include "fmt.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "attr.h"
#include "member.h"
#include "support.h"
#include "tokens/literal.h"

namespace brevane {
namespace {

// "a b" names two fields; "#3" makes three positional ones.
// A view of `members`, which must outlive it.
NodeList<Member> as_list(const std::vector<Member>& members) {
    return NodeList<Member>(members.data(), members.size());
}

std::vector<Member> make_fields(std::string_view names) {
    std::vector<Member> fields;
    if (!names.empty() && names.front() == '#') {
        // Just one digit is read after `#`: "#2" gives the unnamed fields 0 and 1, while "#12"
        // would give a single field.
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(names[1] - '0'); ++i) {
            fields.emplace_back();
            fields.back() = Member::unnamed(i, call_site_span);
        }
        return fields;
    }
    while (!names.empty()) {
        // With "path code" the first pass finds the space at 4, takes "path" and leaves "code".
        // The second finds none, so `substr` with `npos` takes the rest and the view becomes
        // empty, which ends the loop. Names must be exactly one space apart, as a second space
        // would yield an empty identifier.
        std::size_t end = names.find(' ');
        fields.emplace_back();
        fields.back() =
            Member::named(TokenTree::make_ident(std::string(names.substr(0, end)), call_site_span));
        names = end == std::string_view::npos ? std::string_view() : names.substr(end + 1);
    }
    return fields;
}

// The attributes point into the tokens.
struct Fixture {
    // Members are destroyed in reverse order, so the attributes go before the tokens they point
    // into. Keep `tokens` declared ahead of `attrs`.
    SourceMap map;
    TokenStream tokens;
    NodeList<Attribute> attrs;
    Display display;
};

// Lexes and parses one attribute as far as its display record, before any expansion. The fixture
// sits on the heap so that returning it moves just the pointer, and the tokens the attributes
// refer to stay at one address.
std::unique_ptr<Fixture> display_of(std::string_view attribute) {
    auto fixture = std::make_unique<Fixture>();
    fixture->tokens = testing::lex_or_die(attribute, &fixture->map);
    Parser input(fixture->tokens);
    auto attrs = parse_outer_attributes(input);
    // Throws because GoogleTest's `ASSERT_*` macros need a function that returns void. The
    // exception fails the running test, so a mistyped table row is not mistaken for a result of
    // the expansion.
    if (!attrs.ok()) {
        throw std::runtime_error("test input is not an attribute: " + std::string(attribute));
    }
    fixture->attrs = std::move(attrs).value();
    auto record = testing::attrs_of(fixture->attrs);
    if (!record.ok() || !record->display) {
        throw std::runtime_error("test input is not a display attribute: " + std::string(attribute));
    }
    fixture->display = record->display;
    return fixture;
}

// Flattens the recorded uses into one string such as "0:Display 1:LowerHex", field position first,
// so that a table row can state the whole set and its order. No uses give an empty string.
std::string traits_text(const Display& display) {
    std::string out;
    for (const auto& [position, trait] : testing::listed(display.trait_uses)) {
        out += (out.empty() ? "" : " ") + std::to_string(position) + ":" + std::string(trait_name(trait));
    }
    return out;
}

struct Case {
    const char* name;
    const char* fields;
    const char* attribute;
    // Expected twice: as `fmt_value` and as the string that the rewritten literal token denotes.
    const char* value;
    // The full argument list after expansion, with its leading comma and any arguments the
    // attribute already had.
    const char* args;
    const char* traits;
    // True in exactly those rows where an added argument calls `.as_display()`. `{x:?} {x}` leaves
    // it false, because its one argument is the plain `x = x`.
    bool uses_as_display;
    // A single brace in the text is enough to set this, even an escaped one: "a }} b" expects
    // true, "plain x" false.
    bool needs_write_macro;
};

// A name gets one argument, shaped by its first occurrence: `{x} {x:?}` adds `x = x.as_display()`
// and the second placeholder reuses it. An explicit `x = 1` suppresses the added argument, yet the
// trait use of field 0 is still recorded. A number that matches no unnamed field stays as written,
// while an ordinary word that matches no field still gets an argument, as in `name = name`.
const Case cases[] = {
    {"worked example, named fields", "path code", R"(#[error("cannot open {path}: {code:#x} {{literal}}")])",
     "cannot open {path}: {code:#x} {{literal}}", ", path = path.as_display(), code = code",
     "0:Display 1:LowerHex", true, true},
    {"worked example, tuple fields", "#2", R"(#[error("{0} and {1:?}")])", "{_0} and {_1:?}",
     ", _0 = _0.as_display(), _1 = _1", "0:Display 1:Debug", true, true},
    {"escaped braces", "x", R"(#[error("{{x}}")])", "{{x}}", "", "", false, true},
    {"no braces", "x", R"(#[error("plain x")])", "plain x", "", "", false, false},
    {"closing braces only", "x", R"(#[error("a }} b")])", "a }} b", "", "", false, true},
    {"explicit positional placeholders", "#2", R"(#[error("{} {:?}", a, b)])", "{} {:?}", ", a, b", "", false,
     true},
    {"spaces inside", "x", R"(#[error("{ x }")])", "{ x }", "", "", false, true},
    {"positional beyond the fields", "#2", R"(#[error("{5}")])", "{5}", "", "", false, true},
    {"positional without positional fields", "a", R"(#[error("{0}")])", "{0}", "", "", false, true},
    {"largest u32 without a field", "#1", R"(#[error("{4294967295}")])", "{4294967295}", "", "", false, true},
    {"leading zero names the field", "#2", R"(#[error("{01}")])", "{_1}", ", _1 = _1.as_display()",
     "1:Display", true, true},
    {"explicit argument wins", "x", R"(#[error("{x}", x = 1)])", "{x}", ", x = 1", "0:Display", false, true},
    {"explicit positional name", "#1", R"(#[error("{0}", _0 = 5)])", "{_0}", ", _0 = 5", "0:Display", false,
     true},
    {"first occurrence without options", "x", R"(#[error("{x} {x:?}")])", "{x} {x:?}", ", x = x.as_display()",
     "0:Debug 0:Display", true, true},
    {"first occurrence with options", "x", R"(#[error("{x:?} {x}")])", "{x:?} {x}", ", x = x",
     "0:Debug 0:Display", false, true},
    {"raw field", "r#type", R"(#[error("{r#type}")])", "{r_type}", ", r_type = r#type.as_display()",
     "0:Display", true, true},
    {"keyword names the raw field", "r#type", R"(#[error("{type}")])", "{r_type}",
     ", r_type = r#type.as_display()", "0:Display", true, true},
    {"keyword and raw spelling share one argument", "a r#loop", R"(#[error("{loop:?} {r#loop} {a}")])",
     "{r_loop:?} {r_loop} {a}", ", r_loop = r#loop, a = a.as_display()", "0:Display 1:Debug 1:Display", true,
     true},
    {"reserved keyword names the raw field", "r#gen r#try r#while", R"(#[error("{gen}{try:x}{while}")])",
     "{r_gen}{r_try:x}{r_while}",
     ", r_gen = r#gen.as_display(), r_try = r#try, r_while = r#while.as_display()",
     "0:Display 1:LowerHex 2:Display", true, true},
    {"keyword without a field left as written", "a", R"(#[error("{type} {a}")])", "{type} {a}",
     ", a = a.as_display()", "0:Display", true, true},
    {"keyword that is a plain field name", "gen", R"(#[error("{gen}")])", "{gen}", ", gen = gen.as_display()",
     "0:Display", true, true},
    {"self is never a raw field", "a", R"(#[error("{self}")])", "{self}", ", self = self", "", false, true},
    {"weak keyword is an ordinary name", "a", R"(#[error("{union}")])", "{union}", ", union = union", "",
     false, true},
    {"name that is not a field", "a", R"(#[error("{name}")])", "{name}", ", name = name", "", false, true},
    {"arguments ending with a comma", "x y", R"(#[error("{x} {y}", a,)])", "{x} {y}",
     ", a, x = x.as_display(), y = y.as_display()", "0:Display 1:Display", true, true},
    {"option characters", "v", R"(#[error("{v:>8} {v:e}")])", "{v:>8} {v:e}", ", v = v",
     "0:Display 0:LowerExp", false, true},
    {"raw without a name untouched", "a", R"(#[error("{r#} {a}")])", "{r#} {a}", ", a = a.as_display()",
     "0:Display", true, true},
    {"raw self untouched", "a", R"(#[error("{r#self}")])", "{r#self}", "", "", false, true},
    {"raw digit untouched", "a", R"(#[error("{r#1x}")])", "{r#1x}", "", "", false, true},
    {"non-ASCII start untouched", "a", R"(#[error("{é}")])", "{é}", "", "", false, true},
    {"non-ASCII inside a name untouched", "gr", R"(#[error("{größe}")])", "{größe}", "", "", false, true},
    {"positional run at the end", "#1", R"(#[error("{12")])", "{12", "", "", false, true},
    {"name run at the end, not a field", "a", R"(#[error("{name")])", "{name", ", name = name", "", false,
     true},
    {"raw string source", "#1", R"(#[error(r#"{0}"#)])", "{_0}", ", _0 = _0.as_display()", "0:Display", true,
     true},
};

TEST(ExpandShorthand, Placeholders) {
    for (const Case& c : cases) {
        auto fixture = display_of(c.attribute);
        Display& display = fixture->display;
        // The vector from `make_fields` is a temporary that lives until the end of this statement,
        // long enough for the view made by `as_list`. Storing that view in a variable first would
        // leave it dangling.
        expand_shorthand(display, as_list(make_fields(c.fields)));
        EXPECT_EQ(c.value, display.fmt_value) << c.name;
        // Decodes the new literal token again, which catches a literal and a `fmt_value` that have
        // drifted apart.
        EXPECT_EQ(std::optional<std::string>(c.value), testing::string_value(display.fmt_literal)) << c.name;
        EXPECT_EQ(testing::canon(c.args), to_string(display.fmt_args)) << c.name;
        EXPECT_EQ(c.traits, traits_text(display)) << c.name;
        EXPECT_EQ(c.uses_as_display, display.uses_as_display) << c.name;
        EXPECT_EQ(c.needs_write_macro, display.needs_write_macro) << c.name;
    }
}

struct OptionsCase {
    // Spliced in right after `{0`, so ":#x" is tested as `{0:#x}`.
    const char* options;
    Trait trait;
};

// The last character decides: `:<width$?` ends in `?` and means Debug, whereas `:08.3` ends in a
// digit and falls back to Display, as do a bare `:` and no options.
const OptionsCase options_cases[] = {
    {"", Trait::Display},    {":?", Trait::Debug},      {":#?", Trait::Debug},       {":o", Trait::Octal},
    {":x", Trait::LowerHex}, {":#x", Trait::LowerHex},  {":X", Trait::UpperHex},     {":p", Trait::Pointer},
    {":b", Trait::Binary},   {":e", Trait::LowerExp},   {":E", Trait::UpperExp},     {":>8", Trait::Display},
    {":", Trait::Display},   {":08.3", Trait::Display}, {":<width$?", Trait::Debug},
};

TEST(ExpandShorthand, TraitFromLastOptionCharacter) {
    for (const OptionsCase& c : options_cases) {
        std::string attribute = std::string("#[error(\"{0") + c.options + "}\")]";
        auto fixture = display_of(attribute);
        expand_shorthand(fixture->display, as_list(make_fields("#1")));
        // The size check together with the lookup below shows that the expected trait is the sole
        // one recorded. Being an `ASSERT`, it ends the test at the first bad row and leaves later
        // rows unchecked.
        ASSERT_EQ(1u, fixture->display.trait_uses.size()) << c.options;
        EXPECT_TRUE(fixture->display.trait_uses.uses(0, c.trait)) << c.options << ": " << trait_name(c.trait);
    }
}

// Field `a` is position 0 and `b` is 1. Five placeholders give four entries, since the repeated
// `{b:?}` counts once, and `b` comes last although it is written first.
TEST(ExpandShorthand, TraitUsesOrderedByPositionThenTrait) {
    auto fixture = display_of(R"(#[error("{b:?} {a:E} {a} {b:?} {a:?}")])");
    expand_shorthand(fixture->display, as_list(make_fields("a b")));
    EXPECT_EQ("0:Debug 0:Display 0:UpperExp 1:Debug", traits_text(fixture->display));
}

struct StopCase {
    const char* name;
    const char* fields;
    const char* attribute;
};

// 4294967296 is one more than the largest u32, whereas 4294967295 in the table of `cases` is
// merely a number without a field. Likewise `{a` stops because `a` is a field and its closing
// brace is missing, while `{name` in that table, which names no field, does not stop.
const StopCase stop_cases[] = {
    {"index beyond u32", "#1", R"(#[error("{4294967296}")])"},
    {"after progress, index beyond u32", "a", R"(#[error("{a:?} {a} {99999999999}")])"},
    {"brace at the end", "a", R"(#[error("{a} abc {")])"},
    {"field without closing brace", "a b", R"(#[error("{a} {b:?")])"},
    {"field name at the end", "a", R"(#[error("{a")])"},
    {"with explicit arguments", "a", R"(#[error("{a} {", x)])"},
};

// Stopping restores everything but `needs_write_macro`, even after earlier
// placeholders were rewritten.
TEST(ExpandShorthand, StopsWithoutFinishing) {
    for (const StopCase& c : stop_cases) {
        auto fixture = display_of(c.attribute);
        Display& display = fixture->display;
        // Copied before the call because `expand_shorthand` changes the record in place.
        const Display before = display;
        expand_shorthand(display, as_list(make_fields(c.fields)));
        EXPECT_EQ(before.fmt_literal.text, display.fmt_literal.text) << c.name;
        EXPECT_EQ(before.fmt_literal.span, display.fmt_literal.span) << c.name;
        EXPECT_EQ(before.fmt_value, display.fmt_value) << c.name;
        EXPECT_EQ(to_string(before.fmt_args), to_string(display.fmt_args)) << c.name;
        EXPECT_TRUE(display.trait_uses.empty()) << c.name;
        EXPECT_FALSE(display.uses_as_display) << c.name;
        EXPECT_TRUE(display.needs_write_macro) << c.name;
    }
}

// The attribute is a raw C++ string, so its backslashes reach the lexer. The value is therefore
// expected with a real quote, backslash, newline and tab, and the literal's text with those
// characters escaped once more. The doubled brace is the same in both.
TEST(ExpandShorthand, NewLiteralIsEscaped) {
    auto fixture = display_of(R"(#[error("say \"{0}\"\\\n\t{{")])");
    expand_shorthand(fixture->display, as_list(make_fields("#1")));
    EXPECT_EQ("say \"{_0}\"\\\n\t{{", fixture->display.fmt_value);
    EXPECT_EQ(R"("say \"{_0}\"\\\n\t{{")", fixture->display.fmt_literal.text);
}

// Descends into groups, so a token nested inside parentheses with a wrong span is reported too.
// `what` names the outermost token in the message.
void expect_span(const TokenTree& tree, Span span, const std::string& what) {
    EXPECT_EQ(span, tree.span) << what << ": " << to_string(tree);
    for (const TokenTree& child : tree.contents()) {
        expect_span(child, span, what);
    }
}

TEST(ExpandShorthand, CreatedTokensCarryTheFormatSpan) {
    auto fixture = display_of(R"(#[error("{0} {r#type:?} {1}", a,)])");
    Display& display = fixture->display;
    const Display before = display;
    std::vector<Member> fields = make_fields("#2");
    // A recognisable number for the field's own name, so that a kept span can be told from the
    // span of the format literal.
    const Span field_span = 77;
    fields[0] = Member::named(TokenTree::make_ident("r#type", field_span));
    // Field 0 is now named and field 1 is not. `{0}` therefore matches no unnamed field and adds
    // no argument, while `{1}` becomes `_1`.
    fields[1] = Member::unnamed(1, call_site_span);
    expand_shorthand(display, as_list(fields));

    Span format = before.fmt_literal.span;
    // If the literal had the call-site span, the checks below could not tell a token given the
    // format span from one left at the default.
    ASSERT_NE(call_site_span, format);
    EXPECT_EQ(format, display.fmt_literal.span);
    EXPECT_EQ(testing::canon(", a, r_type = r#type, _1 = _1.as_display()"), to_string(display.fmt_args));
    TreeList before_args(before.fmt_args);
    TreeList args(display.fmt_args);
    // The trees that were there before, `,` `a` `,`, must keep their own spans. The comma at the
    // end also serves as the separator, so none is added before `r_type`.
    for (std::size_t i = 0; i < before_args.size(); ++i) {
        EXPECT_EQ(before_args[i].span, args[i].span) << i;
    }
    // Starts at index 3 with `r_type`, which needs the format span. The value `r#type` at index 5
    // is the one token expected to carry 77.
    for (std::size_t i = before_args.size(); i < args.size(); ++i) {
        // The value of a named field's argument is the field's binding and
        // keeps the field's span (hygiene of macro-generated declarations).
        bool binding = args[i].is_ident("r#type");
        expect_span(args[i], binding ? field_span : format, "created token " + std::to_string(i));
    }
}

struct TakeCase {
    const char* text;
    const char* taken;
    const char* rest;
};

// `take_int` returns the leading digits and advances its argument past them. The digits come back
// as written, so "007" keeps its zeros, and without a leading digit the result is empty and
// nothing is consumed.
TEST(TakeInt, LeadingDigits) {
    const TakeCase take_cases[] = {
        {"12}", "12", "}"}, {"x1", "", "x1"}, {"007:x}", "007", ":x}"}, {"42", "42", ""}};
    for (const TakeCase& c : take_cases) {
        TextView rest = c.text;
        EXPECT_EQ(c.taken, take_int(rest)) << c.text;
        EXPECT_EQ(c.rest, rest) << c.text;
    }
}

// A leading `r#` is taken even if no word follows, so "r#}" yields "r#" and the caller has to
// check for a missing name. The word ends at the first character that is not an ASCII letter,
// digit or underscore: "naïve" yields "na".
TEST(TakeIdent, OptionalRawPrefixAndWord) {
    const TakeCase take_cases[] = {
        {"name:?}", "name", ":?}"}, {"r#type}", "r#type", "}"}, {"r#}", "r#", "}"},
        {"r}", "r", "}"},           {"a_1B c", "a_1B", " c"},   {"naïve}", "na", "ïve}"},
        {"_}", "_", "}"},           {"word", "word", ""},       {"r#1x}", "r#1x", "}"},
    };
    for (const TakeCase& c : take_cases) {
        TextView rest = c.text;
        EXPECT_EQ(c.taken, take_ident(rest)) << c.text;
        EXPECT_EQ(c.rest, rest) << c.text;
    }
}

}  // namespace
}  // namespace brevane
