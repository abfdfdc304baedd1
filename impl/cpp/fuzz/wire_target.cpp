// Fuzz target: raw bytes straight into the C entry, as a broken or hostile
// bridge could hand them over, after a first byte that chooses the flags.
//
// Checks that the core agrees with an independent reading of the format on
// which buffers are malformed, that a well-formed one always expands to a
// well-formed UTF-8 output naming only span ids the input holds and only the
// paths its flags allow, and that an input gives the same bytes each time.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "brevane/core.h"
#include "fuzz_support.h"

namespace {

// The bridge applies the resolution flag (bit 31) to a span it holds, so a
// span counts as held when it is without the flag.
constexpr std::uint32_t location(std::uint32_t span) {
    return span & ~(std::uint32_t{1} << 31);
}

void expect_spans_from(const std::vector<std::uint32_t>& input_spans,
                       const std::vector<std::uint32_t>& output_spans) {
    std::vector<std::uint32_t> held;
    held.reserve(input_spans.size() + 1);
    held.push_back(0);
    for (std::uint32_t span : input_spans) {
        held.push_back(location(span));
    }
    std::sort(held.begin(), held.end());
    for (std::uint32_t span : output_spans) {
        if (!std::binary_search(held.begin(), held.end(), location(span))) {
            brevane_fuzz::fail("the output names span " + std::to_string(span) + ", which the input lacks");
        }
    }
}

// The C entry rejects text that is not UTF-8 and an identifier record that
// is not an identifier (read as the core reads them, `$crate` included), so
// such a buffer must give BREVANE_BAD_INPUT. Cleared, the target only names
// the first such buffer as a known finding: for a core that passes its text
// through unchecked, whose output the bridge would then reject.
constexpr bool entry_checks_text = true;

void expect_bad_text_rejected(const brevane_fuzz::WireShape& shape, const brevane_fuzz::Outcome& outcome) {
    if (entry_checks_text) {
        if (outcome.status != BREVANE_BAD_INPUT || outcome.bytes.empty()) {
            brevane_fuzz::fail("accepted a buffer with bad text (" + shape.bad_text + ")");
        }
        return;
    }
    static bool reported = false;
    if (!reported) {
        reported = true;
        std::fprintf(stderr,
                     "brevane fuzz: known finding, not failed: the core accepts input text that is not UTF-8 "
                     "or an identifier that is not one (first: %s, status %d)\n",
                     shape.bad_text.c_str(), outcome.status);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const brevane_fuzz::InputTokens input_tokens;
    const brevane_fuzz::FlaggedInput flagged = brevane_fuzz::split_flags(data, size);
    const std::vector<std::uint8_t> input(flagged.data, flagged.data + flagged.size);
    const brevane_fuzz::WireShape shape = brevane_fuzz::read_wire(input.data(), input.size());
    const brevane_fuzz::Outcome outcome = brevane_fuzz::derive_checked(input, flagged.flags);
    if (!shape.well_formed) {
        if (outcome.status != BREVANE_BAD_INPUT) {
            brevane_fuzz::fail("accepted a malformed buffer (" + shape.problem + ")");
        }
        if (outcome.bytes.empty()) {
            brevane_fuzz::fail("rejected a buffer without saying why");
        }
        return 0;
    }
    if (!shape.bad_text.empty()) {
        expect_bad_text_rejected(shape, outcome);
        return 0;
    }
    if (outcome.status != BREVANE_OK) {
        brevane_fuzz::fail("rejected a well-formed buffer: " +
                           std::string(outcome.bytes.begin(), outcome.bytes.end()));
    }
    const brevane_fuzz::WireShape output = brevane_fuzz::expect_well_formed_output(outcome);
    expect_spans_from(shape.spans, output.spans);
    brevane_fuzz::expect_target_words(flagged.flags, shape, output);
    return 0;
}
