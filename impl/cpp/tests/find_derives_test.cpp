// brevane-expand's search for derives: every `#[derive(Error)]` a user can
// write is found, wherever it stands, and nothing is passed over in silence.
#include "find_derives.h"

#include <gtest/gtest.h>

#include <string>

#include "support.h"

namespace brevane {
namespace {

// One row of the table below. The unnamed namespace keeps this type separate from the `Case` with
// other fields in fallback_test.cpp.
struct Case {
    const char* name;
    // Must lex as a whole, since `lex_or_die` reads it first. Each `\n` starts a new line for the
    // positions in `expected`; lines and columns both count from 1.
    const char* source;
    // One line per finding: `derive L:C <declaration>`, `error L:C <message>`
    // or `note L:C`.
    const char* expected;
};

const Case cases[] = {
    {"after inner attributes", "#![allow(dead_code)]\n#![cfg_attr(x, y)]\n#[derive(Error)] struct A;",
     "derive 3:1 struct A ;"},
    {"after a use tree with braces", "use std::{fmt, io};\n#[derive(Error)] struct A;",
     "derive 2:1 struct A ;"},
    {"in inline modules, nested",
     "mod a {\n #![allow(x)]\n mod b { #[derive(Debug, brevane::Error)] pub enum E {} }\n}",
     "derive 3:10 pub enum E {}"},
    {"after a function with a body",
     "fn f() -> Vec<u8> { let x = 1; x }\n#[derive(::brevane::Error)] struct A;", "derive 2:1 struct A ;"},
    {"after impl blocks and traits",
     "impl<T> X for Y<T> where T: Fn() -> u32 { fn g() {} }\nunsafe impl Send for X {}\n"
     "trait Tr: Iterator<Item = u8> { fn a(); }\n#[derive(Error)] struct A;",
     "derive 4:1 struct A ;"},
    {"after macros", "macro_rules! m { () => {} }\nm!(a);\nm! { b }\nm![c];\n#[derive(Error)] struct A;",
     "derive 5:1 struct A ;"},
    {"after braces in initialisers",
     "const C: S = S { a: 1 };\nstatic X: [u8; 2] = [0; 2];\n#[derive(Error)] struct A;",
     "derive 3:1 struct A ;"},
    {"braces in generic arguments",
     "impl Foo<{ 1 + 1 }> for X {}\n#[derive(Error)] struct G<const N: usize = { 3 }>([u8; N]);",
     "derive 2:1 struct G < const N : usize = {3} > ([u8 ; N]) ;"},
    {"after qualified items",
     "pub(crate) const unsafe fn f() {}\nextern \"C\" { fn g(); }\nextern crate alloc;\npub async fn h() {}\n"
     "extern \"C\" fn i() {}\ntype T = u8;\nmod n;\n#[derive(Error)] union U { a: u8 }",
     "derive 8:1 union U {a : u8}"},
    {"local to a function, after statements",
     "fn f() {\n let x = 1;\n if !x {}\n #[doc = \"d\"]\n #[derive(Error)]\n #[error(\"l\")]\n struct L;\n}",
     "derive 4:2 # [doc = \"d\"] # [error (\"l\")] struct L ;"},
    {"only the derive attributes are removed",
     "#[derive(Debug)]\n#[error(\"a\")]\n#[derive(Clone, brevane::Error)]\nenum E {}\n#[derive(Debug)] "
     "struct NotOurs;",
     "derive 1:1 # [error (\"a\")] enum E {}"},
    {"a cfg_attr holding the derive is taken to hold",
     "#[cfg_attr(feature = \"std\", derive(Debug, Error), error(\"x\"))]\n#[cfg_attr(y, source)]\nstruct S;",
     "derive 1:1 # [error (\"x\")] # [cfg_attr (y , source)] struct S ;"},
    {"in a macro's body: a note",
     "macro_rules! m { () => { #[derive(Error)] struct S; } }\nfn f() { g! { #[derive(Error)] struct T; } }",
     "note 1:26\nnote 2:15"},
    {"an unreadable item, then the next one", "let x = 1;\n#[derive(Error)] struct A;",
     "error 1:1 expected an item, found `let`\nderive 2:1 struct A ;"},
    {"a stray semicolon", "struct A;;\n#[derive(Error)] struct B;",
     "error 1:10 expected an item, found `;`\nderive 2:1 struct B ;"},
    {"a derive on a function", "#[derive(Error)]\nfn f() {}",
     "error 1:1 `derive(Error)` may only be applied to a struct, enum or union"},
    {"an item that does not end", "#[derive(Error)]\npub struct S",
     "error 2:5 this item does not end: no `;` or `{ … }` closes it"},
    {"attributes without an item", "struct A;\n#[derive(Error)]",
     "error 2:1 expected an item after the attributes"},
};

// Renders the findings in the order given, one per line, so that a single string comparison
// catches a missing, extra or reordered finding. No findings give an empty string.
std::string describe(const std::vector<Finding>& findings, const SourceMap& map) {
    std::string out;
    for (const Finding& finding : findings) {
        // The separator goes before every line but the first, as the expected strings have no
        // trailing newline.
        if (!out.empty()) {
            out += '\n';
        }
        // Each word carries its own trailing space, so the position can follow directly, as in
        // `note 1:26`.
        const char* kind = finding.kind == Finding::Kind::Derive  ? "derive "
                           : finding.kind == Finding::Kind::Error ? "error "
                                                                  : "note ";
        out += kind + testing::location(map, finding.at);
        // A note has neither branch and ends after its position.
        if (finding.kind == Finding::Kind::Derive) {
            out += " " + to_string(finding.declaration);
        } else if (finding.kind == Finding::Kind::Error) {
            out += " " + finding.message;
        }
    }
    return out;
}

TEST(FindDerives, EveryDeriveIsFoundAndNothingSkippedInSilence) {
    for (const Case& c : cases) {
        // Each source gets its own map, filled by the lexing; `describe` needs that same map to
        // turn the spans into lines and columns.
        SourceMap map;
        TokenStream file = testing::lex_or_die(c.source, &map);
        // A mismatch doesn't stop the loop, so the name tells which row failed.
        EXPECT_EQ(c.expected, describe(find_derives(file), map)) << c.name;
    }
}

}  // namespace
}  // namespace brevane
