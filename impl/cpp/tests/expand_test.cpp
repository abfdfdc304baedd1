// Golden tests of the generated code: whole expansions compared as canonical
// token text with the code written out in ordinary Rust notation, plus the
// spans that decide where rustc reports problems in generated code.
#include "expand/expand.h"

#include <gtest/gtest.h>

#include <string>

#include "lib.h"
#include "quote/quote.h"
#include "support.h"

namespace brevane {
namespace {

using testing::canon;
using testing::location;
using testing::parse_or_die;

// Parses one declaration and derives it with default target settings. `derive` is called directly,
// so what `derive_error` does when parsing fails is not exercised here.
std::string expand(const char* source) {
    auto parsed = parse_or_die(source);
    // `loose` is applied to the output here and to the expected text by the callers; comparing
    // against plain text without it would not match.
    return testing::loose(derive(*parsed->declaration, Target{}));
}

// Starts each generated impl, whether of `Error`, `Display` or `From`, so the golden texts repeat
// it once per impl.
const char* const error_head = "#[allow(unused_qualifications)] #[automatically_derived] ";
// Opens the method's body and leaves it open: whoever uses it must add the statements and the
// closing brace. The trait import is part of it, since `as_dyn_error()` is a trait method and
// would not resolve without the trait in scope.
const char* const source_head =
    "fn source(&self) -> ::core::option::Option<&(dyn ::core::error::Error + 'static)> {"
    " use brevane::__private::AsDynError as _; ";
// Ends before the body, unlike `source_head`, so a case writes both braces. The body's first
// statement varies: some import `BrevaneProvide`, others go straight to the request.
const char* const provide_head =
    "fn provide<'_request>(&'_request self, request: &mut std::error::Request<'_request>) ";
// Also ends before the body. An attribute that belongs to the method, such as the clippy one of
// structs, has to be written in front of it.
const char* const fmt_head =
    "fn fmt(&self, __formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result ";

// Concatenates without a separator, so pieces that must not run together carry their own space.
// The list of strings lets a case mix the shared heads with literals.
std::string join(std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& part : parts) {
        out += part;
    }
    return out;
}

// One declaration and the whole expansion expected for it, not a fragment: an additional or
// missing impl fails the case.
struct Case {
    const char* name;
    const char* input;
    // A `std::string` because `join` assembles it at run time, while the other two are literals.
    std::string expected;
};

// Covers how the impls depend on the declaration. `Error` comes first in every case. `Display`
// follows if a message, a formatting function or `transparent` is present, and also for an empty
// enum, where `match *self {}` needs no arm. One `From` follows for each `#[from]` field. A struct
// without attributes, such as `struct E;`, gets `Error` alone.
TEST(Expand, GoldenOutputs) {
    // The bounds are the subtle part. A type parameter adds `Self: Debug + Display` to the `Error`
    // impl, while lifetimes alone, as in `E<'a>`, add nothing. A parameter used as a source also
    // needs `Error + 'static`, whereas under `transparent` it needs `Error` without `'static`, as
    // the call is forwarded to the field's own `source`. A parameter printed by `{0:?}` is bounded
    // by `Debug`, and only in the `Display` impl.
    const Case cases[] = {
        {"struct worked example",
         "#[error(\"x\")] struct E { #[from] source: io::Error, backtrace: Backtrace }",
         join({error_head, "impl ::core::error::Error for E {", source_head,
               "::core::option::Option::Some(self.source.as_dyn_error()) } ", provide_head,
               "{ use brevane::__private::BrevaneProvide as _; self.source.brevane_provide(request);"
               " request.provide_ref::<std::backtrace::Backtrace>(&self.backtrace); } }",
               error_head, "impl ::core::fmt::Display for E { #[allow(clippy::used_underscore_binding)] ",
               fmt_head,
               "{ #[allow(unused_variables, deprecated)] let Self { source, backtrace } = self;"
               " __formatter.write_str(\"x\") } }",
               error_head,
               "impl ::core::convert::From<io::Error> for E { #[allow(deprecated)] fn from(source: "
               "io::Error) -> Self"
               " { E { source: source, backtrace: "
               "::core::convert::From::from(std::backtrace::Backtrace::capture()), } } }"})},
        {"formatting function on a generic tuple struct",
         "#[error(fmt = fmt_it::<T>)] struct E<T>(Vec<T>, u8);",
         join({error_head,
               "impl<T> ::core::error::Error for E<T> where Self: ::core::fmt::Debug + ::core::fmt::Display "
               "{}",
               error_head,
               "impl<T> ::core::fmt::Display for E<T> { #[allow(clippy::used_underscore_binding)] ", fmt_head,
               "{ #[allow(unused_variables, deprecated)] let Self (_0, _1) = self;"
               " fmt_it::<T>(_0, _1, __formatter) } }"})},
        {"formatting function inherited by variants",
         "#[error(fmt = crate::m::f)] enum E { A { x: X, y: Y }, B, #[error(\"c\")] C }",
         join({error_head, "impl ::core::error::Error for E {}", error_head,
               "impl ::core::fmt::Display for E { ", fmt_head,
               "{ #[allow(unused_variables, deprecated, clippy::used_underscore_binding)] match self {"
               " E::A { x, y } => crate::m::f(x, y, __formatter), E::B {} => crate::m::f(__formatter),"
               " E::C {} => __formatter.write_str(\"c\"), } } }"})},
        {"unit struct without attributes", "struct E;",
         join({error_head, "impl ::core::error::Error for E {}"})},
        {"unit struct with display", "#[error(\"e\")] struct E;",
         join({error_head, "impl ::core::error::Error for E {}", error_head,
               "impl ::core::fmt::Display for E { #[allow(clippy::used_underscore_binding)] ", fmt_head,
               "{ #[allow(unused_variables, deprecated)] let Self {} = self; __formatter.write_str(\"e\") } "
               "}"})},
        {"transparent boxed struct",
         "#[error(transparent)] struct E(Box<dyn std::error::Error + Send + Sync>);",
         join({error_head, "impl ::core::error::Error for E {", source_head,
               "::core::error::Error::source(self.0.as_dyn_error()) } }", error_head,
               "impl ::core::fmt::Display for E { #[allow(clippy::used_underscore_binding)] ", fmt_head,
               "{ ::core::fmt::Display::fmt(&self.0, __formatter) } }"})},
        {"generic transparent struct", "#[error(transparent)] struct E<T>(#[from] T);",
         join({error_head,
               "impl<T> ::core::error::Error for E<T> where T: ::core::error::Error,"
               " Self: ::core::fmt::Debug + ::core::fmt::Display {",
               source_head, "::core::error::Error::source(self.0.as_dyn_error()) } }", error_head,
               "impl<T> ::core::fmt::Display for E<T> where T: ::core::fmt::Display {"
               " #[allow(clippy::used_underscore_binding)] ",
               fmt_head, "{ ::core::fmt::Display::fmt(&self.0, __formatter) } }", error_head,
               "impl<T> ::core::convert::From<T> for E<T> { #[allow(deprecated)] fn from(source: T) -> Self"
               " { E { 0: source, } } }"})},
        {"optional generic source", "struct E<T> { source: Option<T> }",
         join({error_head,
               "impl<T> ::core::error::Error for E<T> where T: ::core::error::Error + 'static,"
               " Self: ::core::fmt::Debug + ::core::fmt::Display {",
               source_head, "::core::option::Option::Some(self.source.as_ref()?.as_dyn_error()) } }"})},
        {"backtrace without source", "struct E { backtrace: std::backtrace::Backtrace }",
         join({error_head, "impl ::core::error::Error for E {", provide_head,
               "{ request.provide_ref::<std::backtrace::Backtrace>(&self.backtrace); } }"})},
        {"source that is the backtrace", "struct E { #[backtrace] source: Inner }",
         join({error_head, "impl ::core::error::Error for E {", source_head,
               "::core::option::Option::Some(self.source.as_dyn_error()) } ", provide_head,
               "{ use brevane::__private::BrevaneProvide as _; self.source.brevane_provide(request); } }"})},
        {"optional source and optional backtrace",
         "struct E { source: Option<Inner>, #[backtrace] backtrace: Option<Backtrace> }",
         join({error_head, "impl ::core::error::Error for E {", source_head,
               "::core::option::Option::Some(self.source.as_ref()?.as_dyn_error()) } ", provide_head,
               "{ use brevane::__private::BrevaneProvide as _;"
               " if let ::core::option::Option::Some(source) = &self.source { "
               "source.brevane_provide(request); }"
               " if let ::core::option::Option::Some(backtrace) = &self.backtrace {"
               " request.provide_ref::<std::backtrace::Backtrace>(backtrace); } } }"})},
        {"lifetimes only get no Self bound", "#[error(\"{a}\")] struct E<'a> { a: &'a str }",
         join({error_head, "impl<'a> ::core::error::Error for E<'a> {}", error_head,
               "impl<'a> ::core::fmt::Display for E<'a> { #[allow(clippy::used_underscore_binding)] ",
               fmt_head,
               "{ use brevane::__private::AsDisplay as _; #[allow(unused_variables, deprecated)] let Self { "
               "a } = self;"
               " ::core::write!(__formatter, \"{a}\", a = a.as_display()) } }"})},
        {"generic field under Debug bounds the display impl only", "#[error(\"{0:?}\")] struct E<T>(T);",
         join({error_head,
               "impl<T> ::core::error::Error for E<T> where Self: ::core::fmt::Debug + ::core::fmt::Display "
               "{}",
               error_head,
               "impl<T> ::core::fmt::Display for E<T> where T: ::core::fmt::Debug {"
               " #[allow(clippy::used_underscore_binding)] ",
               fmt_head,
               "{ #[allow(unused_variables, deprecated)] let Self(_0) = self;"
               " ::core::write!(__formatter, \"{_0:?}\", _0 = _0) } }"})},
        {"enum worked example",
         "enum E { #[error(\"io\")] Io(#[from] io::Error), #[error(\"other {msg}\")] Other { msg: String } }",
         join({error_head, "impl ::core::error::Error for E {", source_head,
               "#[allow(deprecated)] match self { E::Io {0: source, ..} => "
               "::core::option::Option::Some(source.as_dyn_error()),"
               " E::Other {..} => ::core::option::Option::None, } } }",
               error_head, "impl ::core::fmt::Display for E {", fmt_head,
               "{ use brevane::__private::AsDisplay as _;"
               " #[allow(unused_variables, deprecated, clippy::used_underscore_binding)] match self {"
               " E::Io(_0) => __formatter.write_str(\"io\"),"
               " E::Other { msg } => ::core::write!(__formatter, \"other {msg}\", msg = msg.as_display()), } "
               "} }",
               error_head,
               "impl ::core::convert::From<io::Error> for E { #[allow(deprecated)] fn from(source: "
               "io::Error) -> Self"
               " { E::Io { 0: source, } } }"})},
        {"caller location beside the from field",
         "struct E<T> { #[from] source: T, at: &'static Location<'static> }",
         join({error_head,
               "impl<T> ::core::error::Error for E<T> where T: ::core::error::Error + 'static,"
               " Self: ::core::fmt::Debug + ::core::fmt::Display {",
               source_head, "::core::option::Option::Some(self.source.as_dyn_error()) } }", error_head,
               "impl<T> ::core::convert::From<T> for E<T> { #[allow(deprecated)] #[track_caller]"
               " fn from(source: T) -> Self"
               " { E { source: source, at: ::core::panic::Location::caller(), } } }"})},
        {"caller location in one variant only",
         "enum E { A(#[from] X, Backtrace, &'static core::panic::Location<'static>), B(#[from] Y) }",
         join({error_head, "impl ::core::error::Error for E {", source_head,
               "#[allow(deprecated)] match self {"
               " E::A {0: source, ..} => ::core::option::Option::Some(source.as_dyn_error()),"
               " E::B {0: source, ..} => ::core::option::Option::Some(source.as_dyn_error()), } } ",
               provide_head,
               "{ #[allow(deprecated)] match self {"
               " E::A {1: backtrace, 0: source, ..} => { use brevane::__private::BrevaneProvide as _;"
               " source.brevane_provide(request);"
               " request.provide_ref::<std::backtrace::Backtrace>(backtrace); }"
               " E::B {..} => {} } } }",
               error_head,
               "impl ::core::convert::From<X> for E { #[allow(deprecated)] #[track_caller] fn from(source: X)"
               " -> Self { E::A { 0: source, 1: "
               "::core::convert::From::from(std::backtrace::Backtrace::capture()),"
               " 2: ::core::panic::Location::caller(), } } }",
               error_head,
               "impl ::core::convert::From<Y> for E { #[allow(deprecated)] fn from(source: Y) -> Self"
               " { E::B { 0: source, } } }"})},
        {"backtrace field checked through the runtime beside from",
         "struct E { #[from] source: io::Error, #[backtrace] trace: Box<Backtrace> }",
         join({error_head, "impl ::core::error::Error for E {", source_head,
               "let _ = <Box<Backtrace> as brevane::__private::BacktraceField>::capture;"
               " ::core::option::Option::Some(self.source.as_dyn_error()) } ",
               provide_head,
               "{ use brevane::__private::BrevaneProvide as _; self.source.brevane_provide(request);"
               " request.provide_ref::<std::backtrace::Backtrace>("
               "<Box<Backtrace> as brevane::__private::BacktraceField>::as_backtrace(&self.trace)); } }",
               error_head,
               "impl ::core::convert::From<io::Error> for E { #[allow(deprecated)] fn from(source: io::Error)"
               " -> Self { E { source: source,"
               " trace: <Box<Backtrace> as brevane::__private::BacktraceField>::capture(), } } }"})},
        {"generic optional backtrace field bounds both impls",
         "struct E<B> { #[from] source: io::Error, #[backtrace] trace: Option<B> }",
         join({error_head,
               "impl<B> ::core::error::Error for E<B> where B: brevane::__private::BacktraceField,"
               " Self: ::core::fmt::Debug + ::core::fmt::Display {",
               source_head,
               "let _ = <B as brevane::__private::BacktraceField>::capture;"
               " ::core::option::Option::Some(self.source.as_dyn_error()) } ",
               provide_head,
               "{ use brevane::__private::BrevaneProvide as _; self.source.brevane_provide(request);"
               " if let ::core::option::Option::Some(backtrace) = &self.trace {"
               " request.provide_ref::<std::backtrace::Backtrace>("
               "<B as brevane::__private::BacktraceField>::as_backtrace(backtrace)); } } }",
               error_head,
               "impl<B> ::core::convert::From<io::Error> for E<B> where B: "
               "brevane::__private::BacktraceField {"
               " #[allow(deprecated)] fn from(source: io::Error) -> Self { E { source: source,"
               " trace: ::core::option::Option::Some(<B as brevane::__private::BacktraceField>::capture()),"
               " } } }"})},
        {"enum without a source checks its backtrace fields",
         "enum E { A(#[backtrace] Rc<Backtrace>), B(u8, #[backtrace] Trace), C }",
         join({error_head, "impl ::core::error::Error for E {", source_head,
               "let _ = <Rc<Backtrace> as brevane::__private::BacktraceField>::capture;"
               " let _ = <Trace as brevane::__private::BacktraceField>::capture;"
               " ::core::option::Option::None } ",
               provide_head,
               "{ #[allow(deprecated)] match self {"
               " E::A {0: backtrace, ..} => { request.provide_ref::<std::backtrace::Backtrace>("
               "<Rc<Backtrace> as brevane::__private::BacktraceField>::as_backtrace(backtrace)); }"
               " E::B {1: backtrace, ..} => { request.provide_ref::<std::backtrace::Backtrace>("
               "<Trace as brevane::__private::BacktraceField>::as_backtrace(backtrace)); }"
               " E::C {..} => {} } } }"})},
        {"empty enum", "enum E {}",
         join({error_head, "impl ::core::error::Error for E {}", error_head,
               "impl ::core::fmt::Display for E {", fmt_head,
               "{ #[allow(unused_variables, deprecated, clippy::used_underscore_binding)] match *self {} } "
               "}"})},
        {"enum without display", "enum E { A, B(u8) }",
         join({error_head, "impl ::core::error::Error for E {}"})},
        {"enum mixing source, plain and transparent variants",
         "enum E { #[error(\"io\")] Io(#[source] io::Error), #[error(\"parse\")] Parse { line: u32 },"
         " #[error(transparent)] Other(Box<dyn std::error::Error + Send + Sync>) }",
         join(
             {error_head, "impl ::core::error::Error for E {", source_head,
              "#[allow(deprecated)] match self {"
              " E::Io {0: source, ..} => ::core::option::Option::Some(source.as_dyn_error()),"
              " E::Parse {..} => ::core::option::Option::None,"
              " E::Other {0: transparent} => ::core::error::Error::source(transparent.as_dyn_error()), } } }",
              error_head, "impl ::core::fmt::Display for E {", fmt_head,
              "{ #[allow(unused_variables, deprecated, clippy::used_underscore_binding)] match self {"
              " E::Io(_0) => __formatter.write_str(\"io\"),"
              " E::Parse { line } => __formatter.write_str(\"parse\"),"
              " E::Other(_0) => ::core::fmt::Display::fmt(_0, __formatter), } } }"})},
        {"enum provide arms, cases A to D",
         "enum E { #[error(\"a\")] A { source: Inner, backtrace: Backtrace },"
         " #[error(\"b\")] B(#[from] #[backtrace] Inner2),"
         " #[error(\"c\")] C { #[source] s: Inner3, #[backtrace] b: Option<Backtrace> },"
         " #[error(\"d\")] D }",
         join({error_head, "impl ::core::error::Error for E {", source_head,
               "#[allow(deprecated)] match self {"
               " E::A {source: source, ..} => ::core::option::Option::Some(source.as_dyn_error()),"
               " E::B {0: source, ..} => ::core::option::Option::Some(source.as_dyn_error()),"
               " E::C {s: source, ..} => ::core::option::Option::Some(source.as_dyn_error()),"
               " E::D {..} => ::core::option::Option::None, } } ",
               provide_head,
               "{ #[allow(deprecated)] match self {"
               " E::A {backtrace: backtrace, source: source, ..} => { use brevane::__private::BrevaneProvide "
               "as _;"
               " source.brevane_provide(request); "
               "request.provide_ref::<std::backtrace::Backtrace>(backtrace); }"
               " E::B {0: source, ..} => { use brevane::__private::BrevaneProvide as _; "
               "source.brevane_provide(request); }"
               " E::C {b: backtrace, ..} => { if let ::core::option::Option::Some(backtrace) = backtrace {"
               " request.provide_ref::<std::backtrace::Backtrace>(backtrace); } }"
               " E::D {..} => {} } } }",
               error_head, "impl ::core::fmt::Display for E {", fmt_head,
               "{ #[allow(unused_variables, deprecated, clippy::used_underscore_binding)] match self {"
               " E::A { source, backtrace } => __formatter.write_str(\"a\"),"
               " E::B(_0) => __formatter.write_str(\"b\"),"
               " E::C { s, b } => __formatter.write_str(\"c\"),"
               " E::D {} => __formatter.write_str(\"d\"), } } }",
               error_head,
               "impl ::core::convert::From<Inner2> for E { #[allow(deprecated)] fn from(source: Inner2) -> "
               "Self"
               " { E::B { 0: source, } } }"})},
        {"generic enum bounds",
         "enum E<T> { #[error(\"io\")] Io(#[source] Option<T>), #[error(\"{0}\")] Value(T) }",
         join({error_head,
               "impl<T> ::core::error::Error for E<T> where T: ::core::error::Error + 'static,"
               " Self: ::core::fmt::Debug + ::core::fmt::Display {",
               source_head,
               "#[allow(deprecated)] match self {"
               " E::Io {0: source, ..} => ::core::option::Option::Some(source.as_ref()?.as_dyn_error()),"
               " E::Value {..} => ::core::option::Option::None, } } }",
               error_head, "impl<T> ::core::fmt::Display for E<T> where T: ::core::fmt::Display {", fmt_head,
               "{ use brevane::__private::AsDisplay as _;"
               " #[allow(unused_variables, deprecated, clippy::used_underscore_binding)] match self {"
               " E::Io(_0) => __formatter.write_str(\"io\"),"
               " E::Value(_0) => ::core::write!(__formatter, \"{_0}\", _0 = _0.as_display()), } } }"})},
    };
    // Continues after a mismatch, so one run shows all cases that differ.
    for (const Case& c : cases) {
        // Adds the case's name to a failure, which otherwise shows two long token texts.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(expand(c.input), testing::loose(c.expected));
    }
}

// Calls `fallback` directly with an error made here, to check the impls that stand in when a
// declaration is rejected. They let other code that uses the type as an error still compile, so
// the user sees the real error and not a series of follow-ups.
TEST(Expand, FallbackOfAGenericDeclarationWithWhereClause) {
    // Has each kind of generic parameter, a default and a where clause. The default `= u8` must
    // vanish, since Rust does not allow defaults on impl parameters. The bound `Clone` stays in
    // the parameter list and is absent from `S<'a, T, N>`, where parameters are passed by name.
    auto parsed = parse_or_die("struct S<'a, T: Clone = u8, const N: usize> where T: Send { a: &'a T }");
    TokenStream out = fallback(*parsed->declaration, Error::at(call_site_span, "boom"), Target{});
    // The user's `T: Send` goes into both impls. The `Debug` bound is added to the `Error` impl
    // alone, as `Debug` is a supertrait of `Error`. The `Display` body is `unreachable!()`,
    // because a program containing the compile error never runs.
    std::string expected =
        join({"::core::compile_error! { \"boom\" }", error_head,
              "impl<'a, T: Clone, const N: usize> ::core::error::Error for S<'a, T, N>"
              " where T: Send, for<'workaround> S<'a, T, N>: ::core::fmt::Debug, {}",
              error_head,
              "impl<'a, T: Clone, const N: usize> ::core::fmt::Display for S<'a, T, N> where T: Send {",
              fmt_head, "{ ::core::unreachable!() } }"});
    EXPECT_EQ(testing::loose(out), testing::loose(expected));

    // Without a where clause of its own the type still gets one on the `Error` impl for the
    // `Debug` bound, and none on `Display`.
    auto plain = parse_or_die("struct S;");
    EXPECT_EQ(
        testing::loose(fallback(*plain->declaration, Error::at(call_site_span, "x"), Target{})),
        testing::loose(join(
            {"::core::compile_error! { \"x\" }", error_head,
             "impl ::core::error::Error for S where for<'workaround> S: ::core::fmt::Debug, {}", error_head,
             "impl ::core::fmt::Display for S {", fmt_head, "{ ::core::unreachable!() } }"})));
}

// A union parses as a declaration but cannot be an error type, so `derive` answers with the
// compile error followed by the fallback impls, and does not fail.
TEST(Expand, UnionIsRejectedAtTheWholeDeclarationWithFallback) {
    // The attribute stands on a line of its own so that the location below shows where the
    // declaration begins: at its attributes, not at the keyword.
    auto parsed = parse_or_die("#[repr(C)]\nunion U<T: Copy> where T: Clone { a: T, b: f32 }");
    TokenStream stream = derive(*parsed->declaration, Target{});
    TreeList out(stream);
    // The invocation has eight trees: `:`, `:`, `core`, `:`, `:`, `compile_error`, `!` and the
    // brace group. The indexing below depends on there being that many.
    ASSERT_GE(out.size(), 8u);
    // Cuts the invocation out of the stream. A group's nested tokens are stored after it, and
    // `width()` counts them in, so adding it to the last tree's address gives the end of the whole
    // group and not its first inner token.
    EXPECT_EQ(to_string(TokenRange(&out[0], &out[7] + out[7].width())),
              canon("::core::compile_error! { \"union as errors are not supported\" }"));
    // The `#` of `#[repr(C)]`. The first token carries the error's start and the final group its
    // end, and rustc underlines what lies between the two.
    EXPECT_EQ(location(parsed->map, out[0].span), "1:1");
    // The declaration's last tree is the brace group with the fields, so the error covers
    // everything from the attribute to the closing brace.
    EXPECT_EQ(out[7].span, last_tree(parsed->declaration->tokens)->span);
    // Shows that the fallback follows the error. The type is named `U<T>`, without the bound
    // `Copy` from its parameter list.
    EXPECT_NE(testing::loose(stream).find(testing::loose("for<'workaround> U<T>: ::core::fmt::Debug,")),
              std::string::npos);
}

// A function is no type declaration, so there is no name or generics to write impls for; the
// fallback used for a union is not possible here.
TEST(Expand, ParseFailureYieldsOnlyTheCompileError) {
    TokenStream tokens = testing::lex_or_die("fn f() {}");
    // Goes in through the raw tokens, as the parse failure has to happen inside the call. `derive`
    // would need a declaration already parsed.
    TokenStream out = derive_error(tokens, Target{});
    std::string text = str(to_string(out));
    EXPECT_EQ(text.find("impl"), std::string::npos);
    // `rfind` with position 0 can match at the very start only, so this checks that the output
    // begins with the invocation. The text has the spacing of `to_string`, with blanks around
    // `::`.
    EXPECT_EQ(text.rfind(":: core :: compile_error !", 0), 0u);
}

// Finds the `source` method in the output by its structure and checks the span of each part of the
// expression it returns.
TEST(Expand, SpansOfGeneratedSourceCode) {
    // The line breaks give the attribute and the member different lines: `from` is at 2:5 and
    // `source` at 3:3, so a span taken from the wrong one shows.
    auto parsed = parse_or_die("struct E {\n  #[from]\n  source: io::Error,\n  backtrace: Backtrace,\n}");
    TokenStream out = derive(*parsed->declaration, Target{});
    // The error impl's body is its first brace group.
    const TokenTree* body = nullptr;
    // Walks the top level of the output. The attributes before the impl are bracket groups and are
    // skipped, and the `Error` impl is the first one generated.
    for (const TokenTree& t : out) {
        if (t.is_group(Delimiter::Brace)) {
            body = &t;
            break;
        }
    }
    // Without this stop a change in the output's shape would dereference null below.
    ASSERT_NE(body, nullptr);
    TokenRange methods = body->contents();
    // fn source ( ... ) -> ... { use ... ; ::core::option::Option::Some(...) }
    const TokenTree* source_body = nullptr;
    // The parameter list is a parenthesis group, so the first brace group is the body of the first
    // method, `source`, and not that of `provide` after it.
    for (const TokenTree& t : methods) {
        if (t.is_group(Delimiter::Brace)) {
            source_body = &t;
            break;
        }
    }
    ASSERT_NE(source_body, nullptr);
    // The body ends in `Some(...)` without a semicolon, so its last tree is the argument group.
    const TokenTree& some_args = *last_tree(source_body->contents());
    ASSERT_TRUE(some_args.is_group(Delimiter::Parenthesis));
    TreeList dyn_error(some_args.contents());
    // Confirms the token order which the indices rely on: 0 is `self`, 1 a dot, 2 the member, 3 a
    // dot and 4 the method name.
    ASSERT_EQ(testing::loose(some_args.contents()), testing::loose("self.source.as_dyn_error()"));
    // `self`, the dots and `as_dyn_error()` at the `from` of `#[from]`; the
    // member keeps its own span.
    EXPECT_EQ(location(parsed->map, dyn_error[0].span), "2:5");
    EXPECT_EQ(location(parsed->map, dyn_error[1].span), "2:5");
    // The member is the user's own identifier and must keep the hygiene it was written with, or a
    // field declared inside a macro would not be found.
    EXPECT_EQ(location(parsed->map, dyn_error[2].span), "3:3");
    EXPECT_EQ(location(parsed->map, dyn_error[4].span), "2:5");
    // Located at the attribute, but `self` must resolve as the generated
    // method's receiver, not with the attribute's hygiene.
    EXPECT_NE(dyn_error[0].span & resolved_at_call_site_bit, 0u);
    // The member must not have the flag, since it resolves where the user wrote it.
    EXPECT_EQ(dyn_error[2].span & resolved_at_call_site_bit, 0u);
}

// Every use of a checked backtrace field names its type through the
// runtime's trait: the new tokens are located at the type's first token (so
// rustc points there, once) and resolve at the call site; the type keeps the
// spans it was written with.
TEST(Expand, SpansOfABacktraceFieldCheck) {
    // `Box` starts at 5:10 and `Bt` at 5:14. The type has several tokens, so the test can tell a
    // token located at the type's start from one that kept its own place.
    auto parsed =
        parse_or_die("struct E {\n  #[from]\n  source: io::Error,\n  #[backtrace]\n  trace: Box<Bt>,\n}");
    TokenStream out = derive(*parsed->declaration, Target{});
    std::size_t checked = 0;
    const TokenTree* end = out.entries() + out.entry_count();
    // Steps through the stored entries, nested ones included, so it reaches into method bodies
    // without recursion. The bound `t + 16 < end` keeps the highest index read below, 16, inside
    // the stream.
    for (const TokenTree* t = out.entries(); t + 16 < end; ++t) {
        // `< Box < Bt > as brevane :: __private :: BacktraceField > :: method`
        if (!(t->is_punct('<') && t[1].is_ident("Box") && t[5].is_ident("as"))) {
            continue;
        }
        ++checked;
        EXPECT_EQ(location(parsed->map, t->span), "5:10");
        // Located at the type but resolved at the call site, so that the path to the runtime does
        // not depend on the hygiene of the field's type.
        EXPECT_NE(t->span & resolved_at_call_site_bit, 0u);
        // Has the same location as the `<` before it, so the flag checked next is what sets the
        // user's token apart from the generated one.
        EXPECT_EQ(location(parsed->map, t[1].span), "5:10");
        EXPECT_EQ(t[1].span & resolved_at_call_site_bit, 0u);
        // An inner token of the type keeps its own column and is not moved to the type's start.
        EXPECT_EQ(location(parsed->map, t[3].span), "5:14");
        // Everything from `as` to the method name is generated, the closing `>` included.
        for (int i = 5; i <= 16; ++i) {
            EXPECT_EQ(location(parsed->map, t[i].span), "5:10") << to_string(t[i]);
            EXPECT_NE(t[i].span & resolved_at_call_site_bit, 0u) << to_string(t[i]);
        }
        // Two uses take `capture`, and the one in `provide` takes `as_backtrace`.
        EXPECT_TRUE(t[16].is_ident("capture") || t[16].is_ident("as_backtrace")) << to_string(t[16]);
    }
    // The check in `source()`, the `provide` and the `From` capture.
    EXPECT_EQ(checked, 3u);
}

TEST(Expand, PositionalMembersCarryTheDisplayLiteralSpan) {
    // Two fields with just the first one printed. The generated pattern has to bind both, and the
    // binding for the unused `u16` also needs a span.
    auto parsed = parse_or_die("#[error(\"{0}\")]\nstruct E(u8, u16);");
    TokenStream out = derive(*parsed->declaration, Target{});
    std::string text = str(to_string(out));
    // Compares the output of `to_string` without `loose`, so the blanks in this literal matter.
    ASSERT_NE(text.find("let Self (_0 , _1) = self ;"), std::string::npos) << text;
    // Locate the `_1` binding and check it points at the literal.
    const TokenTree* binding = nullptr;
    // Steps through nested entries too, as the binding sits inside the method's body. The null
    // check in the condition ends the search at the first match, which is the binding, because the
    // format string mentions `{0}` and not `{1}`.
    for (const TokenTree* t = out.entries(); t < out.entries() + out.entry_count() && binding == nullptr;
         ++t) {
        binding = t->is_ident("_1") ? t : nullptr;
    }
    ASSERT_NE(binding, nullptr);
    // The opening quote of the format string: `#[error(` takes the first eight columns.
    EXPECT_EQ(location(parsed->map, binding->span), "1:9");
}

TEST(Expand, TypesFromMacroFragmentsAreLookedInto) {
    // `$t:ty` arrives as an invisible group: an `Option` or a type parameter
    // inside one is still seen.
    auto optional = parse_or_die("struct E { source: TY }", "TY", "Option<io::Error>");
    // The `as_ref()?` shows that the `Option` was recognised. If the group were taken as an opaque
    // type, the method would be called on the option itself.
    EXPECT_EQ(
        testing::loose(derive(*optional->declaration, Target{})),
        testing::loose(join({error_head, "impl ::core::error::Error for E {", source_head,
                             "::core::option::Option::Some(self.source.as_ref()?.as_dyn_error()) } }"})));

    // Here the group hides a type parameter. Missing it would drop the bound `T: Display`, and the
    // generated impl would not compile for a generic `E<T>`.
    auto generic = parse_or_die("#[error(\"{0}\")] struct E<T>(TY);", "TY", "T");
    std::string text = testing::loose(derive(*generic->declaration, Target{}));
    EXPECT_NE(text.find(testing::loose("for E<T> where T: ::core::fmt::Display")), std::string::npos) << text;

    // The field has neither a `#[backtrace]` attribute nor a telling name, so `provide` can appear
    // only if the type inside the group is recognised.
    auto backtrace = parse_or_die("struct E { trace: TY }", "TY", "std::backtrace::Backtrace");
    EXPECT_NE(testing::loose(derive(*backtrace->declaration, Target{})).find("provide"), std::string::npos);
}

// Generated code that names a deprecated item would give the user a warning about code they did
// not write, so an `allow` is put on the method or impl that names it.
TEST(Expand, DeprecatedItemsAreAllowedWhereTheGeneratedCodeNamesThem) {
    struct DeprecationCase {
        const char* input;
        const char* expected_fragment;
    };
    // A deprecated field puts the attribute on the method that reads it: `source`, the transparent
    // `fmt` or `provide`. A deprecated type is named in the impl header, so there it has to stand
    // before the `impl`.
    const DeprecationCase cases[] = {
        {"#[error(\"x\")] struct E { #[deprecated] source: Inner }", "#[allow(deprecated)] fn source(&self)"},
        {"#[error(transparent)] struct E(#[deprecated] Inner);",
         "#[allow(deprecated)] #[allow(clippy::used_underscore_binding)] fn fmt"},
        {"struct E { #[deprecated] backtrace: Backtrace }", "#[allow(deprecated)] fn provide"},
        {"#[deprecated] #[error(\"x\")] struct E;",
         "#[allow(unused_qualifications)] #[automatically_derived] #[allow(deprecated)] impl "
         "::core::fmt::Display"},
    };
    for (const DeprecationCase& c : cases) {
        SCOPED_TRACE(c.input);
        std::string text = expand(c.input);
        // Looks for a fragment, since the rest of each expansion is covered by the golden cases.
        // The attribute and the item it applies to are searched together, so one in the wrong
        // place does not match.
        EXPECT_NE(text.find(testing::loose(c.expected_fragment)), std::string::npos) << text;
    }
    // Nothing deprecated, nothing allowed beyond the fixed attributes.
    EXPECT_EQ(
        expand("#[error(\"x\")] struct E { source: Inner }").find(testing::loose("#[allow(deprecated)]")),
        std::string::npos);
}

TEST(Expand, ImplicitArgumentsOfNamedFieldsUseTheFieldsBinding) {
    // From a `macro_rules!` macro the field and the format string can have
    // different hygiene: the argument's value is the field's own binding.
    auto parsed = parse_or_die("#[error(\"{value}\")]\nstruct E {\n    value: u8,\n}");
    // Stops after the input is read, before any impl is generated, because the arguments are
    // completed in that step already.
    auto input = Input::from_syntax(*parsed->declaration);
    ASSERT_TRUE(input.ok());
    const Display& display = input->as_struct()->attrs.display;
    // The user wrote no argument; `{value}` alone yields `value = value.as_display()`. In the
    // list, index 0 is the comma, 1 the argument's name, 2 the `=` and 3 its value.
    ASSERT_EQ(testing::loose(display.fmt_args), testing::loose(", value = value.as_display()"));
    TreeList args(display.fmt_args);
    // The name belongs to the format string and is located at the literal, which begins at 1:9.
    EXPECT_EQ(location(parsed->map, args[1].span), "1:9");
    // The value is spelled the same as the name, so the span is what tells them apart: it is the
    // field's, at 3:5. With the literal's span the identifier could fail to resolve to the binding
    // when a macro supplied the two from different places.
    EXPECT_EQ(location(parsed->map, args[3].span), "3:5");
}

}  // namespace
}  // namespace brevane
