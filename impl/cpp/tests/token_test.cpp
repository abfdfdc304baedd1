// Tokens are plain bytes (a trivial type): the zero token must stay the
// punctuation token at the call site that a default token always was, and
// streams built by appending must keep every tree, nested groups included,
// whichever way the target grows.
#include "tokens/token.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "support.h"

namespace brevane {
namespace {

TEST(Token, ZeroTokenIsPunctuationAtTheCallSite) {
    TokenTree zero{};
    EXPECT_TRUE(zero.is_punct());
    EXPECT_FALSE(zero.is_group());
    EXPECT_FALSE(zero.is_ident());
    EXPECT_EQ(zero.span, call_site_span);
    EXPECT_EQ(zero.ch, '\0');
    EXPECT_FALSE(zero.joint());
    EXPECT_TRUE(zero.text.empty());
    EXPECT_EQ(zero.text, std::string_view());
    EXPECT_TRUE(zero.stream().empty());
    // Value-initialised vector elements are zero tokens too.
    TokenStream grown(3);
    for (const TokenTree& tree : grown) {
        EXPECT_TRUE(tree.is_punct());
        EXPECT_EQ(tree.children, nullptr);
    }
}

TEST(Token, AppendKeepsEveryTreeThroughEveryGrowth) {
    // An empty target (taken whole), one with room, and one that must grow,
    // for both forms of append.
    const std::vector<std::string> pieces = {"a :: b", "(c, [d {e}])", "f", "", "'g h!(i)"};
    for (bool moved : {false, true}) {
        TokenStream out;
        std::string expected;
        std::size_t expected_size = 0;
        for (const std::string& piece : pieces) {
            TokenStream part = testing::lex_or_die(piece);
            std::string part_text = to_string(part);
            expected_size += part.size();
            if (moved) {
                append(out, std::move(part));
            } else {
                append(out, part);
            }
            if (!part_text.empty()) {
                expected += (expected.empty() ? "" : " ") + part_text;
            }
            EXPECT_EQ(to_string(out), expected) << piece << (moved ? " (moved)" : "");
        }
        EXPECT_EQ(out.size(), expected_size);
    }
}

}  // namespace
}  // namespace brevane
