/*
 * Checks that a Result owns exactly one value or error through construction, copying, moving and
 * assignment, that asking for the side it does not hold throws, and that an error's message
 * outlives the text it was made from. Ownership is checked by counting instances: `Tracked` raises
 * a shared counter in its constructors and lowers it in its destructor, while `describe` turns a
 * Result into text so that contents can be compared too. The counter is never reset, so every test
 * has to leave it at zero for the next.
 */
#include "tokens/result.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tokens/token_pool.h"

namespace brevane {
namespace {

// Counts live instances, so that a leaked or twice-destroyed value shows.
struct Tracked {
    static int live;
    std::string text;
    explicit Tracked(std::string t) : text(std::move(t)) { ++live; }
    Tracked(const Tracked& other) : text(other.text) { ++live; }
    // A moved-from instance still counts until it is destroyed, so a move that skips the
    // destructor of the old value leaves the counter too high.
    Tracked(Tracked&& other) noexcept : text(std::move(other.text)) { ++live; }
    // Assignment creates and destroys no instance, so the defaulted forms rightly leave the
    // counter alone.
    Tracked& operator=(const Tracked&) = default;
    Tracked& operator=(Tracked&&) = default;
    ~Tracked() { --live; }
};
int Tracked::live = 0;

Result<Tracked> value_of(const char* text) {
    return Tracked(text);
}
Result<Tracked> error_of(const char* text) {
    // The fixed start 7 makes the position visible in `describe`: the text "new" reads as
    // "error:new@7".
    return Error::at(7, text);
}

// What a result holds, as text: "value:x" or "error:x@span".
std::string describe(const Result<Tracked>& result) {
    if (result.ok()) {
        return "value:" + result->text;
    }
    return "error:" + std::string(result.error().message) + "@" + std::to_string(result.error().start);
}

TEST(Result, CopiesMovesAndAssignmentsKeepOneLiveValue) {
    using Make = Result<Tracked> (*)(const char*);
    struct Case {
        const char* name;
        // Makes the result that is assigned to; `source` makes the one assigned from. The four
        // pairs cover each change of side, where the old content must be destroyed and the new one
        // constructed, and each assignment that stays on its side.
        Make target;
        Make source;
    };
    const Case cases[] = {
        {"value over value", value_of, value_of},
        {"error over value", value_of, error_of},
        {"value over error", error_of, value_of},
        {"error over error", error_of, error_of},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Result<Tracked> source = c.source("new");
            const std::string expected = describe(source);
            Result<Tracked> copied(source);
            EXPECT_EQ(describe(copied), expected);
            Result<Tracked> copy_assigned = c.target("old");
            copy_assigned = source;
            EXPECT_EQ(describe(copy_assigned), expected);
            // Copying must leave the original intact, which is why the move below takes from
            // `copied` instead.
            EXPECT_EQ(describe(source), expected);
            Result<Tracked> move_assigned = c.target("old");
            move_assigned = std::move(copied);
            EXPECT_EQ(describe(move_assigned), expected);
            Result<Tracked> moved(std::move(move_assigned));
            EXPECT_EQ(describe(moved), expected);
            Result<Tracked>& self = moved;
            // Self-assignment: an implementation that destroyed its content before copying would
            // read a dead value here.
            moved = self;
            EXPECT_EQ(describe(moved), expected);
        }
        // Checked after the inner scope has closed, when every result is gone: above zero means a
        // leak, below zero a double destruction.
        EXPECT_EQ(Tracked::live, 0);
    }
}

TEST(Result, WrongSideAccessIsAnInternalError) {
    Result<Tracked> value = value_of("v");
    Result<Tracked> error = error_of("bad");
    EXPECT_THROW((void)value.error(), InternalError);
    EXPECT_THROW((void)error.value(), InternalError);
    // The overload for rvalues must check the side as well.
    EXPECT_THROW((void)std::move(error).value(), InternalError);
    // Reading the value out of an rvalue does not empty the result, so the count below is still 1.
    EXPECT_EQ(std::move(value).value().text, "v");
    EXPECT_EQ(Tracked::live, 1);  // only `value` holds one
}

// An error keeps only a view of its message: the text must be its own copy,
// in the pool current where it was made, not the caller's buffer.
TEST(Result, ErrorMessageOutlivesTheTextItWasMadeFrom) {
    TokenPool pool;
    // Makes `pool` the current one for the messages. Declared after it, so the scope ends before
    // the pool is destroyed.
    TokenPool::Scope scope(pool);
    struct Case {
        const char* name;
        Error (*make)(std::string_view message);
    };
    const Case cases[] = {
        {"at", [](std::string_view message) { return Error::at(3, message); }},
        {"spanned", [](std::string_view message) { return Error::spanned(TokenRange(), message); }},
        {"constructor", [](std::string_view message) { return Error(message, 3, 4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string buffer = "expected a long enough message to live on the heap";
        Result<Tracked> result = c.make(buffer);
        // Overwrites the characters in place, since the size is unchanged, so a message still
        // viewing the buffer would read as a row of x.
        buffer.assign(buffer.size(), 'x');
        buffer.shrink_to_fit();
        // Copying a result copies the view of the message, which must still read the same.
        Result<Tracked> copied = result;
        EXPECT_EQ(result.error().message, "expected a long enough message to live on the heap");
        EXPECT_EQ(copied.error().message, result.error().message);
    }
}

}  // namespace
}  // namespace brevane
