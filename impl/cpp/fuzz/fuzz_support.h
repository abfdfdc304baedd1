// Shared checks of the fuzz targets. A broken invariant prints what broke and
// aborts, so that libFuzzer keeps the input as a crash.
//
// `read_wire` is a second, independent reading of the input layout of
// include/brevane/core.h: it builds no tokens and has no depth limit, so it
// can judge any buffer handed to the core and collect its span ids.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tokens/token_pool.h"

namespace brevane_fuzz {

// Made first in each target's entry, so that the tokens one input makes
// outside the C entry (lexing it, reading the output back) die with it. They
// would otherwise go to the thread's pool, which only the thread's end frees:
// every long run would end in an out-of-memory report, and libFuzzer, seeing
// mallocs and frees disagree, would run its leak check on every input.
class InputTokens {
 public:
    InputTokens() : scope_(pool_) {}

 private:
    brevane::TokenPool pool_;
    brevane::TokenPool::Scope scope_;
};

// The first byte of an input chooses the flags of the C entry, so that every
// target the derive writes for is fuzzed: its two low bits are
// BREVANE_FLAG_NO_STD and BREVANE_FLAG_NO_PROVIDE (the seeds start with a
// digit, '0' to '3'). The rest of the input is the target's.
struct FlaggedInput {
    std::uint32_t flags = 0;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

FlaggedInput split_flags(const std::uint8_t* data, std::size_t size);

// Identifiers that the generated code names only for some flags: `std`, and
// `provide` and `Request` of the provide support.
enum class TargetWord : std::uint8_t { Std, Provide, Request };

struct WireShape {
    bool well_formed = false;
    // Every span id of the stream, groups included, in record order.
    std::vector<std::uint32_t> spans;
    // Each target word of the stream with its span id, and the span ids of
    // its literals, without the resolution bit.
    std::vector<std::pair<TargetWord, std::uint32_t>> words;
    std::vector<std::uint32_t> literals;
    // Not well formed: what is wrong.
    std::string problem;
    // Well formed but for its text: the first text that is not UTF-8 or
    // identifier that is not one (the core must reject the buffer).
    std::string bad_text;
};

WireShape read_wire(const std::uint8_t* data, std::size_t len);

struct Outcome {
    int status = 0;
    std::vector<std::uint8_t> bytes;
};

// Runs the derive on `input`: aborts on the internal-error status, and
// unless the output is the same bytes as the last time that the input came
// (remembered by hash, for about a million inputs). Mutations often make an
// input again (in the source target, one lexed input in seven), and one new
// input in 16 is run twice at once: cheaper than running every input twice,
// and runs far apart compare what a state left behind would change.
Outcome derive_checked(const std::vector<std::uint8_t>& input, std::uint32_t flags);

// Aborts unless a successful output is a well-formed stream whose text is
// UTF-8, read as the bridge reads it.
WireShape expect_well_formed_output(const Outcome& outcome);

// Aborts when the output names a target word that `flags` rule out, unless
// the input holds it at the same span (the user's code, copied) or has a
// literal there (a format string's `{std}` names an argument `std`).
void expect_target_words(std::uint32_t flags, const WireShape& input, const WireShape& output);

[[noreturn]] void fail(const std::string& what);

}  // namespace brevane_fuzz
