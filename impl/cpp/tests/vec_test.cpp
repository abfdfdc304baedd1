#include "tokens/vec.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace brevane {
namespace {

// Elements that own memory, so that a lost or doubled destruction shows
// under the sanitizers and a wrong move shows in the values.
Vec<std::string> numbered(int count) {
    Vec<std::string> out;
    for (int i = 0; i < count; ++i) {
        out.push_back("element " + std::to_string(i) + std::string(20, 'x'));
    }
    return out;
}

TEST(Vec, GrowsKeepingOrderAndTakesItsOwnElements) {
    Vec<std::string> values = numbered(100);
    ASSERT_EQ(values.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(values[static_cast<std::size_t>(i)], "element " + std::to_string(i) + std::string(20, 'x'));
    }
    // At full capacity, so the push reallocates while its argument lives in
    // the old buffer.
    Vec<std::string> full;
    full.reserve(4);
    for (int i = 0; i < 4; ++i) {
        full.emplace_back(std::string(30, static_cast<char>('a' + i)));
    }
    full.push_back(full.front());
    full.emplace_back(full.back());
    ASSERT_EQ(full.size(), 6u);
    EXPECT_EQ(full[4], std::string(30, 'a'));
    EXPECT_EQ(full[5], std::string(30, 'a'));
}

TEST(Vec, CopiesMovesResizeAndAssign) {
    Vec<std::string> original = numbered(5);
    Vec<std::string> copy = original;
    copy.pop_back();
    EXPECT_EQ(original.size(), 5u);
    EXPECT_EQ(copy.size(), 4u);
    copy = original;
    EXPECT_EQ(copy.back(), original.back());
    Vec<std::string> moved = std::move(copy);
    EXPECT_EQ(moved.size(), 5u);
    EXPECT_TRUE(copy.empty());
    moved = numbered(2);
    EXPECT_EQ(moved.size(), 2u);

    moved.resize(6);
    EXPECT_EQ(moved.size(), 6u);
    EXPECT_EQ(moved[5], "");
    moved.resize(1);
    EXPECT_EQ(moved.size(), 1u);
    moved.assign(3, "same");
    EXPECT_EQ(moved.size(), 3u);
    for (const std::string& value : moved) {
        EXPECT_EQ(value, "same");
    }
    Vec<int> numbers;
    numbers.resize(3);
    EXPECT_EQ(numbers[0] + numbers[1] + numbers[2], 0);
}

// Counts the moves that growth makes.
struct Counted {
    static inline int moves = 0;
    Counted() = default;
    Counted(const Counted&) = default;
    Counted(Counted&&) noexcept { ++moves; }
};

TEST(Vec, GrowthOneElementAtATimeStaysLinear) {
    // A table of positions grows by resize(position + 1) as positions come.
    Vec<Counted> table;
    Counted::moves = 0;
    for (std::size_t position = 0; position < 1000; ++position) {
        table.resize(position + 1);
    }
    EXPECT_LT(Counted::moves, 2000);
    Vec<Counted> pushed;
    Counted::moves = 0;
    for (int i = 0; i < 1000; ++i) {
        pushed.push_back(Counted());
    }
    EXPECT_LT(Counted::moves, 3000);
}

}  // namespace
}  // namespace brevane
