// Fuzz target: Rust text, lexed the way brevane-expand does and encoded the
// way the bridge does, then derived. The dictionary supplies the attribute
// and keyword tokens that make the text reach the derive's deeper stages.
//
// Checks that a lexer error points at a span the lexer registered, that the
// encoded input is well formed, that the derive always succeeds on it with a
// well-formed output naming only registered span ids, and that two runs give
// the same bytes.
#include <cstddef>
#include <cstdint>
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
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
    for (std::uint32_t span : shape.spans) {
        expect_registered(map, span, "the encoded input");
    }
    const brevane_fuzz::Outcome outcome = brevane_fuzz::derive_twice(input);
    if (outcome.status != BREVANE_OK) {
        brevane_fuzz::fail("rejected lexed tokens: " +
                           std::string(outcome.bytes.begin(), outcome.bytes.end()));
    }
    for (std::uint32_t span : brevane_fuzz::expect_well_formed_output(outcome).spans) {
        expect_registered(map, span, "the output");
    }
    return 0;
}
