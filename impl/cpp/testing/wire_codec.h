// The halves of the wire format that the derive itself never runs: writing an
// input buffer (what the bridge does in Rust) and reading the output records
// back (what the bridge does in Rust). Tests, tools and fuzzers use them to
// drive the C entry as the bridge does; the proc-macro build compiles only
// src/, so these cost a user's build nothing.
//
// `encode` writes the entries in their order; it throws `InternalError` on a token that the format
// cannot carry (a non-ASCII punctuation character, an oversized count).
// `decode_output` validates the records as the bridge does, UTF-8 text
// included.
#pragma once

#include <cstdint>
#include <vector>

#include "tokens/token.h"
#include "wire/wire.h"

namespace brevane {

std::vector<std::uint8_t> encode(TokenRange stream);

// Kind::Tokens or Kind::Malformed.
Decoded decode_output(const std::uint8_t* data, std::size_t len);

}  // namespace brevane
