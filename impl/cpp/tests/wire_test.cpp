// The wire codec against the byte vectors that impl/src/wire/tests.rs uses too, and
// against hostile input: random and mutated buffers, count bombs, deep nesting.
#include "syntax/wire.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "syntax/result.h"
#include "wire_codec.h"

namespace brevane {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes from_hex(const std::string& hex) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

void put_u32(Bytes& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// Kind, text, joint flag and span of every tree: what to_string leaves out.
std::string dump(const TokenStream& stream) {
    std::string out;
    for (const TokenTree& tree : stream) {
        if (!out.empty()) {
            out += ' ';
        }
        switch (tree.kind) {
            case TokenTree::Kind::Group:
                out +=
                    "G" + std::to_string(static_cast<int>(tree.delimiter)) + "[" + dump(tree.stream()) + "]";
                break;
            case TokenTree::Kind::Ident:
                out += "I(" + tree.text + ")";
                break;
            case TokenTree::Kind::Punct:
                out += std::string("P(") + tree.ch + (tree.joint() ? "+" : "") + ")";
                break;
            case TokenTree::Kind::Literal:
                out += "L(" + tree.text + ")";
                break;
        }
        out += "@" + std::to_string(tree.span);
    }
    return out;
}

Decoded decode_bytes(const Bytes& bytes) {
    return decode(bytes.data(), bytes.size());
}

// Shared with impl/src/wire/tests.rs: keep both tables identical.
struct WireCase {
    const char* name;
    const char* hex;
    const char* expected;
};

const WireCase wire_cases[] = {
    {"empty", "00000000", ""},
    {"raw identifier", "01000000010100000006000000722374797065", "I(r#type)@1"},
    {"declaration",
     "0b0000000101000000030000007075620102000000060000007374727563740103000000010000005302040000003c000205"
     "00000027010106000000010000006102070000003e000001080000000300000001090000000100000078020a0000003a0003"
     "0b0000000400000022c3a92200030c00000001000000030d0000000300000031753800020e0000000000000000000f000000"
     "0200000002100000003d0102110000003e00",
     "I(pub)@1 I(struct)@2 I(S)@3 P(<)@4 P('+)@5 I(a)@6 P(>)@7 G1[I(x)@9 P(:)@10 L(\"\xc3\xa9\")@11]@8 "
     "G3[L(1u8)@13]@12 G2[]@14 G0[P(=+)@16 P(>)@17]@15"},
};

TEST(Wire, SharedVectorsDecodeAndEncodeBack) {
    for (const WireCase& c : wire_cases) {
        Bytes bytes = from_hex(c.hex);
        Decoded decoded = decode_bytes(bytes);
        ASSERT_EQ(decoded.kind, Decoded::Kind::Tokens) << c.name << ": " << decoded.message;
        EXPECT_EQ(dump(decoded.tokens), c.expected) << c.name;
        EXPECT_EQ(encode(decoded.tokens), bytes) << c.name;
    }
}

// Shared with impl/src/wire/tests.rs: rejected on both sides, with these messages.
struct MalformedCase {
    const char* name;
    const char* hex;
    const char* message;
};

const MalformedCase malformed_cases[] = {
    {"no count", "", "at byte 0: truncated stream count"},
    {"short count", "0100", "at byte 0: truncated stream count"},
    {"count beyond the bytes", "ffffffff", "at byte 4: the stream claims 4294967295 trees"},
    {"missing tree", "01000000", "the stream claims 1 trees"},
    {"bad tag", "01000000040000000000000000", "at byte 5: unknown tree tag 4"},
    {"bad delimiter", "010000000004010000000000000000", "unknown delimiter 4"},
    {"truncated group", "010000000000010000000200", "truncated group record"},
    {"group count beyond the bytes", "01000000000001000000ffffffff", "a group claims 4294967295 trees"},
    {"children owed beyond the bytes", "010000000000010000000200000002010000003d00",
     "a group claims 2 trees"},
    {"truncated identifier", "0100000001010000000500000061620000", "truncated identifier record"},
    {"empty literal", "01000000030100000000000000", "empty literal"},
    {"non-ASCII punctuation", "010000000201000000c300", "punctuation character 195 is not ASCII"},
    {"NUL punctuation", "0100000002010000000000", "punctuation character 0 is not ASCII"},
    {"joint flag", "0100000002010000002c02", "joint flag 2"},
    {"trailing bytes", "0000000000", "at byte 4: trailing bytes after the stream"},
};

TEST(Wire, MalformedVectorsAreRejected) {
    for (const MalformedCase& c : malformed_cases) {
        Decoded decoded = decode_bytes(from_hex(c.hex));
        ASSERT_EQ(decoded.kind, Decoded::Kind::Malformed) << c.name;
        EXPECT_NE(decoded.message.find(c.message), std::string::npos) << c.name << ": " << decoded.message;
    }
}

TEST(Wire, NullDataIsMalformed) {
    EXPECT_EQ(decode(nullptr, 4).kind, Decoded::Kind::Malformed);
    EXPECT_EQ(decode(nullptr, 0).kind, Decoded::Kind::Malformed);
}

// Whatever decodes must encode back to the very same bytes: the format has one
// encoding per stream, so anything else is a decoder that accepted garbage.
void expect_rejected_or_canonical(const Bytes& bytes, const std::string& what) {
    Decoded decoded = decode_bytes(bytes);
    if (decoded.kind == Decoded::Kind::Tokens) {
        EXPECT_EQ(encode(decoded.tokens), bytes) << what;
    } else {
        EXPECT_EQ(decoded.kind, Decoded::Kind::Malformed) << what;
        EXPECT_FALSE(decoded.message.empty()) << what;
    }
}

TEST(Wire, EveryTruncationOfAValidBufferIsRejected) {
    for (const WireCase& c : wire_cases) {
        Bytes bytes = from_hex(c.hex);
        for (std::size_t len = 0; len < bytes.size(); ++len) {
            Decoded decoded = decode(bytes.data(), len);
            EXPECT_EQ(decoded.kind, Decoded::Kind::Malformed) << c.name << " cut at " << len;
        }
    }
}

TEST(Wire, MutatedAndRandomBuffersNeverCrash) {
    std::mt19937 rng(20240601);
    Bytes base = from_hex(wire_cases[2].hex);
    for (int round = 0; round < 20000; ++round) {
        Bytes bytes = base;
        int flips = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < flips; ++i) {
            bytes[rng() % bytes.size()] = static_cast<std::uint8_t>(rng());
        }
        expect_rejected_or_canonical(bytes, "mutation round " + std::to_string(round));
    }
    for (int round = 0; round < 20000; ++round) {
        Bytes bytes(rng() % 64);
        for (auto& byte : bytes) {
            // Small values hit the tags, delimiters and counts that matter.
            byte = static_cast<std::uint8_t>(rng() % 3 == 0 ? rng() : rng() % 4);
        }
        expect_rejected_or_canonical(bytes, "random round " + std::to_string(round));
    }
}

// `depth` parenthesis groups, each the only child of the one before; group d
// (1-based) has span d; the innermost holds one identifier.
Bytes nested_groups(std::size_t depth) {
    Bytes out;
    put_u32(out, 1);
    for (std::size_t d = 1; d <= depth; ++d) {
        out.push_back(0);
        out.push_back(0);
        put_u32(out, static_cast<std::uint32_t>(d));
        put_u32(out, 1);
    }
    Bytes leaf = from_hex(
        "010000000001000000"
        "78");
    out.insert(out.end(), leaf.begin(), leaf.end());
    return out;
}

TEST(Wire, NestingUpToTheLimitRoundTrips) {
    Bytes bytes = nested_groups(max_nesting_depth);
    Decoded decoded = decode_bytes(bytes);
    ASSERT_EQ(decoded.kind, Decoded::Kind::Tokens) << decoded.message;
    EXPECT_EQ(encode(decoded.tokens), bytes);
}

TEST(Wire, NestingBeyondTheLimitNamesTheFirstGroupTooDeep) {
    for (std::size_t depth : {max_nesting_depth + 1, std::size_t{10000}}) {
        Decoded decoded = decode_bytes(nested_groups(depth));
        ASSERT_EQ(decoded.kind, Decoded::Kind::TooDeep) << depth << ": " << decoded.message;
        EXPECT_EQ(decoded.too_deep_span, max_nesting_depth + 1) << depth;
        // The tree is kept down to the limit (the declaration's header is
        // read from it); the first group beyond it is there, empty.
        const TokenStream* level = &decoded.tokens;
        std::size_t groups = 0;
        while (level->size() == 1 && (*level)[0].is_group()) {
            EXPECT_EQ((*level)[0].span, groups + 1) << depth;
            level = &(*level)[0].stream();
            ++groups;
        }
        EXPECT_EQ(groups, max_nesting_depth + 1) << depth;
        EXPECT_TRUE(level->empty()) << depth;
    }
}

TEST(Wire, TooDeepInputIsStillValidatedToTheEnd) {
    Bytes trailing = nested_groups(10000);
    trailing.push_back(0);
    EXPECT_EQ(decode_bytes(trailing).kind, Decoded::Kind::Malformed);

    Bytes bad_leaf = nested_groups(10000);
    bad_leaf[bad_leaf.size() - 10] = 9;
    Decoded decoded = decode_bytes(bad_leaf);
    ASSERT_EQ(decoded.kind, Decoded::Kind::Malformed);
    EXPECT_NE(decoded.message.find("unknown tree tag 9"), std::string::npos) << decoded.message;
}

TEST(Wire, EncodeRejectsWhatTheFormatCannotCarry) {
    for (char ch : {'\0', static_cast<char>(0xC3)}) {
        TokenStream stream{TokenTree::make_punct(ch, Spacing::Alone, 1)};
        EXPECT_THROW(encode(stream), InternalError) << static_cast<int>(ch);
    }
}

TEST(Wire, EncodeWritesAGroupWithoutChildrenAsEmpty) {
    TokenTree group{};
    group.kind = TokenTree::Kind::Group;
    group.delimiter = Delimiter::Bracket;
    group.span = 7;
    EXPECT_EQ(encode(TokenStream{group}), from_hex("01000000"
                                                   "0002"
                                                   "07000000"
                                                   "00000000"));
}

}  // namespace
}  // namespace brevane
