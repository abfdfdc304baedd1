// Wire codec: the record layout in which token streams cross the C ABI
// (include/brevane/core.h).
//
// `decode` takes the bridge's input and must survive anything: short buffers,
// sizes that disagree with the header, counts larger than the records left,
// bad kinds, texts out of place and trailing records are reported, never
// trusted. It runs with an explicit stack, so input depth never becomes
// recursion depth. A declaration nested deeper than `max_nesting_depth` is a
// user error, not a malformed buffer: groups beyond the limit are kept empty,
// the rest is still validated, and the span of the first group beyond the
// limit is returned with the shallow tree (for the declaration's header).
// Every text must be UTF-8 on its own and not empty, and an identifier's
// must be one (`r#` and a name that can be raw, or a plain name; keywords and
// `_` are identifiers), so that nothing behind the entry meets other bytes.
//
// `encode_output` writes the output records into a malloc'd `BrevaneOutput`
// (throwing `InternalError` on what it cannot carry, groups
// nested deeper than BREVANE_MAX_OUTPUT_DEPTH included).
//
// The other two directions, which only tests, tools and fuzzers need, are in
// testing/wire_codec.h: the derive's build does not compile them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "brevane/core.h"
#include "tokens/always_inline.h"
#include "tokens/text_buffer.h"
#include "tokens/token.h"

namespace brevane {

struct Decoded {
    enum class Kind : std::uint8_t { Tokens, TooDeep, Malformed };

    Kind kind = Kind::Tokens;
    // Kind::Tokens; for Kind::TooDeep the tree with every group beyond the
    // limit left empty.
    TokenStream tokens;
    // Kind::TooDeep: the first group nested beyond `max_nesting_depth`.
    Span too_deep_span = call_site_span;
    // Kind::Malformed: what is wrong, with its byte offset.
    TextBuffer message;
};

Decoded decode(const std::uint8_t* data, std::size_t len);

// A `Kind::Malformed` result saying `message`.
Decoded malformed_result(TextView message);

// Reads the header that starts a record buffer (input or output) of `len`
// bytes: what is wrong when the buffer is shorter than the header or is not
// the header, its records and its text exactly; empty when it is.
template <typename Header>
TextBuffer read_header(const std::uint8_t* data, std::size_t len, Header& header) {
    if (len < sizeof header) {
        return TextBuffer("truncated header");
    }
    std::memcpy(&header, data, sizeof header);
    const std::uint64_t expected =
        sizeof header + std::uint64_t{header.record_count} * sizeof(BrevaneRecord) + header.text_len;
    if (expected != len) {
        return concat({"the header describes ", Decimal(expected), " bytes, not ", Decimal(len)});
    }
    return {};
}

// Throws the `InternalError` for a punctuation character that is not the
// ASCII the layout carries.
[[noreturn]] void throw_unencodable_punct();

// A punctuation tree as its record, in either direction.
BREVANE_ALWAYS_INLINE void put_punct(const TokenTree& tree, BrevaneRecord& record) {
    if (static_cast<unsigned char>(tree.ch) >= 0x80 || tree.ch == 0) {
        throw_unencodable_punct();
    }
    record.kind = BREVANE_RECORD_PUNCT;
    record.code = static_cast<std::uint8_t>(tree.ch);
    record.joint = tree.joint() ? 1 : 0;
}

// Fills `output` only once the whole buffer is written; on a throw it is left
// as it was.
void encode_output(TokenRange stream, BrevaneOutput* output);

}  // namespace brevane
