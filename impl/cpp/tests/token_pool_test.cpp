// Token text lives in pools: what a pool holds must stay intact while it
// grows, and tokens that outlive one derive (process-wide caches filled
// during a call) must not live in that call's pool.
#include "tokens/token_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "brevane/core.h"
#include "support.h"
#include "wire/wire.h"
#include "wire_codec.h"

namespace brevane {
namespace {

TEST(TokenPool, KeepsEveryTextIntactAsItGrows) {
    TokenPool pool;
    std::vector<std::string> expected;
    std::vector<Text> stored;
    // Short texts that fill several blocks, long ones that get blocks of
    // their own in between, and empty ones.
    for (int i = 0; i < 3000; ++i) {
        std::string text = i % 97 == 0   ? std::string(5000 + i, char('a' + i % 26))
                           : i % 13 == 0 ? std::string()
                                         : "t" + std::to_string(i);
        expected.push_back(text);
        stored.push_back(pool.store(text));
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(stored[i], expected[i]) << "text " << i;
    }
}

TEST(TokenPool, ScopesNestAndRestore) {
    TokenPool outer;
    TokenPool inner;
    Text before = make_text("thread");
    {
        TokenPool::Scope outer_scope(outer);
        Text a = make_text("outer");
        {
            TokenPool::Scope inner_scope(inner);
            EXPECT_EQ(make_text("inner"), "inner");
        }
        // Back in `outer`: text made now survives only with `outer`.
        Text b = make_text("outer again");
        EXPECT_EQ(a, "outer");
        EXPECT_EQ(b, "outer again");
    }
    EXPECT_EQ(before, "thread");
    EXPECT_EQ(make_text("after"), "after");
}

std::string derive_through_entry(const std::vector<std::uint8_t>& input) {
    BrevaneOutput output{nullptr, 0};
    EXPECT_EQ(brevane_derive_error(input.data(), input.size(), &output), BREVANE_OK);
    std::vector<std::uint8_t> bytes(output.data, output.data + output.len);
    brevane_free_output(&output);
    Decoded decoded = decode_output(bytes.data(), bytes.size());
    EXPECT_EQ(decoded.kind, Decoded::Kind::Tokens);
    return str(to_string(decoded.tokens));
}

// The first call fills the template cache and the table of trait bounds
// (each test runs in a process of its own); later calls read them after
// the first call's pool is gone, which the sanitizer build would report.
TEST(TokenPool, CachesFilledDuringOneCallOutliveIt) {
    const char* source =
        "#[error(\"{value} {other:?} {id:x}\")] pub struct Wrapped<T, U, V> "
        "{ value: T, other: U, id: V, #[source] cause: std::io::Error }";
    std::vector<std::uint8_t> input = encode(testing::lex_or_die(source));
    std::string first = derive_through_entry(input);
    ASSERT_NE(first.find("Display"), std::string::npos) << first;
    ASSERT_NE(first.find("LowerHex"), std::string::npos) << first;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(derive_through_entry(input), first);
    }
}

}  // namespace
}  // namespace brevane
