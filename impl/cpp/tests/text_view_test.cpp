/*
 * Puts the same searches, substrings and comparisons to the project's view and to
 * std::string_view, which supplies the expected answers. Where the two differ by design, as in the
 * exception for a start past the end, the expectation is written out by hand.
 */
#include "tokens/text_view.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "text_strings.h"
#include "tokens/result.h"

namespace brevane {
namespace {

// Each answer against std::string_view's for the same question.
TEST(TextView, AnswersAsTheStandardView) {
    const char* texts[] = {"", "a", "abcabc", "r#type", "ab"};
    const char* needles[] = {"", "a", "bc", "abcabcd", "#", "c"};
    for (const char* text : texts) {
        const TextView view = text;
        const std::string_view expected = text;
        // Runs one past the end, so for "ab" the starts are 0 to 3 and a search from outside the
        // text is covered too.
        for (std::size_t from = 0; from <= expected.size() + 1; ++from) {
            for (const char* needle : needles) {
                EXPECT_EQ(view.find(TextView(needle), from), expected.find(needle, from))
                    << text << " " << needle;
            }
            for (char c : {'a', 'c', '#', 'z'}) {
                EXPECT_EQ(view.find(c, from), expected.find(c, from)) << text << " " << c;
                EXPECT_EQ(view.find_first_not_of(c, from), expected.find_first_not_of(c, from))
                    << text << " " << c;
            }
            // std::string_view throws std::out_of_range for a start beyond its size, so that case
            // is left to the check after the loops.
            if (from <= expected.size()) {
                EXPECT_EQ(std_view(view.substr(from)), expected.substr(from));
                EXPECT_EQ(std_view(view.substr(from, 2)), expected.substr(from, 2));
            }
        }
        for (const char* other : texts) {
            EXPECT_EQ(view < TextView(other), expected < std::string_view(other)) << text << " < " << other;
            EXPECT_EQ(view == TextView(other), expected == std::string_view(other))
                << text << " == " << other;
        }
    }
    EXPECT_THROW(TextView("ab").substr(3), InternalError);
}

TEST(TextView, ConstantsAndConversions) {
    constexpr TextView keyword = "transparent";
    static_assert(keyword.size() == 11 && keyword.front() == 't');
    const std::string owned = "from a std::string";
    const TextView view = owned;
    // Equal pointers prove the view borrows the string's bytes, so `owned` must outlive it.
    EXPECT_EQ(view.data(), owned.data());
    EXPECT_EQ(std::string(view), owned);
    EXPECT_EQ(std::string_view(view), owned);
}

}  // namespace
}  // namespace brevane
