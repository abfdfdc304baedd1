// The target of a derive: without `std` backtrace fields are rejected, and
// every other declaration expands as with `std`, naming only `::core` paths; without `std::error::Request` no
// `provide` method is generated. The C entry maps its flags onto the target.
#include "target.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brevane/core.h"
#include "expand/expand.h"
#include "support.h"
#include "wire/wire.h"
#include "wire_codec.h"

namespace brevane {
namespace {

// The parse result stays in a local while derive runs, because the declaration borrows the tokens
// stored beside it. The text comes back in loose form, which is what contains expects to search.
std::string expand_for(Target target, const char* source) {
    auto parsed = testing::parse_or_die(source);
    return testing::loose(derive(*parsed->declaration, target));
}

// Changes has_std alone; the other settings keep their defaults, so a difference from Target{}
// comes from this one.
Target no_std() {
    Target target;
    target.has_std = false;
    return target;
}

Target no_provide() {
    Target target;
    target.has_provide = false;
    return target;
}

// The part is lexed and respaced like the text, so it must be valid tokens with balanced
// delimiters, or lex_or_die throws. The search is by substring: the last word of the part also
// matches the start of a longer name.
bool contains(const std::string& text, const std::string& part) {
    return text.find(testing::loose(part)) != std::string::npos;
}

// Every path generated for a source, transparent or fallback implementation.
const char* const sourced_declarations[] = {
    "#[error(\"x\")] struct E { #[from] source: Inner }",
    "#[error(transparent)] struct E<T>(T);",
    "#[error(\"x\")] struct E<T> { source: Option<T> }",
    "enum E { #[error(transparent)] A(X), #[error(\"b\")] B(#[source] Y), #[error(\"c\")] C }",
    "enum E<T> { #[error(transparent)] A(T), #[error(\"b\")] B { source: T } }",
    "#[error(\"x\")] #[error(\"y\")] struct E;",
};

TEST(Target, WithoutStdOnlyCorePathsAreNamed) {
    for (const char* source : sourced_declarations) {
        std::string out = expand_for(no_std(), source);
        // Shows that an implementation was generated at all; the negative checks that follow would
        // also pass on empty text.
        EXPECT_TRUE(contains(out, "::core::error::Error")) << source << "\n" << out;
        // No `std` token anywhere: not even `::std`.
        EXPECT_EQ(std::string::npos, (" " + out).find(" std ")) << source << "\n" << out;
        EXPECT_EQ(std::string::npos, out.find("std ::")) << source << "\n" << out;
    }
}

// Cargo unifies features: a `#![no_std]` crate may be expanded by the `std`
// entry point, so without backtraces the two must agree token for token,
// spans included.
TEST(Target, WithAndWithoutStdTheOutputIsTheSame) {
    for (const char* source : sourced_declarations) {
        // Both expansions start from one parse, so a token taken from the source carries the same
        // span in each and the spans can be compared directly.
        auto parsed = testing::parse_or_die(source);
        TokenStream with_std = derive(*parsed->declaration, Target{});
        TokenStream without = derive(*parsed->declaration, no_std());
        EXPECT_EQ(to_string(with_std), to_string(without)) << source;
        // Equal text says nothing about spans, so the entries are compared one by one. The counts
        // must match first, since the loop indexes both streams by the length of one; ASSERT_EQ
        // leaves the test if they differ.
        ASSERT_EQ(with_std.entry_count(), without.entry_count()) << source;
        for (std::size_t i = 0; i < with_std.entry_count(); ++i) {
            EXPECT_EQ(with_std.entries()[i].span, without.entries()[i].span) << source << " entry " << i;
        }
    }
}

TEST(Target, WithoutStdBacktraceFieldsAreRejectedAtTheField) {
    // These cover a field with the type Backtrace, a field of another type marked by the
    // attribute, and a field with a full path inside an enum variant.
    const char* const sources[] = {
        "#[error(\"x\")] struct E { code: u8, backtrace: Backtrace }",
        "#[error(\"x\")] struct E(u8, #[backtrace] Inner);",
        "enum E { #[error(\"x\")] V { trace: std::backtrace::Backtrace } }",
    };
    for (const char* source : sources) {
        // A rejected declaration still yields tokens: the error arrives as a compile_error! call
        // in the expansion, so it is searched for like generated code.
        std::string out = expand_for(no_std(), source);
        EXPECT_TRUE(
            contains(out, "::core::compile_error! { \"backtrace fields need brevane's `std` feature\" }"))
            << source << "\n"
            << out;
        // The same source expands with a provide method under the default target, which shows that
        // the rejection comes from has_std and not from the declaration.
        EXPECT_TRUE(contains(expand_for(Target{}, source), "fn provide")) << source;
    }
}

TEST(Target, WithoutRequestNoProvideMethodButFromStillCaptures) {
    const char* const sources[] = {
        "#[error(\"x\")] struct E { #[from] source: Inner, backtrace: Backtrace }",
        "#[error(\"x\")] struct E { #[backtrace] source: Inner }",
        "enum E { #[error(\"a\")] A { #[from] source: Inner, backtrace: Backtrace },"
        " #[error(\"b\")] B { #[source] cause: Inner, #[backtrace] trace: Option<Backtrace> } }",
    };
    for (const char* source : sources) {
        std::string out = expand_for(no_provide(), source);
        EXPECT_FALSE(contains(out, "fn provide")) << source << "\n" << out;
        EXPECT_FALSE(contains(out, "BrevaneProvide")) << source << "\n" << out;
        EXPECT_FALSE(contains(out, "Request")) << source << "\n" << out;
        // Leaving out provide must not take the source method with it.
        EXPECT_TRUE(contains(out, "fn source")) << source << "\n" << out;
        // The control: with the default target each of these sources does get the method, so its
        // absence above is due to has_provide.
        EXPECT_TRUE(contains(expand_for(Target{}, source), "fn provide")) << source;
    }
    // The first source has both a #[from] field and a backtrace field, so its From conversion must
    // fill the backtrace by capturing one. That needs no Request and stays in place without
    // provide.
    std::string from = expand_for(no_provide(), sources[0]);
    EXPECT_TRUE(
        contains(from, "backtrace: ::core::convert::From::from(std::backtrace::Backtrace::capture())"))
        << from;
}

std::vector<std::uint8_t> encoded(const char* source) {
    return encode(testing::lex_or_die(source));
}

// The status decides how the bytes are read: encoded tokens on BREVANE_OK, otherwise a plain
// message. It must therefore come from the call that filled this output.
std::string output_text(int status, BrevaneOutput& output) {
    std::string text;
    if (status == BREVANE_OK) {
        Decoded decoded = decode_output(output.data, output.len);
        text = testing::loose(decoded.tokens);
    } else {
        // The message is taken by its length, so it need not end in a null character.
        text.assign(reinterpret_cast<const char*>(output.data), output.len);
    }
    // The buffer is released only after its content has been copied into the text. This lets the
    // caller pass the same output to the next call, but its data must not be read again.
    brevane_free_output(&output);
    return text;
}

TEST(Target, EntryFlagsSelectTheTarget) {
    std::vector<std::uint8_t> input = encoded("#[error(transparent)] struct E { backtrace: Backtrace }");
    BrevaneOutput output{};
    int status = brevane_derive_error(input.data(), input.size(), &output);
    std::string plain = output_text(status, output);
    // Zero flags must mean the same target as the entry without flags.
    status = brevane_derive_error_with_flags(input.data(), input.size(), 0, &output);
    EXPECT_EQ(plain, output_text(status, output));
    EXPECT_TRUE(contains(plain, "fn provide"));

    status = brevane_derive_error_with_flags(input.data(), input.size(), BREVANE_FLAG_NO_PROVIDE, &output);
    std::string without_request = output_text(status, output);
    EXPECT_FALSE(contains(without_request, "fn provide"));
    EXPECT_TRUE(contains(without_request, "::core::error::Error"));

    // With both flags set the backtrace field must still be refused. The message is searched for
    // directly and not through contains, because its backquotes are not Rust tokens and would not
    // lex.
    status = brevane_derive_error_with_flags(input.data(), input.size(),
                                             BREVANE_FLAG_NO_STD | BREVANE_FLAG_NO_PROVIDE, &output);
    EXPECT_NE(std::string::npos,
              output_text(status, output).find("backtrace fields need brevane's `std` feature"));

    // Nothing of one call's target carries over to the next.
    status = brevane_derive_error(input.data(), input.size(), &output);
    EXPECT_EQ(plain, output_text(status, output));

    // A value outside the known flags must be refused, not ignored. The status is checked on its
    // own, since output_text returns just the message.
    status = brevane_derive_error_with_flags(input.data(), input.size(), 4, &output);
    EXPECT_EQ(BREVANE_BAD_INPUT, status);
    EXPECT_EQ("unknown flags", output_text(status, output));
}

}  // namespace
}  // namespace brevane
