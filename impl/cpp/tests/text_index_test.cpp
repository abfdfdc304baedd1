// The core's hash table and the index of texts over it: what goes in comes
// out at its value through every growth, the first value of a key stays, keys
// alike but for their length or one byte are kept apart, and a cleared table
// forgets everything it held while serving again.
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

TEST(TextTable, TheFirstValueStaysAndKeysAreComparedByText) {
    const std::string first = "field";
    const std::string second = "field";
    TextTable table;
    EXPECT_EQ(table.find_or_add(first, 3), TextTable::none);
    EXPECT_EQ(table.find_or_add(second, 7), 3u);
    EXPECT_EQ(table.find(second), 3u);
    EXPECT_EQ(table.find("fiel"), TextTable::none);
    EXPECT_EQ(table.size(), 1u);
}

TEST(TextTable, ClearForgetsEveryKeyThroughLaterGrowth) {
    // The texts must stay put while the table holds them.
    std::vector<std::string> old_keys;
    std::vector<std::string> new_keys;
    for (std::size_t i = 0; i < 1000; ++i) {
        old_keys.push_back("old" + std::to_string(i));
        new_keys.push_back("new" + std::to_string(i));
    }
    TextTable table;
    for (std::uint32_t round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < old_keys.size(); ++i) {
            ASSERT_EQ(table.find_or_add(old_keys[i], static_cast<std::uint32_t>(i) + round), TextTable::none)
                << i;
        }
        table.clear();
        EXPECT_EQ(table.size(), 0u);
        // Past the size the old keys grew the table to: every slot moves.
        for (std::size_t i = 0; i < new_keys.size(); ++i) {
            ASSERT_EQ(table.find_or_add(new_keys[i], static_cast<std::uint32_t>(i)), TextTable::none) << i;
            ASSERT_EQ(table.find(old_keys[i]), TextTable::none) << i;
        }
        for (std::size_t i = 0; i < new_keys.size(); ++i) {
            ASSERT_EQ(table.find(new_keys[i]), i) << i;
        }
        table.clear();
    }
    EXPECT_EQ(table.find(old_keys[0]), TextTable::none);
    EXPECT_EQ(table.find_or_add(old_keys[0], 1), TextTable::none);
    EXPECT_EQ(table.find(old_keys[0]), 1u);
}

TEST(TextTable, EveryByteOfAKeyChangesItsHash) {
    // Short keys are read in pieces and long ones a word at a time with an
    // overlapping last word: no length may leave a byte out.
    for (std::size_t size = 1; size <= 40; ++size) {
        std::string key(size, 'a');
        const std::uint32_t base = TextTable::hash(key);
        EXPECT_EQ(TextTable::hash(std::string(key)), base) << size;
        for (std::size_t i = 0; i < size; ++i) {
            std::string changed = key;
            changed[i] = 'b';
            EXPECT_NE(TextTable::hash(changed), base) << "size " << size << ", byte " << i;
        }
        EXPECT_NE(TextTable::hash(key + "a"), base) << size;
    }
}

}  // namespace
}  // namespace brevane
