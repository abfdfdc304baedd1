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
#include <vector>

namespace brevane_fuzz {

struct WireShape {
    bool well_formed = false;
    // Every span id of the stream, groups included, in record order.
    std::vector<std::uint32_t> spans;
    // Not well formed: what is wrong.
    std::string problem;
};

WireShape read_wire(const std::uint8_t* data, std::size_t len);

struct Outcome {
    int status = 0;
    std::vector<std::uint8_t> bytes;
};

// Runs the derive twice on `input`: aborts unless both runs return the same
// status and byte-identical output, and on the internal-error status.
Outcome derive_twice(const std::vector<std::uint8_t>& input);

// Aborts unless a successful output is a well-formed stream.
WireShape expect_well_formed_output(const Outcome& outcome);

[[noreturn]] void fail(const std::string& what);

}  // namespace brevane_fuzz
