/*
 * Builds text in the buffer and in a std::string side by side and compares them, then checks
 * copying, moving, and joining pieces with decimal numbers. Each test makes its own buffers, so
 * none depends on another.
 */
#include "tokens/text_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "text_strings.h"

namespace brevane {
namespace {

TEST(TextBuffer, GrowsByAppendsAndStaysTerminated) {
    TextBuffer text;
    EXPECT_STREQ(text.c_str(), "");
    std::string expected;
    // Pieces are 0 to 6 characters long, so i = 0, 7, 14 append an empty one.
    for (int i = 0; i < 200; ++i) {
        const std::string piece(static_cast<std::size_t>(i % 7), static_cast<char>('a' + i % 26));
        text += piece;
        text += ':';
        expected += piece + ":";
        ASSERT_EQ(text, expected);
        ASSERT_EQ(text.c_str()[text.size()], '\0');
    }
    text.clear();
    EXPECT_TRUE(text.empty());
    EXPECT_STREQ(text.c_str(), "");
    // The explicit length keeps the bytes after the NUL, which a plain literal would lose.
    text.append(std::string_view("x\0y", 3));
    EXPECT_EQ(text.size(), 3u);
    EXPECT_EQ(text.view(), std::string_view("x\0y", 3));
}

TEST(TextBuffer, CopiesAreApartAndMovesEmptyTheSource) {
    TextBuffer original(std::string_view("first"));
    TextBuffer copy = original;
    copy += " changed";
    EXPECT_EQ(original, "first");
    EXPECT_EQ(copy, "first changed");
    copy = original;
    EXPECT_EQ(copy, "first");
    TextBuffer moved = std::move(copy);
    EXPECT_EQ(moved, "first");
    TextBuffer target(std::string_view("old"));
    target = std::move(moved);
    EXPECT_EQ(target, "first");
    // `copy` was moved from above, so this shows an emptied buffer takes new content.
    copy = TextBuffer(std::string_view("reused"));
    EXPECT_EQ(copy, "reused");
}

TEST(TextBuffer, ConcatAndDecimal) {
    EXPECT_EQ(concat({}), "");
    // UINT64_MAX has 20 digits, the longest a 64-bit value needs.
    EXPECT_EQ(concat({"record ", Decimal(0), " of ", Decimal(UINT64_MAX)}),
              "record 0 of 18446744073709551615");
    for (std::uint64_t value : {std::uint64_t{7}, std::uint64_t{10}, std::uint64_t{4294967295u}}) {
        EXPECT_EQ(TextView(Decimal(value)), std::to_string(value));
    }
}

}  // namespace
}  // namespace brevane
