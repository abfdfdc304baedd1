#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "brevane/core.h"
#include "syntax/wire.h"
#include "wire_codec.h"

namespace brevane_fuzz {

namespace {

class Reader {
 public:
    Reader(const std::uint8_t* data, std::size_t len) : data_(data), len_(len) {}

    std::size_t remaining() const { return len_ - pos_; }

    bool u8(std::uint8_t& out) {
        if (remaining() < 1) {
            return false;
        }
        out = data_[pos_++];
        return true;
    }

    bool u32(std::uint32_t& out) {
        if (remaining() < 4) {
            return false;
        }
        out = static_cast<std::uint32_t>(data_[pos_]) | static_cast<std::uint32_t>(data_[pos_ + 1]) << 8 |
              static_cast<std::uint32_t>(data_[pos_ + 2]) << 16 |
              static_cast<std::uint32_t>(data_[pos_ + 3]) << 24;
        pos_ += 4;
        return true;
    }

    bool skip(std::size_t n) {
        if (remaining() < n) {
            return false;
        }
        pos_ += n;
        return true;
    }

 private:
    const std::uint8_t* data_;
    std::size_t len_;
    std::size_t pos_ = 0;
};

WireShape broken(WireShape shape, const char* problem) {
    shape.well_formed = false;
    shape.problem = problem;
    return shape;
}

}  // namespace

WireShape read_wire(const std::uint8_t* data, std::size_t len) {
    WireShape shape;
    Reader in(data, len);
    std::uint32_t count = 0;
    if (!in.u32(count)) {
        return broken(std::move(shape), "no stream count");
    }
    // Trees still owed by each open group; a count is only trusted as far as
    // the bytes go, one record at a time.
    std::vector<std::uint32_t> owed{count};
    while (!owed.empty()) {
        if (owed.back() == 0) {
            owed.pop_back();
            continue;
        }
        --owed.back();
        std::uint8_t tag = 0;
        std::uint8_t delimiter = 0;
        if (!in.u8(tag) || (tag == 0 && !in.u8(delimiter))) {
            return broken(std::move(shape), "truncated record");
        }
        std::uint32_t span = 0;
        if (!in.u32(span)) {
            return broken(std::move(shape), "truncated span");
        }
        shape.spans.push_back(span);
        std::uint32_t n = 0;
        std::uint8_t ch = 0;
        std::uint8_t joint = 0;
        switch (tag) {
            case 0:
                if (!in.u32(n)) {
                    return broken(std::move(shape), "truncated group");
                }
                if (delimiter > 3) {
                    return broken(std::move(shape), "bad delimiter");
                }
                owed.push_back(n);
                break;
            case 1:
            case 3:
                if (!in.u32(n) || !in.skip(n)) {
                    return broken(std::move(shape), "truncated text");
                }
                if (n == 0) {
                    return broken(std::move(shape), "empty text");
                }
                break;
            case 2:
                if (!in.u8(ch) || !in.u8(joint)) {
                    return broken(std::move(shape), "truncated punctuation");
                }
                if (ch == 0 || ch >= 0x80 || joint > 1) {
                    return broken(std::move(shape), "bad punctuation");
                }
                break;
            default:
                return broken(std::move(shape), "bad tag");
        }
    }
    if (in.remaining() != 0) {
        return broken(std::move(shape), "trailing bytes");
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
    std::vector<const brevane::TokenStream*> streams{&decoded.tokens};
    while (!streams.empty()) {
        const brevane::TokenStream* stream = streams.back();
        streams.pop_back();
        for (const brevane::TokenTree& tree : *stream) {
            shape.spans.push_back(tree.span);
            if (tree.is_group()) {
                streams.push_back(&tree.stream());
            }
        }
    }
    return shape;
}

void fail(const std::string& what) {
    std::fprintf(stderr, "brevane fuzz invariant broken: %s\n", what.c_str());
    std::abort();
}

}  // namespace brevane_fuzz
