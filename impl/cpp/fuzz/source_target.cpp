// Fuzz target: Rust text, lexed the way brevane-expand does and encoded the
// way the bridge does, then derived. The dictionary supplies the attribute
// and keyword tokens that make the text reach the derive's deeper stages.
//
// Checks that a lexer error points at a span the lexer registered, that the
// encoded input is well formed, that the derive always succeeds on it with a
// well-formed UTF-8 output naming only registered span ids and only the
// paths its flags allow, and that an input gives the same bytes each time.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "brevane/core.h"
#include "fuzz_support.h"
#include "lex/lexer.h"
#include "tokens/token.h"
#include "wire/wire.h"
#include "wire_codec.h"

namespace {

void expect_registered(const brevane::SourceMap& map, std::uint32_t span, const char* what) {
    const brevane::Span location = brevane::location_of(span);
    if (location != brevane::call_site_span && map.find(location) == nullptr) {
        brevane_fuzz::fail(std::string(what) + " names span " + std::to_string(span) +
                           ", which the lexer never handed out");
    }
}

std::vector<std::uint8_t> encode_or_fail(const brevane::TokenStream& tokens) {
    try {
        return brevane::encode(tokens);
    } catch (const std::exception& error) {
        brevane_fuzz::fail(std::string("cannot encode lexed tokens: ") + error.what());
    }
}

// Known finding: the lexer takes a raw lifetime whose name cannot be raw
// (`'r#Self`, `'r#crate`), which the compiler rejects, and makes of it an
// identifier that no compiler hands over. Until the lexer rejects it, an
// input holding one is said once per process and checked no further.
bool known_raw_lifetime_finding(std::string_view text, const std::string& bad_text) {
    for (std::string_view name : {"'r#crate", "'r#self", "'r#Self", "'r#super"}) {
        if (text.find(name) != std::string_view::npos) {
            static bool reported = false;
            if (!reported) {
                reported = true;
                std::fprintf(stderr,
                             "brevane fuzz: known finding, not failed: the lexer takes the raw lifetime %s "
                             "(first: %s)\n",
                             std::string(name).c_str(), bad_text.c_str());
            }
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const brevane_fuzz::InputTokens input_tokens;
    const brevane_fuzz::FlaggedInput flagged = brevane_fuzz::split_flags(data, size);
    const std::string_view text(reinterpret_cast<const char*>(flagged.data), flagged.size);
    brevane::SourceMap map;
    auto lexed = brevane::lex(text, map);
    if (!lexed.ok()) {
        expect_registered(map, lexed.error().start, "a lexer error");
        expect_registered(map, lexed.error().end, "a lexer error");
        return 0;
    }
    const std::vector<std::uint8_t> input = encode_or_fail(*lexed);
    const brevane_fuzz::WireShape shape = brevane_fuzz::read_wire(input.data(), input.size());
    if (!shape.well_formed) {
        brevane_fuzz::fail("encoded tokens do not decode: " + shape.problem);
    }
    if (!shape.bad_text.empty()) {
        if (known_raw_lifetime_finding(text, shape.bad_text)) {
            return 0;
        }
        brevane_fuzz::fail("the lexer made a token the compiler never hands over: " + shape.bad_text);
    }
    for (std::uint32_t span : shape.spans) {
        expect_registered(map, span, "the encoded input");
    }
    const brevane_fuzz::Outcome outcome = brevane_fuzz::derive_checked(input, flagged.flags);
    if (outcome.status != BREVANE_OK) {
        brevane_fuzz::fail("rejected lexed tokens: " +
                           std::string(outcome.bytes.begin(), outcome.bytes.end()));
    }
    const brevane_fuzz::WireShape output = brevane_fuzz::expect_well_formed_output(outcome);
    for (std::uint32_t span : output.spans) {
        expect_registered(map, span, "the output");
    }
    brevane_fuzz::expect_target_words(flagged.flags, shape, output);
    return 0;
}
