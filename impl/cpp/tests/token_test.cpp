// Tokens are plain bytes (a trivial type) in flat arrays: the zero token must
// stay the punctuation token at the call site that a default token always
// was; a group's entry must record exactly the entries of its contents, so
// that stepping over whole trees, ranges and rendering agree; and streams
// built by appending must keep every tree, whichever way the target grows,
// even when what is appended lies in the target itself.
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
    EXPECT_EQ(zero.width(), 1u);
    EXPECT_TRUE(zero.contents().empty());
}

// The shape of a lexed stream: its trees, its entries and its last tree.
TEST(Token, GroupsSpanExactlyTheirContents) {
    struct Case {
        const char* source;
        std::size_t trees;
        std::size_t entries;
        const char* last;
    };
    const Case cases[] = {
        {"", 0, 0, ""},
        {"a", 1, 1, "a"},
        {"()", 1, 1, "()"},
        {"a (b [c] d) e", 3, 7, "e"},
        {"a {b {c}}", 2, 5, "{b {c}}"},
        {"f(a, [b]) -> {}", 5, 9, "{}"},
        {"[[[x]]] [[]]", 2, 6, "[[]]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        TokenStream stream = testing::lex_or_die(c.source);
        EXPECT_EQ(TreeList(stream).size(), c.trees);
        EXPECT_EQ(stream.entry_count(), c.entries);
        const TokenTree* last = last_tree(stream);
        EXPECT_EQ(last == nullptr ? std::string() : str(to_string(*last)), c.last);
        // Every group's contents are whole trees that end where it says.
        for (const TokenTree* at = stream.entries(); at < stream.entries() + stream.entry_count(); ++at) {
            std::size_t width = 0;
            for (const TokenTree& child : at->contents()) {
                width += child.width();
            }
            EXPECT_EQ(width, at->extent) << to_string(*at);
            EXPECT_TRUE(at->is_group() || at->extent == 0) << to_string(*at);
        }
        EXPECT_EQ(to_string(stream), testing::canon(c.source));
    }
}

TEST(Token, GroupsBuiltInPlaceReadAsLexed) {
    TokenStream lexed = testing::lex_or_die("f(a, [b], {}) c");
    TokenStream built;
    built.push_back(TokenTree::make_ident("f", 0));
    std::size_t call = built.open_group(Delimiter::Parenthesis, 0);
    built.push_back(TokenTree::make_ident("a", 0));
    built.push_back(TokenTree::make_punct(',', Spacing::Alone, 0));
    built.push_group(Delimiter::Bracket, 0, testing::lex_or_die("b"));
    built.push_back(TokenTree::make_punct(',', Spacing::Alone, 0));
    built.push_group(Delimiter::Brace, 0, TokenRange());
    built.close_group(call);
    built.push_back(TokenTree::make_ident("c", 0));
    EXPECT_EQ(to_string(built), to_string(lexed));
    ASSERT_EQ(built.entry_count(), lexed.entry_count());
    for (std::size_t i = 0; i < built.entry_count(); ++i) {
        EXPECT_EQ(built.entries()[i].extent, lexed.entries()[i].extent) << i;
    }
    // A group is copied with its contents, wherever it lies.
    EXPECT_EQ(to_string(TokenStream(*last_tree(TokenRange(built.entries(), built.entries() + 8)))),
              testing::canon("(a, [b], {})"));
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
            std::string part_text = str(to_string(part));
            expected_size += part.entry_count();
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
        EXPECT_EQ(out.entry_count(), expected_size);
    }
}

TEST(Token, AppendingAStreamToItselfCopiesWhatItHeld) {
    TokenStream stream = testing::lex_or_die("x [y]");
    std::string expected = str(to_string(stream));
    for (int i = 0; i < 5; ++i) {
        // The last tree (a group), everything, and everything in a group:
        // each lies in the stream that grows.
        std::string last = str(to_string(*last_tree(stream)));
        stream.push_back(*last_tree(stream));
        stream.append(stream);
        expected = expected + " " + last + " " + expected + " " + last;
        stream.push_group(Delimiter::Parenthesis, 0, stream);
        expected = expected + " (" + expected + ")";
        ASSERT_EQ(to_string(stream), expected) << i;
    }
}

}  // namespace
}  // namespace brevane
