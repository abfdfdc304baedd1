// The hash index of texts behind the linear-time lookups: what goes in comes
// out at its value through every growth, the first value of a key stays, and
// keys alike but for their length or last byte are kept apart.
#include "tokens/text_index.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace brevane {
namespace {

TEST(TextIndex, EmptyFindsNothing) {
    TextIndex index;
    EXPECT_EQ(index.find(""), TextIndex::npos);
    EXPECT_EQ(index.find("a"), TextIndex::npos);
    EXPECT_FALSE(index.contains("a"));
    EXPECT_EQ(index.size(), 0u);
}

TEST(TextIndex, KeysThatOnlyNearlyMatchAreDistinct) {
    // Prefixes, one differing last byte, an embedded NUL, the empty text.
    const std::vector<std::string> keys = {"",    "a", "ab", "abc", "abd", std::string("a\0b", 3),
                                           "r#a", "T", "t",  "Self"};
    TextIndex index;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_TRUE(index.insert(keys[i], i)) << i;
    }
    EXPECT_EQ(index.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(index.find(keys[i]), i) << i;
    }
    EXPECT_EQ(index.find("abcd"), TextIndex::npos);
    EXPECT_EQ(index.find(std::string("a\0", 2)), TextIndex::npos);
}

TEST(TextIndex, FirstValueOfAKeyStays) {
    TextIndex index;
    EXPECT_TRUE(index.insert("field", 3));
    EXPECT_FALSE(index.insert("field", 7));
    EXPECT_EQ(index.find("field"), 3u);
    EXPECT_EQ(index.size(), 1u);
}

TEST(TextIndex, ManyKeysSurviveEveryGrowth) {
    // Tens of thousands of fields is a size declarations reach.
    constexpr std::size_t count = 50000;
    TextIndex index;
    for (std::size_t i = 0; i < count; ++i) {
        ASSERT_TRUE(index.insert("f" + std::to_string(i), i)) << i;
        // Re-inserting never replaces, even right after a growth.
        ASSERT_FALSE(index.insert("f" + std::to_string(i / 2), count)) << i;
    }
    EXPECT_EQ(index.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(index.find("f" + std::to_string(i)), i) << i;
    }
    EXPECT_EQ(index.find("f" + std::to_string(count)), TextIndex::npos);
}

}  // namespace
}  // namespace brevane
