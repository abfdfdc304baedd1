// Reading helper attributes into `Attrs`: the accepted forms, every duplicate
// message spanned over the later attribute, the form errors with their
// locations, and the two renderings (formatting call, trait path) with spans.
#include "attr.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ast.h"
#include "fmt.h"
#include "support.h"

namespace brevane {
namespace {

// The attributes point into the tokens.
struct ParsedAttrs {
    // Filled while lexing; the error tests use it to turn a span back into line and column.
    SourceMap map;
    // Has to live as long as `attrs`, whose elements refer to these tokens. Replacing or
    // destroying the stream first would leave them dangling.
    TokenStream tokens;
    // The list that the indices printed by `describe` count in, foreign attributes such as
    // `#[doc]` included.
    NodeList<Attribute> attrs;
};

// Lexes `source` and parses it as outer attributes with nothing after them. The record lives on
// the heap, so it keeps its address when the pointer is returned and the attributes stay next to
// the tokens they refer to.
std::unique_ptr<ParsedAttrs> parse_attrs(std::string_view source) {
    auto parsed = std::make_unique<ParsedAttrs>();
    // The stream is stored in the record before the parser starts on it, so the attributes refer
    // to the tokens that are kept and not to a temporary.
    parsed->tokens = testing::lex_or_die(source, &parsed->map);
    Parser input(parsed->tokens);
    auto attrs = parse_outer_attributes(input);
    // Leftover tokens count as a failure too. Without that check a mistyped row such as `#[source]
    // x` would be tested as `#[source]` alone.
    if (!attrs.ok() || !input.is_empty()) {
        throw std::runtime_error("test input is not an attribute list: " + std::string(source));
    }
    // `ok()` was checked above, which is the precondition for taking the value out.
    parsed->attrs = std::move(attrs).value();
    return parsed;
}

// Pointer subtraction gives the position, so `attr` must point into this very `parsed.attrs`. An
// attribute copied elsewhere has no meaningful index here.
std::string index_of(const ParsedAttrs& parsed, const Attribute* attr) {
    return std::to_string(attr - parsed.attrs.begin());
}

// A test-only dump of the record: each present slot with the index of the
// attribute it refers to.
std::string describe(const ParsedAttrs& parsed, const Attrs& attrs) {
    // The slots are written in a fixed order: display, transparent, source, backtrace, from. It
    // does not follow the order of the attributes, so expected strings must keep to it. With no
    // slot set the text stays empty.
    std::string out;
    // Puts one space between items and none before the first, as in `source=0 backtrace=1`.
    auto add = [&out](const std::string& item) { out += (out.empty() ? "" : " ") + item; };
    if (attrs.display) {
        const Display& d = attrs.display;
        // One `Display` record covers both forms, and a non-empty `fmt_function` marks the
        // function form. The literal's fields are then left out of the dump.
        if (!d.fmt_function.empty()) {
            add("fmt=" + to_string(d.fmt_function) + " attr=" + index_of(parsed, d.attr));
        } else {
            // `fmt_literal.text` is the literal as written and `fmt_value` its decoded content:
            // `r"a\b"` prints as `display=r"a\b" value=a\b`. The write flag tells whether
            // rendering needs `write!` or can do with `write_str`.
            add("display=" + d.fmt_literal.text + " value=" + d.fmt_value +
                " write=" + (d.needs_write_macro ? "1" : "0") + " attr=" + index_of(parsed, d.attr));
        }
    }
    // Independent of the display slot, so `#[error("a")] #[error(transparent)]` prints both, with
    // attributes 0 and 1.
    if (attrs.transparent) {
        add("transparent=" + index_of(parsed, attrs.transparent.attr));
    }
    if (attrs.source != nullptr) {
        add("source=" + index_of(parsed, attrs.source));
    }
    if (attrs.backtrace != nullptr) {
        add("backtrace=" + index_of(parsed, attrs.backtrace));
    }
    // Set by the bare form. `#[from(x)]` and `#[from = 1]` leave it null without an error, so
    // `#[from = 1] #[from]` prints `from=1`.
    if (attrs.from != nullptr) {
        add("from=" + index_of(parsed, attrs.from));
    }
    return out;
}

// One source that must be accepted, with the dump it must produce. `args` is compared in those
// rows that have a display; in the others it is not looked at.
struct AcceptCase {
    const char* name;
    const char* source;
    // Must equal the output of `describe` character for character, spacing and slot order
    // included.
    const char* expected;
    // The display's arguments as Rust text.
    const char* args;
};

// The rows on commas fix where the arguments begin. In `"x",` the lone comma is consumed, giving
// no arguments and write=0. In `"x",,` both commas stay and write becomes 1. In `"{}", self.0` the
// comma is kept as the first argument token, since the renderer puts the arguments straight after
// the literal. Shorthand is rewritten on reading: `.0` becomes `_0` and `.name` becomes `name`.
const AcceptCase accept_cases[] = {
    {"foreign attributes only", R"(#[doc = "x"] #[allow(dead_code)] #[serde(rename = "a")] #[derive(Debug)])",
     "", ""},
    {"display without arguments", R"(#[error("x")])", R"(display="x" value=x write=0 attr=0)", ""},
    {"trailing comma consumed", R"(#[error("x",)])", R"(display="x" value=x write=0 attr=0)", ""},
    {"arguments keep their comma", R"(#[error("{}", self.0)])", R"(display="{}" value={} write=1 attr=0)",
     ", self . 0"},
    {"arguments rewritten", R"(#[error("{} {}", .0, .name)])",
     R"(display="{} {}" value={} {} write=1 attr=0)", ", _0, name"},
    {"two trailing commas are arguments", R"(#[error("x",,)])", R"(display="x" value=x write=1 attr=0)",
     ",,"},
    {"arguments without comma", R"(#[error("x" y)])", R"(display="x" value=x write=1 attr=0)", "y"},
    {"brackets", R"(#[error["x"]])", R"(display="x" value=x write=0 attr=0)", ""},
    {"braces", R"(#[error{"x"}])", R"(display="x" value=x write=0 attr=0)", ""},
    {"raw string kept as written", R"(#[error(r"a\b")])", R"(display=r"a\b" value=a\b write=0 attr=0)", ""},
    {"escapes decoded", R"(#[error("a\tb")])", "display=\"a\\tb\" value=a\tb write=0 attr=0", ""},
    {"display and transparent both kept", R"(#[error("a")] #[error(transparent)])",
     R"(display="a" value=a write=0 attr=0 transparent=1)", ""},
    {"transparent", R"(#[doc = "d"] #[error(transparent)])", "transparent=1", ""},
    {"formatting function", "#[error(fmt = describe)]", "fmt=describe attr=0", ""},
    {"formatting function with a trailing comma", "#[doc = \"d\"] #[error(fmt = Self::describe,)]",
     "fmt=Self :: describe attr=1", ""},
    {"formatting function with generic arguments", "#[error(fmt = m::f::<A, B<C, D>, fn() -> E>)]",
     "fmt=m :: f ::< A , B < C , D >, fn () -> E > attr=0", ""},
    {"formatting function beside transparent", "#[error(fmt = f)] #[error(transparent)]",
     "fmt=f attr=0 transparent=1", ""},
    {"fmt without = is no formatting function", "#[source]", "source=0", ""},
    {"field roles", "#[source] #[backtrace] #[from]", "source=0 backtrace=1 from=2", ""},
    {"from with arguments ignored", "#[from(x)] #[from = 1]", "", ""},
    {"bare from is the one recorded", "#[from] #[from(x)]", "from=0", ""},
    {"from after ignored forms", "#[from = 1] #[from]", "from=1", ""},
    {"two-segment paths ignored", R"(#[a::error("x")] #[a::source(x)] #[::from] #[error::x])", "", ""},
};

// Runs each row through reading and dumping, then compares the arguments as token text.
TEST(AttrGet, AcceptedForms) {
    for (const AcceptCase& c : accept_cases) {
        auto parsed = parse_attrs(c.source);
        auto attrs = testing::attrs_of(parsed->attrs);
        // An assertion and not an expectation, because the next lines dereference `attrs`. A
        // rejected row therefore ends the test and the rows after it do not run.
        ASSERT_TRUE(attrs.ok()) << c.name << ": " << attrs.error().message;
        EXPECT_EQ(c.expected, describe(*parsed, *attrs)) << c.name;
        // Holds for the formatting function form as well, so those rows also check that no format
        // arguments were recorded.
        if (attrs->display) {
            // `canon` brings the row's text into the spelling `to_string` produces, so a row can
            // be written with ordinary Rust spacing.
            EXPECT_EQ(testing::canon(c.args), to_string(attrs->display.fmt_args)) << c.name;
        }
    }
}

// Where a run of source text starts and ends, as "line:column" (end exclusive).
struct TextRange {
    std::string start;
    std::string end;
};

// Finds match number `occurrence`, counted from 0, and returns its bounds. For `#[source]
// #[source]` and occurrence 1 the second match is at offset 10 and is 9 long, giving 1:11 to 1:20.
TextRange range_of(std::string_view source, std::string_view needle, int occurrence) {
    std::size_t at = source.find(needle);
    // The check against `npos` has to stop the loop: `npos + 1` wraps to 0 and would start the
    // search over, returning an earlier match for an occurrence that does not exist.
    while (occurrence-- > 0 && at != std::string_view::npos) {
        at = source.find(needle, at + 1);
    }
    // Reports a mistake in the table itself, which would otherwise turn into a nonsense column and
    // look like a wrong span.
    if (at == std::string_view::npos) {
        throw std::runtime_error("test expectation names text the source lacks: " + std::string(needle));
    }
    // The line is fixed at 1 and columns are byte offsets plus one, so a row's source has to be a
    // single line.
    return {"1:" + std::to_string(at + 1), "1:" + std::to_string(at + needle.size() + 1)};
}

// Gives where the span ends, the counterpart of `testing::location`, which the tests use for where
// one starts.
std::string end_location(const SourceMap& map, Span span) {
    const SourceRange* range = map.find(span);
    // A span the map does not know yields a text that no expected "1:column" can equal, so the
    // comparison fails instead of reading through null.
    if (range == nullptr) {
        return "unknown";
    }
    return std::to_string(range->end.line) + ":" + std::to_string(range->end.column);
}

// One source that must be rejected, with the message and the stretch of source text the error must
// cover.
struct RejectCase {
    const char* name;
    const char* source;
    const char* message;
    // The source text the error spans, and which of several matches it is.
    const char* spanned;
    // Counted from 0. It matters when the text repeats: in `#[from] #[from(x)] #[from]` the needle
    // `#[from]` does not match the middle attribute, so occurrence 1 is the third one, at 1:20.
    int occurrence;
};

// Besides messages, the rows fix which check comes first. For `#[source]` the form is checked
// before the duplicate, so a second `#[source(x)]` reports its arguments. For `transparent` it is
// the reverse: `#[error(transparent, x)]` as the second one reports the duplicate and not the
// leftover tokens. For a display or a formatting function, errors in the arguments come before the
// duplicate.
const RejectCase reject_cases[] = {
    // The system's own messages, spanned from `#` to `]` of the later attribute.
    {"second source", "#[source] #[source]", "duplicate #[source] attribute", "#[source]", 1},
    {"second backtrace", "#[backtrace] #[doc = \"x\"] #[backtrace]", "duplicate #[backtrace] attribute",
     "#[backtrace]", 1},
    {"second bare from", "#[from] #[from(x)] #[from]", "duplicate #[from] attribute", "#[from]", 1},
    {"second transparent", "#[error(transparent)] #[error(transparent)]",
     "duplicate #[error(transparent)] attribute", "#[error(transparent)]", 1},
    {"second display", R"(#[error("a")] #[error("b", x)])", "only one #[error(...)] attribute is allowed",
     R"(#[error("b", x)])", 0},
    {"second transparent before its leftover", "#[error(transparent)] #[error(transparent, x)]",
     "duplicate #[error(transparent)] attribute", "#[error(transparent, x)]", 0},
    {"display after a formatting function", R"(#[error(fmt = f)] #[error("b")])",
     "only one #[error(...)] attribute is allowed", R"(#[error("b")])", 0},
    {"formatting function after a display", R"(#[error("a")] #[error(fmt = f)])",
     "only one #[error(...)] attribute is allowed", "#[error(fmt = f)]", 0},
    {"formatting function with format arguments", R"(#[error(fmt = f, "x", y)])",
     "#[error(fmt = ...)] takes no format arguments; the function writes the message", R"("x", y)", 0},
    {"format arguments win over duplicate", R"(#[error("a")] #[error(fmt = f, x)])",
     "#[error(fmt = ...)] takes no format arguments; the function writes the message", "x", 0},
    {"formatting function without a path", "#[error(fmt =)]",
     "unexpected end of input, expected the path of a formatting function", "(fmt =)", 0},
    {"fmt alone is not a formatting function", "#[error(fmt)]", "expected string literal or `transparent`",
     "fmt", 0},
    // Form errors from the parser.
    {"source with arguments", "#[source(x)]", "unexpected token in attribute: #[source] takes no arguments",
     "(x)", 0},
    {"source with value", "#[source = 1]", "unexpected token in attribute: #[source] takes no value", "=", 0},
    {"form checked before duplicate", "#[source] #[source(x)]",
     "unexpected token in attribute: #[source] takes no arguments", "(x)", 0},
    {"backtrace with arguments", "#[backtrace[x]]",
     "unexpected token in attribute: #[backtrace] takes no arguments", "[x]", 0},
    {"backtrace with value", "#[backtrace = x]", "unexpected token in attribute: #[backtrace] takes no value",
     "=", 0},
    {"bare error", "#[error]", "expected attribute arguments in parentheses: #[error(...)]", "error", 0},
    {"error with value", R"(#[error = "x"])", "expected parentheses: #[error(...)]", "=", 0},
    {"empty error", "#[error()]", "unexpected end of input, expected string literal or `transparent`", "()",
     0},
    {"integer argument", "#[error(42)]", "expected string literal or `transparent`", "42", 0},
    {"byte string argument", R"(#[error(b"x")])", "expected string literal or `transparent`", R"(b"x")", 0},
    {"raw transparent is no keyword", "#[error(r#transparent)]", "expected string literal or `transparent`",
     "r#transparent", 0},
    {"tokens after transparent", R"(#[error(transparent, "x")])", "unexpected token", ",", 0},
    // Argument errors, reported before the duplicate check of the display.
    {"bad index", R"(#[error("{}", .0u8)])", "expected unsuffixed integer as field index, found `0u8`", "0u8",
     0},
    {"argument error wins over duplicate", R"(#[error("a")] #[error("b", f(.0u8))])",
     "expected unsuffixed integer as field index, found `0u8`", "0u8", 0},
    // The first failing attribute in list order wins.
    {"first failure wins", "#[source(x)] #[error(42)]",
     "unexpected token in attribute: #[source] takes no arguments", "(x)", 0},
};

TEST(AttrGet, Rejections) {
    for (const RejectCase& c : reject_cases) {
        auto parsed = parse_attrs(c.source);
        auto attrs = testing::attrs_of(parsed->attrs);
        // Must stop here on an accepted source, since `error()` is read next.
        ASSERT_FALSE(attrs.ok()) << c.name;
        const Error& error = attrs.error();
        TextRange expected = range_of(c.source, c.spanned, c.occurrence);
        EXPECT_EQ(c.message, error.message) << c.name;
        // An error carries two spans. The start is taken from the first and the end from the
        // second, so together they cover text of several tokens, as in `"x", y`.
        EXPECT_EQ(expected.start, testing::location(parsed->map, error.start)) << c.name;
        EXPECT_EQ(expected.end, end_location(parsed->map, error.end)) << c.name;
    }
}

// Compares the spans themselves, where the table compares line and column. The first `#[error]` is
// attribute 0 and the foreign `#[doc]` is 1, so the later one is attribute 2.
TEST(AttrGet, DuplicateSpansTheLaterAttributeTokens) {
    auto parsed = parse_attrs(R"(#[error("a")] #[doc = "x"] #[error("b")])");
    auto attrs = testing::attrs_of(parsed->attrs);
    ASSERT_FALSE(attrs.ok());
    // The first token of an attribute is its `#`; the bracket group is the last tree, so the two
    // spans cover the whole attribute.
    EXPECT_EQ(parsed->attrs[2].tokens().front().span, attrs.error().start);
    EXPECT_EQ(parsed->attrs[2].brackets->span, attrs.error().end);
}

// The transparent attribute comes first in the source, so a lookup that simply took the earliest
// attribute would fail here.
TEST(AttrSpan, PrefersDisplayLiteralThenTransparentKeyword) {
    auto parsed = parse_attrs(R"(#[error(transparent)] #[error("x")])");
    auto both = testing::attrs_of(parsed->attrs);
    ASSERT_TRUE(both.ok());
    const TokenTree& literal = parsed->attrs[1].list->contents().front();
    const TokenTree& keyword = parsed->attrs[0].list->contents().front();
    EXPECT_EQ(literal.span, both->display.fmt_literal.span);
    // The argument is the fallback for when neither slot is set. It is a value that no token of
    // this input has, so a wrong use of it shows.
    EXPECT_EQ(literal.span, both->span_or(12345));
    EXPECT_EQ(keyword.span, both->transparent.span);

    // A view of the first attribute alone, without parsing again; it refers to the elements of
    // `parsed->attrs`.
    auto only = testing::attrs_of(NodeList<Attribute>(&parsed->attrs[0], 1));
    ASSERT_TRUE(only.ok());
    EXPECT_EQ(keyword.span, only->span_or(12345));

    // An empty list is valid input: reading succeeds with every slot empty, which leaves `span_or`
    // nothing but the fallback.
    auto none = testing::attrs_of({});
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(none->span_or(12345), 12345u);
}

// `$lit:literal` arrives wrapped in an invisible group; it is still the format string.
TEST(AttrGet, LiteralInInvisibleGroup) {
    // The `x` is a mere placeholder, as source text cannot spell an invisible group. The argument
    // list is replaced below.
    auto parsed = parse_attrs("#[error(x)]");
    Attribute attr = parsed->attrs[0];
    // Span 7 for the literal and 8 for the group around it differ, so the check on the recorded
    // span shows that the literal's own was taken.
    TokenStream literal(TokenTree::make_literal("\"in macro\"", 7));
    TokenStream list =
        testing::group(Delimiter::Parenthesis, testing::group(Delimiter::None, literal, 8), attr.list->span);
    // Redirects the local copy and leaves the parsed attribute alone. The attribute now points
    // into `list`, which must outlive each use of `attrs`.
    attr.list = list.entries();
    auto attrs = testing::attrs_of(NodeList<Attribute>(&attr, 1));
    ASSERT_TRUE(attrs.ok()) << attrs.error().message;
    EXPECT_EQ("in macro", attrs->display.fmt_value);
    EXPECT_EQ(7u, attrs->display.fmt_literal.span);
    EXPECT_TRUE(attrs->display.fmt_args.empty());
}

// ---------------------------------------------------------------------------

struct RenderCase {
    const char* name;
    const char* attribute;
    const char* expected;
};

// `write_str` is used when there are neither arguments nor braces. Text such as `{{literal}}` has
// to go through `write!`, which turns doubled braces into single ones; `write_str` would print
// them doubled.
const RenderCase render_cases[] = {
    {"plain message", R"(#[error("disk full")])", R"(__formatter.write_str("disk full"))"},
    {"arguments", R"(#[error("code {}", self.code)])",
     R"(::core::write!(__formatter, "code {}", self.code))"},
    {"braces without arguments", R"(#[error("{{literal}}")])",
     R"(::core::write!(__formatter, "{{literal}}"))"},
    {"closing braces only", R"(#[error("a }} b")])", R"(::core::write!(__formatter, "a }} b"))"},
    {"trailing comma consumed", R"(#[error("x",)])", R"(__formatter.write_str("x"))"},
    {"arguments without comma", R"(#[error("x" y)])", R"(::core::write!(__formatter, "x" y))"},
    {"formatting function without fields", "#[error(fmt = a::b)]", "a::b(__formatter)"},
};

TEST(DisplayToTokens, Renderings) {
    for (const RenderCase& c : render_cases) {
        auto parsed = parse_attrs(c.attribute);
        auto attrs = testing::attrs_of(parsed->attrs);
        ASSERT_TRUE(attrs.ok()) << c.name << ": " << attrs.error().message;
        // Run before rendering, as a real expansion has fields to bind. With an empty list the
        // formatting function receives the formatter alone.
        expand_shorthand(attrs->display, {});
        EXPECT_EQ(testing::canon(c.expected), to_string(attrs->display.to_tokens())) << c.name;
    }
}

// Looks at the top level of `tokens` and does not descend into groups, so callers can pass a
// stream whose group holds user tokens and check its contents separately.
void expect_call_site(TokenRange tokens, const std::string& what) {
    for (const TokenTree& tree : tokens) {
        EXPECT_EQ(call_site_span, tree.span) << what << ": " << to_string(tree);
    }
}

TEST(DisplayToTokens, CreatedTokensAtCallSiteUserTokensKeepSpans) {
    auto parsed = parse_attrs(R"(#[error("{} {}", a, f(b))])");
    auto attrs = testing::attrs_of(parsed->attrs);
    ASSERT_TRUE(attrs.ok());
    const Display& display = attrs->display;
    TokenStream stream = display.to_tokens();
    TreeList tokens(stream);
    // The eight trees are `:`, `:`, `core`, `:`, `:`, `write`, `!` and the argument group.
    ASSERT_EQ(8u, tokens.size());
    expect_call_site(stream, "write! path");
    // The first colon of each `::` must be joint and the second not; two loose colons would not be
    // read as a path separator.
    for (std::size_t colon : {0u, 3u}) {
        EXPECT_TRUE(tokens[colon].joint() && !tokens[colon + 1].joint()) << colon;
    }
    EXPECT_FALSE(tokens[6].joint());
    TreeList inner(tokens[7].contents());
    TreeList args(display.fmt_args);
    // The three are `__formatter`, a comma and the literal. The arguments follow with their own
    // leading comma, so the renderer adds none.
    ASSERT_EQ(3 + args.size(), inner.size());
    EXPECT_EQ(call_site_span, inner[0].span);
    EXPECT_EQ(call_site_span, inner[1].span);
    // Makes sure that the literal has a span of its own; otherwise the next comparison would also
    // pass for a token created at the call site.
    EXPECT_NE(call_site_span, display.fmt_literal.span);
    EXPECT_EQ(display.fmt_literal.span, inner[2].span);
    for (std::size_t i = 0; i < args.size(); ++i) {
        EXPECT_NE(call_site_span, inner[3 + i].span) << i;
        EXPECT_EQ(args[i].span, inner[3 + i].span) << i;
    }

    auto plain = parse_attrs(R"(#[error("plain")])");
    auto plain_attrs = testing::attrs_of(plain->attrs);
    ASSERT_TRUE(plain_attrs.ok());
    TokenStream write_str_stream = plain_attrs->display.to_tokens();
    TreeList write_str(write_str_stream);
    // The four trees are `__formatter`, `.`, `write_str` and the argument group.
    ASSERT_EQ(4u, write_str.size());
    expect_call_site(write_str_stream, "write_str call");
    // Inside the created call the literal keeps the user's span.
    EXPECT_EQ(plain_attrs->display.fmt_literal.span, write_str[3].contents().front().span);
}

struct TraitCase {
    Trait trait;
    const char* expected;
};

const TraitCase trait_cases[] = {
    {Trait::Debug, "::core::fmt::Debug"},       {Trait::Display, "::core::fmt::Display"},
    {Trait::Octal, "::core::fmt::Octal"},       {Trait::LowerHex, "::core::fmt::LowerHex"},
    {Trait::UpperHex, "::core::fmt::UpperHex"}, {Trait::Pointer, "::core::fmt::Pointer"},
    {Trait::Binary, "::core::fmt::Binary"},     {Trait::LowerExp, "::core::fmt::LowerExp"},
    {Trait::UpperExp, "::core::fmt::UpperExp"},
};

TEST(TraitTokens, PathsAtCallSite) {
    for (const TraitCase& c : trait_cases) {
        TokenStream stream = trait_tokens(c.trait);
        TreeList tokens(stream);
        EXPECT_EQ(testing::canon(c.expected), to_string(stream)) << c.expected;
        // Three `::` of two trees each and three names: `core`, `fmt` and the trait.
        ASSERT_EQ(9u, tokens.size()) << c.expected;
        expect_call_site(stream, c.expected);
        for (std::size_t colon : {0u, 3u, 6u}) {
            EXPECT_TRUE(tokens[colon].is_punct(':') && tokens[colon].joint()) << c.expected;
            EXPECT_TRUE(tokens[colon + 1].is_punct(':') && !tokens[colon + 1].joint()) << c.expected;
        }
    }
}

TEST(TraitUses, ListedByPositionThenTraitWithoutRepeats) {
    // Recorded as placeholders appear, listed in the order bounds are
    // inferred: by field position, then in the order of `Trait`, the last
    // trait (the highest bit) included.
    TraitUses uses;
    EXPECT_TRUE(uses.empty());
    // Eight records with three repeats, neither sorted by position nor by trait, so the five
    // expected pairs come out right only if the set both orders and merges them.
    const std::pair<std::size_t, Trait> recorded[] = {
        {7, Trait::UpperExp}, {2, Trait::Display},  {7, Trait::Debug}, {0, Trait::LowerHex},
        {2, Trait::Display},  {7, Trait::UpperExp}, {2, Trait::Debug}, {0, Trait::LowerHex},
    };
    for (const auto& [position, trait] : recorded) {
        uses.insert(position, trait);
    }
    const std::vector<std::pair<std::size_t, Trait>> expected = {
        {0, Trait::LowerHex}, {2, Trait::Debug}, {2, Trait::Display}, {7, Trait::Debug}, {7, Trait::UpperExp},
    };
    EXPECT_FALSE(uses.empty());
    // Counts distinct pairs, not insertions.
    EXPECT_EQ(uses.size(), expected.size());
    EXPECT_EQ(testing::listed(uses), expected);
    // Position 8 lies beyond the highest one recorded, 7, and the query must answer false for it.
    EXPECT_FALSE(uses.uses(8, Trait::Debug));
}

}  // namespace
}  // namespace brevane
