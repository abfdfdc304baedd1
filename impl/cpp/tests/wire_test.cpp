// The wire codec against the byte vectors that bridge/src/wire/tests.rs uses too, and
// against hostile input: random and mutated buffers, count bombs, deep nesting.
#include "wire/wire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "brevane/core.h"
#include "support.h"
#include "tokens/result.h"
#include "wire_codec.h"

namespace brevane {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::concat;
using testing::group;

// Trees that are no groups, one after the other.
TokenStream stream_of(std::initializer_list<TokenTree> trees) {
    TokenStream out;
    // Groups with contents cannot come this way: a tree copied into the list is parted from its
    // contents, which lie behind it in the array it came from. `group` and `concat` build those.
    for (const TokenTree& tree : trees) {
        out.push_back(tree);
    }
    return out;
}

Bytes from_hex(const std::string& hex) {
    Bytes out;
    // Testing `i + 1` makes an empty text give no bytes and keeps `substr` on whole pairs; an odd
    // last digit would be dropped. The text `0f10` gives 15 and 16.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

void put_u32(Bytes& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        // Low byte first, whatever the machine's own order: 258 becomes 2, 1, 0, 0.
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// Kind, text, joint flag and span of every tree: what to_string leaves out.
std::string dump(TokenRange stream) {
    std::string out;
    // Iteration steps over whole trees, so a group's contents show up through the recursive call
    // alone and not a second time after it.
    for (const TokenTree& tree : stream) {
        if (!out.empty()) {
            out += ' ';
        }
        switch (tree.kind) {
            case TokenTree::Kind::Group:
                out += "G" + std::to_string(static_cast<int>(tree.delimiter)) + "[" + dump(tree.contents()) +
                       "]";
                break;
            case TokenTree::Kind::Ident:
                out += "I(" + tree.text + ")";
                break;
            case TokenTree::Kind::Punct:
                // The `std::string` comes first because adding a `char` to a bare literal would
                // move the pointer. A joint `=` reads `P(=+)`.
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

// Shared with bridge/src/wire/tests.rs: keep both tables identical.
struct WireCase {
    const char* name;
    const char* hex;
    const char* expected;
};

// The mutation test starts from row 2, so a row put in front of it changes that test.
const WireCase wire_cases[] = {
    {"empty", "00000000000000000000000000000000", ""},
    {"raw identifier",
     "01000000010000000600000000000000"
     "01000000010000000000000006000000"
     "722374797065",
     "I(r#type)@1"},
    {"declaration",
     "0b000000110000001300000000000000"
     "01000000010000000000000003000000"
     "01000000020000000300000006000000"
     "01000000030000000900000001000000"
     "033c0000040000000000000000000000"
     "03270100050000000000000000000000"
     "01000000060000000a00000001000000"
     "033e0000070000000000000000000000"
     "00010000080000000300000000000000"
     "01000000090000000b00000001000000"
     "033a00000a0000000000000000000000"
     "040000000b0000000c00000004000000"
     "000300000c0000000100000000000000"
     "040000000d0000001000000003000000"
     "000200000e0000000000000000000000"
     "000000000f0000000200000000000000"
     "033d0100100000000000000000000000"
     "033e0000110000000000000000000000"
     "70756273747275637453617822c3a922317538",
     "I(pub)@1 I(struct)@2 I(S)@3 P(<)@4 P('+)@5 I(a)@6 P(>)@7 G1[I(x)@9 P(:)@10 L(\"\xc3\xa9\")@11]@8 "
     "G3[L(1u8)@13]@12 G2[]@14 G0[P(=+)@16 P(>)@17]@15"},
};

TEST(Wire, SharedVectorsDecodeAndEncodeBack) {
    for (const WireCase& c : wire_cases) {
        Bytes bytes = from_hex(c.hex);
        Decoded decoded = decode_bytes(bytes);
        ASSERT_EQ(decoded.kind, Decoded::Kind::Tokens) << c.name << ": " << decoded.message;
        EXPECT_EQ(dump(decoded.tokens), c.expected) << c.name;
        // `dump` shows only the fields it prints; encoding back compares the rest. `encode` writes
        // the layout that `decode` reads, which differs from the one of `encode_output`.
        EXPECT_EQ(encode(decoded.tokens), bytes) << c.name;
    }
}

// The tokens own their texts: the caller frees its buffer as soon as the
// decode returns (under ASan, a text left pointing into it is a read after
// free), and a clobbered buffer must not show through either.
TEST(Wire, DecodedTextsOutliveTheCallersBuffer) {
    for (const WireCase& c : wire_cases) {
        auto bytes = std::make_unique<Bytes>(from_hex(c.hex));
        Decoded decoded = decode_bytes(*bytes);
        ASSERT_EQ(decoded.kind, Decoded::Kind::Tokens) << c.name << ": " << decoded.message;
        // Overwriting comes before freeing: without a sanitizer, freed memory may still hold the
        // old text, and a stale pointer would go unnoticed.
        std::fill(bytes->begin(), bytes->end(), std::uint8_t{'#'});
        bytes.reset();
        EXPECT_EQ(dump(decoded.tokens), c.expected) << c.name;
    }
}

// Shared with bridge/src/wire/testing.rs: rejected on both sides, with these messages.
struct MalformedCase {
    const char* name;
    const char* hex;
    const char* message;
};

// The rows on texts show how they must lie: back to back in record order, starting at 0, with
// nothing left over. A text at 1..2 is refused when none came before it. Each text must also be
// UTF-8 by itself; two halves of a character in neighbouring texts do not pass, though the bytes
// together would.
const MalformedCase malformed_cases[] = {
    {"no header", "", "truncated header"},
    {"short header", "01000000", "truncated header"},
    {"records beyond the bytes", "01000000010000000000000000000000", "the header describes 32 bytes, not 16"},
    {"reserved header field", "00000000000000000000000007000000", "the header's reserved field is 7"},
    {"roots beyond the records", "02000000010000000000000000000000033b0000000000000000000000000000",
     "the stream claims 2 trees in 1 records"},
    {"bad kind", "0100000001000000000000000000000002000000010000000000000000000000",
     "record 0 has the unknown kind 2"},
    {"bad delimiter", "0100000001000000000000000000000000040000010000000000000000000000",
     "record 0 has the unknown delimiter 4"},
    {"group count beyond the records", "010000000100000000000000000000000000000001000000ffffffff00000000",
     "record 0 claims 4294967295 trees, 0 records are left"},
    {"children owed beyond the records",
     "0100000002000000000000000000000000000000010000000200000000000000033d0000020000000000000000000000",
     "record 0 claims 2 trees, 1 records are left"},
    {"unused field", "01000000010000000000000000000000033b0000010000000000000001000000",
     "record 0 has unused fields set"},
    {"empty literal", "0100000001000000000000000000000004000000010000000000000000000000",
     "record 0 has an empty text"},
    {"text out of place", "01000000010000000200000000000000010000000100000001000000010000006162",
     "record 0 has the text 1..2, not from 0 of 2 bytes"},
    {"text beyond the area", "010000000100000001000000000000000100000001000000000000000500000061",
     "record 0 has the text 0..5, not from 0 of 1 bytes"},
    {"non-ASCII punctuation", "0100000001000000000000000000000003c30000010000000000000000000000",
     "record 0 is punctuation 195, not ASCII"},
    {"NUL punctuation", "0100000001000000000000000000000003000000010000000000000000000000",
     "record 0 is punctuation 0, not ASCII"},
    {"joint flag", "01000000010000000000000000000000032c0200010000000000000000000000",
     "record 0 has the joint flag 2"},
    {"trailing records", "00000000010000000000000000000000033b0000000000000000000000000000",
     "record 0 is after the last tree"},
    {"trailing text", "0000000000000000010000000000000061", "1 text bytes after the last text"},
    {"identifier not UTF-8", "0100000001000000010000000000000001000000010000000000000001000000ff",
     "record 0 has a text that is not UTF-8"},
    {"literal not UTF-8", "0100000001000000030000000000000004000000010000000000000003000000228022",
     "record 0 has a text that is not UTF-8"},
    {"sequence split across texts",
     "0200000002000000020000000000000001000000010000000000000001000000"
     "01000000020000000100000001000000c3a9",
     "record 0 has a text that is not UTF-8"},
};

TEST(Wire, MalformedVectorsAreRejected) {
    for (const MalformedCase& c : malformed_cases) {
        Decoded decoded = decode_bytes(from_hex(c.hex));
        ASSERT_EQ(decoded.kind, Decoded::Kind::Malformed) << c.name;
        // The expected text may be a part of the message, so what the decoder puts around it does
        // not matter.
        EXPECT_NE(decoded.message.view().find(c.message), std::string::npos)
            << c.name << ": " << decoded.message;
    }
}

TEST(Wire, NullDataIsMalformed) {
    // A null pointer must be refused before a read, whatever length comes with it.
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
        // `TooDeep` counts as a failure here: the helper takes canonical tokens or a malformed
        // input with a message.
        EXPECT_EQ(decoded.kind, Decoded::Kind::Malformed) << what;
        EXPECT_FALSE(decoded.message.empty()) << what;
    }
}

TEST(Wire, EveryTruncationOfAValidBufferIsRejected) {
    for (const WireCase& c : wire_cases) {
        Bytes bytes = from_hex(c.hex);
        // Stops one byte short of the full buffer, which is valid. The header states how many
        // records and text bytes follow, so a shorter length either contradicts it or cuts the
        // header itself.
        for (std::size_t len = 0; len < bytes.size(); ++len) {
            Decoded decoded = decode(bytes.data(), len);
            EXPECT_EQ(decoded.kind, Decoded::Kind::Malformed) << c.name << " cut at " << len;
        }
    }
}

TEST(Wire, MutatedAndRandomBuffersNeverCrash) {
    // The fixed seed makes a failing round repeat exactly. Plain `%` helps with that, since the
    // library's distributions may give different values on different implementations.
    std::mt19937 rng(20240601);
    Bytes base = from_hex(wire_cases[2].hex);
    for (int round = 0; round < 20000; ++round) {
        Bytes bytes = base;
        // One to four bytes are replaced. The same byte may be hit twice or get its old value
        // back, so a round can leave a valid buffer, which is why both outcomes are allowed.
        int flips = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < flips; ++i) {
            bytes[rng() % bytes.size()] = static_cast<std::uint8_t>(rng());
        }
        expect_rejected_or_canonical(bytes, "mutation round " + std::to_string(round));
    }
    for (int round = 0; round < 20000; ++round) {
        // Lengths run from 0 to 63: from no bytes through cut headers to a 16-byte header with at
        // most two whole 16-byte records.
        Bytes bytes(rng() % 64);
        for (auto& byte : bytes) {
            // Small values hit the tags, delimiters and counts that matter.
            byte = static_cast<std::uint8_t>(rng() % 3 == 0 ? rng() : rng() % 4);
        }
        expect_rejected_or_canonical(bytes, "random round " + std::to_string(round));
    }
}

// Appends one record of the input layout.
void put_record(Bytes& out, std::uint8_t kind, std::uint8_t a, std::uint32_t span, std::uint32_t x,
                std::uint32_t y) {
    // Four single bytes and three words make 16 bytes. For a group `x` is the number of its direct
    // children and `y` is 0; for an identifier they are the start and the length of its text.
    out.insert(out.end(), {kind, a, 0, 0});
    put_u32(out, span);
    put_u32(out, x);
    put_u32(out, y);
}

// `depth` parenthesis groups, each the only child of the one before; group d
// (1-based) has span d; the innermost holds one identifier.
Bytes nested_groups(std::size_t depth) {
    Bytes out;
    const auto records = static_cast<std::uint32_t>(depth + 1);
    // The header words: trees at the top level, records in all, bytes of text, and the reserved
    // field, which must be 0. A depth of 2 gives 1, 3, 1, 0 and 65 bytes in total.
    for (std::uint32_t field : {1u, records, 1u, 0u}) {
        put_u32(out, field);
    }
    for (std::size_t d = 1; d <= depth; ++d) {
        put_record(out, BREVANE_RECORD_GROUP, 0, static_cast<std::uint32_t>(d), 1, 0);
    }
    put_record(out, BREVANE_RECORD_IDENT, 0, 0, 0, 1);
    // The text area comes after the last record, so this byte has to be written at the very end.
    out.push_back('x');
    return out;
}

// One identifier record holding `text`.
Bytes identifier(const std::string& text) {
    Bytes out;
    // The text length is in bytes, not characters: a two-byte character counts as 2.
    for (std::uint32_t field : {1u, 1u, static_cast<std::uint32_t>(text.size()), 0u}) {
        put_u32(out, field);
    }
    put_record(out, BREVANE_RECORD_IDENT, 0, 1, 0, static_cast<std::uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

// What the compiler's `Ident::new` and `Ident::new_raw` take, and `$crate`
// (which a declarative macro's expansion hands over), and nothing else, both
// from the decoder and through the C entry.
TEST(Wire, IdentifierRecordsHoldIdentifiers) {
    struct Case {
        const char* text;
        bool identifier;
    };
    // `r` and `rust` look like the start of a raw prefix and must pass, while `r#` needs a name
    // after it that may be raw: `r#match` passes, `r#self`, `r#crate` and `r#_` do not. `$crate`
    // is taken in exactly this spelling.
    const Case cases[] = {
        {"x", true},          {"_", true},       {"__x9", true},    {"self", true},
        {"match", true},      {"r#type", true},  {"r#match", true}, {"\xc3\xa9t\xc3\xa9", true},
        {"r#\xc3\xa9", true}, {"rust", true},    {"r", true},       {"9x", false},
        {"x-y", false},       {"x y", false},    {"'a", false},     {"\"s\"", false},
        {"r#", false},        {"r#self", false}, {"r#_", false},    {"r#crate", false},
        {"r#r#x", false},     {"r#9", false},    {"#x", false},     {"x\xe2\x80\xa8y", false},
        {"$crate", true},     {"$x", false},     {"$", false},      {"r#$crate", false},
        {"$crates", false},   {"$Crate", false},
    };
    for (const Case& c : cases) {
        Bytes bytes = identifier(c.text);
        Decoded decoded = decode_bytes(bytes);
        BrevaneOutput output{};
        // A lone identifier is no declaration, yet a well-formed one must give `BREVANE_OK`: in
        // these rows the status depends on the wire form alone.
        const int status = brevane_derive_error(bytes.data(), bytes.size(), &output);
        // Copied out before `brevane_free_output` gives the bytes back.
        const std::string message(reinterpret_cast<const char*>(output.data), output.len);
        brevane_free_output(&output);
        if (c.identifier) {
            EXPECT_EQ(decoded.kind, Decoded::Kind::Tokens) << c.text << ": " << decoded.message;
            EXPECT_EQ(status, BREVANE_OK) << c.text << ": " << message;
        } else {
            const std::string expected = std::string("record 0 is not an identifier: `") + c.text + "`";
            EXPECT_EQ(decoded.kind, Decoded::Kind::Malformed) << c.text;
            EXPECT_NE(decoded.message.view().find(expected), std::string::npos) << decoded.message;
            EXPECT_EQ(status, BREVANE_BAD_INPUT) << c.text;
            EXPECT_NE(message.find(expected), std::string::npos) << message;
        }
    }
}

TEST(Wire, NestingUpToTheLimitRoundTrips) {
    // The limit counts groups, so the identifier inside the deepest one adds no level.
    Bytes bytes = nested_groups(max_nesting_depth);
    Decoded decoded = decode_bytes(bytes);
    ASSERT_EQ(decoded.kind, Decoded::Kind::Tokens) << decoded.message;
    EXPECT_EQ(encode(decoded.tokens), bytes);
}

TEST(Wire, NestingBeyondTheLimitNamesTheFirstGroupTooDeep) {
    // One level too many and far too many must give the same answer. Group d has span d, so the
    // first one beyond the limit is known by its span.
    for (std::size_t depth : {max_nesting_depth + 1, std::size_t{10000}}) {
        Decoded decoded = decode_bytes(nested_groups(depth));
        ASSERT_EQ(decoded.kind, Decoded::Kind::TooDeep) << depth << ": " << decoded.message;
        EXPECT_EQ(decoded.too_deep_span, max_nesting_depth + 1) << depth;
        // The tree is kept down to the limit (the declaration's header is
        // read from it); the first group beyond it is there, empty.
        TokenRange level = decoded.tokens;
        std::size_t groups = 0;
        // The size is tested before `front()` is called, so the walk ends at the empty group. It
        // has then counted the groups up to the limit and the emptied one, hence
        // `max_nesting_depth + 1`.
        while (TreeList(level).size() == 1 && level.front().is_group()) {
            EXPECT_EQ(level.front().span, groups + 1) << depth;
            level = level.front().contents();
            ++groups;
        }
        EXPECT_EQ(groups, max_nesting_depth + 1) << depth;
        EXPECT_TRUE(level.empty()) << depth;
    }
}

TEST(Wire, TooDeepInputIsStillValidatedToTheEnd) {
    Bytes trailing = nested_groups(10000);
    // One byte more than the header describes; being malformed must win over being too deep.
    trailing.push_back(0);
    EXPECT_EQ(decode_bytes(trailing).kind, Decoded::Kind::Malformed);

    // The identifier's kind, in the last record.
    Bytes bad_leaf = nested_groups(10000);
    // One text byte follows the records, so stepping back over it and one whole record lands on
    // the first byte of the last record. The 10000 groups are records 0 to 9999, which makes the
    // identifier record 10000.
    bad_leaf[bad_leaf.size() - 1 - sizeof(BrevaneRecord)] = 9;
    Decoded decoded = decode_bytes(bad_leaf);
    ASSERT_EQ(decoded.kind, Decoded::Kind::Malformed);
    EXPECT_NE(decoded.message.view().find("record 10000 has the unknown kind 9"), std::string::npos)
        << decoded.message;
}

TEST(Wire, EncodeRejectsWhatTheFormatCannotCarry) {
    // Zero and a byte above ASCII, which the decoder refuses as punctuation too. `make_punct`
    // takes them, so `encode` has to throw.
    for (char ch : {'\0', static_cast<char>(0xC3)}) {
        TokenStream stream(TokenTree::make_punct(ch, Spacing::Alone, 1));
        EXPECT_THROW(encode(stream), InternalError) << static_cast<int>(ch);
    }
}

TEST(Wire, EncodeWritesAGroupWithoutChildrenAsEmpty) {
    TokenTree group{};
    // The zero token has extent 0, so turning it into a group by hand leaves it without contents,
    // and the child count written must be 0.
    group.kind = TokenTree::Kind::Group;
    group.delimiter = Delimiter::Bracket;
    group.span = 7;
    EXPECT_EQ(encode(TokenStream(group)), from_hex("01000000010000000000000000000000"
                                                   "00020000070000000000000000000000"));
}

// The output direction: what `encode_output` writes is read back as the
// bridge reads it.

struct Encoded {
    Bytes bytes;
    BrevaneOutputHeader header{};
};

Encoded encode_out(TokenRange stream) {
    BrevaneOutput output{};
    encode_output(stream, &output);
    Encoded result;
    result.bytes.assign(output.data, output.data + output.len);
    // `encode_output` hands the buffer over to its caller, who releases it with `std::free`; the
    // bytes are copied first.
    std::free(output.data);
    // `memcpy` because a byte buffer need not be aligned for the struct and must not be read
    // through a pointer to it.
    std::memcpy(&result.header, result.bytes.data(), sizeof result.header);
    return result;
}

std::vector<BrevaneRecord> records_of(const Encoded& encoded) {
    std::vector<BrevaneRecord> records(encoded.header.record_count);
    std::memcpy(records.data(), encoded.bytes.data() + sizeof(BrevaneOutputHeader),
                records.size() * sizeof(BrevaneRecord));
    return records;
}

TokenStream round_trip(TokenRange stream) {
    Encoded encoded = encode_out(stream);
    Decoded decoded = decode_output(encoded.bytes.data(), encoded.bytes.size());
    // Not a fatal assertion, as the function returns a value; after a failure the callers'
    // comparison of dumps runs on whatever tokens there are.
    EXPECT_EQ(decoded.kind, Decoded::Kind::Tokens) << decoded.message;
    return decoded.tokens;
}

TEST(WireOutput, IdentifiersAreNumberedByTextInOrderOfFirstUse) {
    // Equal texts at different addresses are one identifier; a literal with
    // an identifier's text is not one; a repeat inside a group counts.
    TokenStream inner = stream_of({TokenTree::make_ident("b", 5), TokenTree::make_ident(std::string("a"), 6),
                                   TokenTree::make_literal("a", 7)});
    TokenStream stream = concat({stream_of({TokenTree::make_ident("a", 1), TokenTree::make_ident("b", 2)}),
                                 group(Delimiter::Brace, inner, 3),
                                 stream_of({TokenTree::make_ident("c", 4), TokenTree::make_ident("a", 8)})});
    Encoded encoded = encode_out(stream);
    // Counts top-level trees: `a`, `b`, the group as one, `c` and `a`.
    EXPECT_EQ(encoded.header.root_count, 5u);
    EXPECT_EQ(encoded.header.ident_count, 3u);
    // Each identifier's text once, then the literal's.
    EXPECT_EQ(encoded.header.text_len, 4u);
    // In record order: `a`, `b`, the literal `a`, then `c`. The repeats add no text.
    EXPECT_EQ(std::string(encoded.bytes.end() - 4, encoded.bytes.end()), "abac");
    struct Expected {
        std::uint8_t kind;
        // Depends on the kind: the number of direct children for a group, the start of the text
        // for a literal or a first use, and the identifier's number for a repeat. `c` is
        // identifier 2 but has value 3, because the literal's byte lies before its text.
        std::uint32_t value;
        std::uint32_t span;
    };
    const Expected expected[] = {
        {BREVANE_RECORD_IDENT, 0, 1},       {BREVANE_RECORD_IDENT, 1, 2},
        {BREVANE_RECORD_GROUP, 3, 3},       {BREVANE_RECORD_IDENT_AGAIN, 1, 5},
        {BREVANE_RECORD_IDENT_AGAIN, 0, 6}, {BREVANE_RECORD_LITERAL, 2, 7},
        {BREVANE_RECORD_IDENT, 3, 4},       {BREVANE_RECORD_IDENT_AGAIN, 0, 8},
    };
    std::vector<BrevaneRecord> records = records_of(encoded);
    ASSERT_EQ(records.size(), std::size(expected));
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].kind, expected[i].kind) << i;
        EXPECT_EQ(records[i].value, expected[i].value) << i;
        EXPECT_EQ(records[i].span, expected[i].span) << i;
    }
    // The dump includes spans, so this also shows that a repeat keeps its own span and gets back
    // the text of the first use.
    EXPECT_EQ(dump(round_trip(stream)), dump(stream));
}

TEST(WireOutput, EachCallNumbersItsIdentifiersAfresh) {
    // The second call meets texts the first one numbered: it must write them
    // again, and give the same bytes as the first call.
    TokenStream first = stream_of({TokenTree::make_ident("x", 1), TokenTree::make_ident("y", 2)});
    TokenStream second = stream_of(
        {TokenTree::make_ident("y", 3), TokenTree::make_ident("x", 4), TokenTree::make_ident("y", 5)});
    // Only what this call might leave behind matters, so its result is dropped.
    encode_out(first);
    Encoded encoded = encode_out(second);
    EXPECT_EQ(encoded.header.ident_count, 2u);
    std::vector<BrevaneRecord> records = records_of(encoded);
    EXPECT_EQ(records[0].kind, BREVANE_RECORD_IDENT);
    EXPECT_EQ(records[1].kind, BREVANE_RECORD_IDENT);
    EXPECT_EQ(records[2].kind, BREVANE_RECORD_IDENT_AGAIN);
    // `y` was identifier 1 in the first call and must be 0 in this one, where it comes first.
    EXPECT_EQ(records[2].value, 0u);
    EXPECT_EQ(encode_out(second).bytes, encoded.bytes);
}

TEST(WireOutput, LargeStreamsOfManyDistinctTextsRoundTrip) {
    // Thousands of distinct identifiers, each used twice, and long texts
    // that differ only in the middle: far past any first table or buffer
    // size, and hard on a hash that reads a few bytes.
    for (std::size_t distinct : {std::size_t{1}, std::size_t{700}, std::size_t{20000}}) {
        TokenStream group;
        std::vector<std::string> names;
        for (std::size_t i = 0; i < distinct; ++i) {
            names.push_back("long_identifier_" + std::to_string(i) + "_with_a_common_end");
            names.push_back("v" + std::to_string(i));
        }
        // The second pass starts after every name has been seen once, so a repeat has to be found
        // among all of them.
        for (int use = 0; use < 2; ++use) {
            for (std::size_t i = 0; i < names.size(); ++i) {
                group.push_back(TokenTree::make_ident(names[i], static_cast<Span>(i)));
            }
        }
        TokenStream stream = concat({testing::group(Delimiter::Parenthesis, group, 9),
                                     TokenStream(TokenTree::make_literal("\"end\"", 10))});
        Encoded encoded = encode_out(stream);
        EXPECT_EQ(encoded.header.ident_count, names.size()) << distinct;
        // The group and the literal are the 2; two names per step, used twice, are the rest. One
        // step gives 2 names and 6 records, 20000 steps give 80002.
        EXPECT_EQ(encoded.header.record_count, 2 + 2 * names.size()) << distinct;
        EXPECT_EQ(dump(round_trip(stream)), dump(stream)) << distinct;
    }
}

TEST(WireOutput, GroupsNestUpToTheOutputLimit) {
    struct Case {
        std::size_t depth;
        bool innermost_empty;
        bool fits;
    };
    // A token inside the innermost group adds no level, so both rows at the limit fit; one group
    // more fails even when it is empty.
    const Case cases[] = {
        {BREVANE_MAX_OUTPUT_DEPTH, false, true},
        {BREVANE_MAX_OUTPUT_DEPTH, true, true},
        {BREVANE_MAX_OUTPUT_DEPTH + 1, true, false},
        {BREVANE_MAX_OUTPUT_DEPTH + 1, false, false},
    };
    for (const Case& c : cases) {
        TokenStream stream;
        if (!c.innermost_empty) {
            stream.push_back(TokenTree::make_punct('+', Spacing::Alone, 1));
        }
        // Wraps from the inside out: the innermost group gets span 0 and the outermost `depth -
        // 1`.
        for (std::size_t d = 0; d < c.depth; ++d) {
            stream = group(Delimiter::Bracket, stream, static_cast<Span>(d));
        }
        if (c.fits) {
            EXPECT_EQ(dump(round_trip(stream)), dump(stream)) << c.depth;
        } else {
            // The 7 makes a write visible; a length of 0 could not be told from one that had been
            // cleared.
            BrevaneOutput output{nullptr, 7};
            EXPECT_THROW(encode_output(stream, &output), InternalError) << c.depth;
            // Left as it was.
            EXPECT_EQ(output.data, nullptr);
            EXPECT_EQ(output.len, 7u);
        }
    }
}

TEST(WireOutput, TextThatIsNotUtf8DoesNotDecode) {
    // The bridge checks the whole text area once, then that each text starts
    // and ends on a character boundary: `\xc3` and `\xa9` side by side
    // make a valid area of two invalid texts.
    struct Case {
        const char* name;
        TokenStream stream;
        const char* message;
    };
    // In the first row the text area is valid as a whole, so only the check where record 0 ends,
    // after 1 byte, can refuse it. The other rows fail at the check of the whole area.
    const Case cases[] = {
        {"a character of two texts",
         stream_of({TokenTree::make_literal("\xc3", 1), TokenTree::make_ident("\xa9", 2)}),
         "malformed output: text of record 0 splits a character"},
        {"a byte that is no character", stream_of({TokenTree::make_ident("a\xff", 1)}),
         "malformed output: the text is not UTF-8"},
        {"a truncated character",
         stream_of({TokenTree::make_ident("x", 1), TokenTree::make_literal("\"\xe2\x82", 2)}),
         "malformed output: the text is not UTF-8"},
        {"a surrogate", stream_of({TokenTree::make_literal("\xed\xa0\x80", 1)}),
         "malformed output: the text is not UTF-8"},
    };
    for (const Case& c : cases) {
        Encoded encoded = encode_out(c.stream);
        Decoded decoded = decode_output(encoded.bytes.data(), encoded.bytes.size());
        EXPECT_EQ(decoded.kind, Decoded::Kind::Malformed) << c.name;
        EXPECT_EQ(decoded.message, c.message) << c.name;
    }
    // Characters of two and three bytes within one text must pass, so the rows above are not
    // refused for being outside ASCII.
    TokenStream valid =
        stream_of({TokenTree::make_literal("\"\xc3\xa9\"", 1), TokenTree::make_ident("\xe2\x82\xac", 2)});
    EXPECT_EQ(dump(round_trip(valid)), dump(valid));
}

TEST(WireOutput, EmptyTextsAreRejectedWhereverTheyAre) {
    for (TokenTree::Kind kind : {TokenTree::Kind::Ident, TokenTree::Kind::Literal}) {
        TokenTree empty{};
        empty.kind = kind;
        // The empty text comes inside a group and after a repeated identifier, so the encoder
        // meets it halfway and must still hand nothing out.
        TokenStream inner = stream_of({TokenTree::make_ident("a", 1), empty});
        TokenStream stream =
            concat({stream_of({TokenTree::make_ident("a", 1)}), group(Delimiter::None, inner, 2)});
        BrevaneOutput output{};
        EXPECT_THROW(encode_output(stream, &output), InternalError) << static_cast<int>(kind);
        EXPECT_EQ(output.data, nullptr);
    }
}

}  // namespace
}  // namespace brevane
