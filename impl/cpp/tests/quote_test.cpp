/*
 * Expands template literals with named bindings and checks the tokens that come out: their text,
 * spacing and spans, and the errors for templates and bindings that do not fit together. Most
 * tests fill a table whose streams are already expanded while the table is initialised, then
 * compare them with the expected Rust text. The error table stores functions instead, so that each
 * throw happens inside a try block. The span tests flatten the output depth first and tell bound
 * tokens from template tokens by their spans. The last two tests use threads, because compiled
 * templates are cached between calls and tokens refer to text stored elsewhere.
 */
#include "quote/quote.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support.h"
#include "tokens/result.h"

namespace brevane {
namespace {

using testing::canon;
using testing::lex_or_die;

// Builds a list binding for a repetition. Each text is one element however many tokens it lexes
// to, so {"a", "b c"} repeats twice, not three times.
TokenList words(std::initializer_list<const char*> texts) {
    TokenList out;
    for (const char* text : texts) {
        out.push_back(lex_or_die(text));
    }
    return out;
}

TEST(Quote, InstantiatesPlaceholdersAndRepetitions) {
    // Several tokens under one name, so a scalar placeholder has to insert a whole stream and not
    // a single tree.
    const TokenStream ty = lex_or_die("Vec<u8>");
    const TokenList names = words({"a", "b", "c"});
    const TokenList types = words({"u8", "String", "&'static str"});
    const TokenList none;
    struct Case {
        const char* name;
        // Expanded while the table is built, so an unexpected error ends the test before the first
        // comparison.
        TokenStream actual;
        const char* expected;
    };
    // A separator before the `*` goes between elements only, giving `(a, b, c)`, while a comma
    // inside the body follows the last element too, giving `A => y, B => y,`. Lists in one
    // repetition advance together and a scalar is repeated beside them. `#[` starts an ordinary
    // attribute, not a placeholder.
    const Case cases[] = {
        {"plain", quote("fn f() -> u8 { x }"_template), "fn f() -> u8 { x }"},
        {"scalar", quote("let x: #ty = #ty::new();"_template, {{"ty", ty}}),
         "let x: Vec<u8> = Vec<u8>::new();"},
        {"no separator", quote("#(#n)*"_template, {{"n", names}}), "a b c"},
        {"comma", quote("(#(#n),*)"_template, {{"n", names}}), "(a, b, c)"},
        {"other separator", quote("#(#t)+*"_template, {{"t", types}}), "u8 + String + &'static str"},
        {"lock-step", quote("struct S { #(#n: #t),* }"_template, {{"n", names}, {"t", types}}),
         "struct S { a: u8, b: String, c: &'static str }"},
        {"scalar repeats", quote("#(#n: #ty;)*"_template, {{"n", names}, {"ty", ty}}),
         "a: Vec<u8>; b: Vec<u8>; c: Vec<u8>;"},
        {"groups in body", quote("#([#n] { #n })*"_template, {{"n", words({"x", "y"})}}),
         "[x] { x } [y] { y }"},
        {"empty list", quote("f(#(#n),*)"_template, {{"n", none}}), "f()"},
        {"one element, no separator", quote("#(#n),*"_template, {{"n", words({"only"})}}), "only"},
        {"inside a group", quote("match x { #(#n => y,)* }"_template, {{"n", words({"A", "B"})}}),
         "match x { A => y, B => y, }"},
        {"attribute stays", quote("#[derive(#(#n),*)]"_template, {{"n", words({"Debug", "Clone"})}}),
         "#[derive(Debug, Clone)]"},
    };
    for (const Case& c : cases) {
        // User tokens keep their own spacing next to template tokens.
        EXPECT_EQ(testing::loose(c.expected), testing::loose(c.actual)) << c.name;
    }
}

// Temporaries are moved to the output where the template places them once;
// every other placement must still see the whole binding, and the caller's
// own streams must stay untouched.
TEST(Quote, TemporaryBindingsArePlacedWhole) {
    // A named stream rather than a temporary, used by two rows. Had the first row moved its tokens
    // out, the second would come out empty.
    const TokenStream kept = lex_or_die("Kept<u8>");
    struct Case {
        const char* name;
        TokenStream actual;
        const char* expected;
    };
    // Rows placing a binding once allow the move; rows placing it twice would lose the second copy
    // if the first had taken the tokens. `#e { #e }` must give `a b` both outside and inside the
    // braces.
    const Case cases[] = {
        {"once", quote("let x: #ty;"_template, {{"ty", lex_or_die("Vec<u8>")}}), "let x: Vec<u8>;"},
        {"twice", quote("let x: #ty = #ty::new();"_template, {{"ty", lex_or_die("Vec<u8>")}}),
         "let x: Vec<u8> = Vec<u8>::new();"},
        {"in a group and outside", quote("#e { #e }"_template, {{"e", lex_or_die("a b")}}), "a b { a b }"},
        {"scalar in a repetition",
         quote("#(#n: #ty;)*"_template, {{"n", words({"a", "b"})}, {"ty", lex_or_die("T<u8>")}}),
         "a: T<u8>; b: T<u8>;"},
        {"list element twice", quote("#(#n = #n),*"_template, {{"n", words({"a", "b c"})}}),
         "a = a, b c = b c"},
        {"list once", quote("#(#n)+*"_template, {{"n", words({"x y", "z"})}}), "x y + z"},
        {"borrowed once", quote("#k"_template, {{"k", kept}}), "Kept<u8>"},
        {"borrowed again", quote("#k #k"_template, {{"k", kept}}), "Kept<u8> Kept<u8>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(testing::loose(c.expected), testing::loose(c.actual)) << c.name;
    }
}

// Runs the same check for a plain placeholder and for a repetition, since both start with `#` and
// leave the same joint colon in front of them.
TEST(Quote, PunctuationBeforeAPlaceholderIsAlone) {
    // `::#x` lexes `:` joint to `#`; kept joint it would glue to the identifier.
    for (TokenStream out : {quote("a::#x"_template, {{"x", TokenTree::make_ident("b", call_site_span)}}),
                            quote("a::#(#x)*"_template, {{"x", words({"b"})}})}) {
        // The entries are `a`, `:`, `:` and `b`. Fatal, because the next check indexes the second
        // colon at position 2.
        ASSERT_EQ(out.entry_count(), 4u);
        EXPECT_FALSE(out.entries()[2].joint());
        EXPECT_EQ(canon("a::b"), to_string(out));
    }
}

// Every tree's span, depth first.
void collect_spans(TokenRange stream, std::vector<Span>& out) {
    // A group adds one span for itself and then those of its contents, so `f(a)` yields three.
    // Contents are asked of every tree, including those that are not groups.
    for (const TokenTree& tree : stream) {
        out.push_back(tree.span);
        collect_spans(tree.contents(), out);
    }
}

TEST(Quote, EachCallSpansTheCachedTemplateAnew) {
    // The span 77 differs from those passed to the calls below, so a bound token that was wrongly
    // given the template's span shows.
    const TokenTree bound = TokenTree::make_ident("v", 77);
    // One literal serves all the calls, so a span left in the cached template by an earlier call
    // would show up in a later one.
    const TemplateLiteral templ = "f(#(#x),*) { #y }"_template;
    for (Span span : {Span{5}, Span{9}, call_site_span}) {
        TokenStream out = quote_spanned(span, templ, {{"x", words({"a"})}, {"y", bound}});
        std::vector<Span> spans;
        collect_spans(out, spans);
        // f ( a ) { v }: the list element from lex_or_die has its own span.
        ASSERT_EQ(spans.size(), 5u);
        // Template tokens carry the given span resolved at the call site, not the span as passed.
        const Span templ_span = resolved_at_call_site(span);
        EXPECT_EQ(spans[0], templ_span) << span;
        EXPECT_EQ(spans[1], templ_span) << span;
        // Bound tokens keep the spans they came with, whether they arrive in a list, as here, or
        // as the single identifier checked last.
        EXPECT_NE(spans[2], templ_span) << span;
        EXPECT_EQ(spans[3], templ_span) << span;
        EXPECT_EQ(spans[4], 77u) << span;
    }
    // Here the expected span is the argument itself, without resolving it at the call site as
    // above.
    TokenStream located = quote_located(5, "x"_template);
    EXPECT_EQ(located.front().span, 5u);
}

// Groups without placeholders come out whole at the call site; at any other
// span each of their trees still takes the span, whatever came before.
TEST(Quote, GroupsWithoutPlaceholdersAreSpannedLikeTheRest) {
    const TokenTree bound = TokenTree::make_ident("v", 77);
    const TemplateLiteral templ = "g((a, [b]) {}) -> #y { c }"_template;
    // The call site alternates with other spans, so a group reused whole from one call cannot pass
    // unnoticed in the next.
    for (Span span : {call_site_span, Span{5}, call_site_span, Span{9}}) {
        TokenStream out = quote_spanned(span, templ, {{"y", bound}});
        EXPECT_EQ(canon("g((a, [b]) {}) -> v { c }"), to_string(out)) << span;
        std::vector<Span> spans;
        collect_spans(out, spans);
        // g ( ( a , [ b ] ) { } ) - > v { c }: v is the eleventh tree.
        ASSERT_EQ(spans.size(), 13u);
        for (std::size_t i = 0; i < spans.size(); ++i) {
            // Index 10 is the bound `v`; the other twelve trees come from the template, three
            // levels of nesting included.
            EXPECT_EQ(spans[i], i == 10 ? 77u : resolved_at_call_site(span)) << span << " tree " << i;
        }
    }
}

TEST(Quote, BrokenTemplatesAndBindingsAreInternalErrors) {
    // The scalar handed to each row's function, since a lambda that converts to a function pointer
    // cannot capture it.
    const TokenStream x = lex_or_die("x");
    struct Case {
        const char* name;
        // Delays the expansion until the loop calls it, so the exception is thrown where it can be
        // caught.
        void (*call)(const TokenStream&);
        const char* message_part;
    };
    // The bindings must match the template exactly: none missing, none left over. This holds even
    // where nothing would be placed, as `#b` is reported although the empty list `a` repeats the
    // body zero times. Lists of two and one elements are refused rather than cut to the shorter.
    const Case cases[] = {
        {"unbound", [](const TokenStream&) { (void)quote("a #b"_template); }, "unbound #b"},
        {"unused",
         [](const TokenStream& t) {
             (void)quote("a"_template, {{"b", t}});
         },
         "never uses #b"},
        {"unused beside a used one",
         [](const TokenStream& t) {
             (void)quote("#a"_template, {{"a", t}, {"b", t}});
         },
         "never uses #b"},
        {"unbound in an empty repetition",
         [](const TokenStream&) {
             (void)quote("#(#a #b)*"_template, {{"a", TokenList()}});
         },
         "unbound #b"},
        {"unequal lists",
         [](const TokenStream&) {
             (void)quote("#(#a #b)*"_template, {{"a", words({"p", "q"})}, {"b", words({"r"})}});
         },
         "unequal length"},
        {"list outside a repetition",
         [](const TokenStream&) {
             (void)quote("#a"_template, {{"a", words({"p"})}});
         },
         "outside a repetition"},
        {"repetition without a list",
         [](const TokenStream& t) {
             (void)quote("#(#a)*"_template, {{"a", t}});
         },
         "names no list"},
        {"outside the template language", [](const TokenStream&) { (void)quote("f(\"x"_template); },
         "a character outside"},
    };
    for (const Case& c : cases) {
        try {
            c.call(x);
            // Reached only when nothing was thrown. It records the failure and lets the remaining
            // rows run.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const InternalError& error) {
            // Only part of the message is matched, so the wording around it may change freely.
            EXPECT_NE(std::string(error.what()).find(c.message_part), std::string::npos)
                << c.name << ": " << error.what();
        }
    }
}

TEST(Quote, ConcurrentCallsAgree) {
    // Several threads fill and read the template cache at once.
    const TemplateLiteral templates[] = {"#(#n),*"_template, "(#(#n);*)"_template, "[#(#n)*]"_template,
                                         "{#(#n)+*}"_template};
    const char* expected[] = {"a, b", "(a; b)", "[a b]", "{a + b}"};
    std::vector<std::thread> threads;
    // One counter per thread: no two threads write the same element, so no lock is needed, and
    // they are read only after the joins.
    std::vector<int> failures(8, 0);
    for (int t = 0; t < 8; ++t) {
        // `t` is captured by value because the loop goes on changing it while the thread runs; the
        // rest is shared by reference and outlives the joins.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                // Threads start on different templates and rotate: thread 1 uses 1, 2, 3, 0 and so
                // on. Threads 0 and 4 start on the same one, so first uses can collide.
                const int k = (t + round) % 4;
                const TokenList n = words({"a", "b"});
                const TokenStream made = quote(templates[k], {{"n", n}});
                if (to_string(made) != canon(expected[k])) {
                    ++failures[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        // The threads refer to locals of this test, and destroying a thread that is still joinable
        // would terminate the program.
        thread.join();
    }
    for (int t = 0; t < 8; ++t) {
        EXPECT_EQ(failures[t], 0) << "thread " << t;
    }
}

TEST(Quote, OutputOutlivesTheThreadThatMadeIt) {
    // The tokens point at the text of the compiled template and of the pool
    // they were made in: neither may die with the thread.
    TokenStream made;
    std::thread([&] {
        // The binding is lexed in the thread too, so both the template's text and the bound text
        // originate there. The join comes before the read below, so the thread has ended by then.
        made = quote("impl #name { fn kept() {} }"_template, {{"name", lex_or_die("Kept")}});
    }).join();
    EXPECT_EQ(to_string(made), canon("impl Kept { fn kept() {} }"));
}

}  // namespace
}  // namespace brevane
