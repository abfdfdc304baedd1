// The C entry never lets an exception escape: each kind becomes
// BREVANE_INTERNAL with a message the bridge can show.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "brevane/core.h"
#include "entry_guard.h"
#include "tokens/result.h"

namespace brevane {
namespace {

// Copies the message before the buffer is released, so the returned string stays valid. The output
// can then be filled again by the next call, and no message leaks.
std::string message_of(BrevaneOutput& output) {
    std::string text(reinterpret_cast<const char*>(output.data), output.len);
    brevane_free_output(&output);
    return text;
}

TEST(EntryGuard, TurnsEveryExceptionIntoAnInternalStatus) {
    BrevaneOutput output{};
    EXPECT_EQ(run_guarded(&output, []() -> int { throw InternalError("invariant broken"); }),
              BREVANE_INTERNAL);
    EXPECT_EQ(message_of(output), "invariant broken");

    EXPECT_EQ(run_guarded(&output, []() -> int { throw std::bad_alloc(); }), BREVANE_INTERNAL);
    EXPECT_EQ(message_of(output), std::bad_alloc().what());

    // An `int` has no `what()`, so the guard must supply a fixed text.
    EXPECT_EQ(run_guarded(&output, []() -> int { throw 42; }), BREVANE_INTERNAL);
    EXPECT_EQ(message_of(output), "unknown exception in the core");

    // A normal return value passes through unchanged.
    EXPECT_EQ(run_guarded(&output, [] { return BREVANE_OK; }), BREVANE_OK);
}

TEST(EntryGuard, MalformedInputIsReportedNotExpanded) {
    const std::uint8_t garbage[] = {0xff, 0xff, 0xff, 0xff, 9};
    BrevaneOutput output{};
    EXPECT_EQ(brevane_derive_error(garbage, sizeof garbage, &output), BREVANE_BAD_INPUT);
    // Bad input carries a message as well, which has to be released like the one of an internal
    // error.
    EXPECT_FALSE(message_of(output).empty());
}

}  // namespace
}  // namespace brevane
