// The guard of the C entry: nothing thrown inside the core crosses the C ABI.
// A broken invariant, an allocation failure or any other exception becomes
// BREVANE_INTERNAL with its message, which the bridge turns into a panic that
// rustc reports as a failed derive.
#pragma once

#include <exception>

#include "brevane/core.h"

namespace brevane {

// Hands `message` over in `output` and returns `status`; never throws.
int report_status(int status, const char* message, BrevaneOutput* output) noexcept;

template <class Body>
int run_guarded(BrevaneOutput* output, Body&& body) noexcept {
    try {
        return body();
    } catch (const std::exception& error) {
        return report_status(BREVANE_INTERNAL, error.what(), output);
    } catch (...) {
        return report_status(BREVANE_INTERNAL, "unknown exception in the core", output);
    }
}

}  // namespace brevane
