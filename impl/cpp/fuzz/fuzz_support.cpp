#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "brevane/core.h"
#include "wire/wire.h"
#include "wire_codec.h"

namespace brevane_fuzz {

namespace {

WireShape broken(WireShape shape, const char* problem) {
    shape.well_formed = false;
    shape.problem = problem;
    return shape;
}

}  // namespace

WireShape read_wire(const std::uint8_t* data, std::size_t len) {
    WireShape shape;
    BrevaneInputHeader header{};
    if (len < sizeof header) {
        return broken(std::move(shape), "no header");
    }
    std::memcpy(&header, data, sizeof header);
    if (len != sizeof header + std::uint64_t{header.record_count} * sizeof(BrevaneRecord) + header.text_len) {
        return broken(std::move(shape), "size disagrees with the header");
    }
    if (header.reserved != 0) {
        return broken(std::move(shape), "reserved header field");
    }
    // Trees still owed by each open group; a count is only trusted as far as
    // the records go, one record at a time.
    std::vector<std::uint32_t> owed{header.root_count};
    std::uint32_t next = 0;
    std::uint64_t text_at = 0;
    while (!owed.empty()) {
        if (owed.back() == 0) {
            owed.pop_back();
            continue;
        }
        --owed.back();
        if (next == header.record_count) {
            return broken(std::move(shape), "records end with trees owed");
        }
        BrevaneRecord r{};
        std::memcpy(&r, data + sizeof header + std::size_t{next} * sizeof r, sizeof r);
        ++next;
        shape.spans.push_back(r.span);
        if (r.reserved != 0) {
            return broken(std::move(shape), "reserved record field");
        }
        switch (r.kind) {
            case BREVANE_RECORD_GROUP:
                if (r.code > 3 || r.joint != 0 || r.text_len != 0) {
                    return broken(std::move(shape), "bad group");
                }
                owed.push_back(r.value);
                break;
            case BREVANE_RECORD_IDENT:
            case BREVANE_RECORD_LITERAL:
                if (r.code != 0 || r.joint != 0 || r.text_len == 0 || r.value != text_at ||
                    text_at + r.text_len > header.text_len) {
                    return broken(std::move(shape), "bad text");
                }
                text_at += r.text_len;
                break;
            case BREVANE_RECORD_PUNCT:
                if (r.code == 0 || r.code >= 0x80 || r.joint > 1 || r.value != 0 || r.text_len != 0) {
                    return broken(std::move(shape), "bad punctuation");
                }
                break;
            default:
                return broken(std::move(shape), "bad kind");
        }
    }
    if (next != header.record_count) {
        return broken(std::move(shape), "trailing records");
    }
    if (text_at != header.text_len) {
        return broken(std::move(shape), "trailing text");
    }
    shape.well_formed = true;
    return shape;
}

Outcome derive_twice(const std::vector<std::uint8_t>& input) {
    Outcome runs[2];
    for (Outcome& run : runs) {
        BrevaneOutput output{};
        run.status = brevane_derive_error(input.data(), input.size(), &output);
        if (output.len != 0 && output.data == nullptr) {
            fail("output has a length but no data");
        }
        run.bytes.assign(output.data, output.data + output.len);
        brevane_free_output(&output);
        if (output.data != nullptr || output.len != 0) {
            fail("brevane_free_output left the output non-empty");
        }
        if (run.status == BREVANE_INTERNAL) {
            fail("internal error: " + std::string(run.bytes.begin(), run.bytes.end()));
        }
        if (run.status != BREVANE_OK && run.status != BREVANE_BAD_INPUT) {
            fail("unknown status " + std::to_string(run.status));
        }
    }
    if (runs[0].status != runs[1].status || runs[0].bytes != runs[1].bytes) {
        fail("two runs on the same input differ");
    }
    return runs[0];
}

// The output comes back in the record layout of core.h: read it as the
// bridge does, then list every tree's span.
WireShape expect_well_formed_output(const Outcome& outcome) {
    const brevane::Decoded decoded = brevane::decode_output(outcome.bytes.data(), outcome.bytes.size());
    if (decoded.kind != brevane::Decoded::Kind::Tokens) {
        fail("the output does not decode: " + decoded.message);
    }
    WireShape shape;
    shape.well_formed = true;
    // Every entry of the flat stream, nested ones included.
    const brevane::TokenTree* end = decoded.tokens.entries() + decoded.tokens.entry_count();
    for (const brevane::TokenTree* tree = decoded.tokens.entries(); tree < end; ++tree) {
        shape.spans.push_back(tree->span);
    }
    return shape;
}

void fail(const std::string& what) {
    std::fprintf(stderr, "brevane fuzz invariant broken: %s\n", what.c_str());
    std::abort();
}

}  // namespace brevane_fuzz
