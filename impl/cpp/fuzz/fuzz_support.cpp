#include "fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "brevane/core.h"
#include "text_strings.h"
#include "tokens/chars.h"
#include "tokens/token.h"
#include "wire/wire.h"
#include "wire_codec.h"

namespace brevane_fuzz {

namespace {

// Spans gathered before the fault stay in the returned shape.
WireShape broken(WireShape shape, const char* problem) {
    shape.well_formed = false;
    shape.problem = problem;
    return shape;
}

// What the compiler hands over as an identifier: a name (`_` and keywords
// included), `r#` and a name that can be raw, or `$crate` from a declarative
// macro's expansion.
bool is_identifier(std::string_view text) {
    if (text == "$crate") {
        return true;
    }
    const bool raw = text.substr(0, 2) == "r#";
    const std::string_view name = raw ? text.substr(2) : text;
    return !name.empty() && brevane::identifier_length(name) == name.size() &&
           (!raw || brevane::can_be_raw_identifier(name));
}

bool inside_character(std::string_view area, std::size_t at) {
    return at < area.size() && (static_cast<unsigned char>(area[at]) & 0xC0) == 0x80;
}

void note_word(std::string_view text, std::uint32_t span, WireShape& shape) {
    constexpr std::pair<std::string_view, TargetWord> watched[] = {
        {"std", TargetWord::Std}, {"provide", TargetWord::Provide}, {"Request", TargetWord::Request}};
    for (const auto& [word, kind] : watched) {
        if (text == word) {
            shape.words.emplace_back(kind, brevane::location_of(span));
        }
    }
}

// A text record of the input, already known to lie at its place in the text
// area: what `bad_text` holds for it, if anything.
void judge_text(const BrevaneRecord& r, std::uint32_t index, std::string_view area, WireShape& shape) {
    const std::string_view text = area.substr(r.value, r.text_len);
    const bool utf8 = brevane::valid_utf8_length(text) == text.size() && !inside_character(area, r.value) &&
                      !inside_character(area, r.value + r.text_len);
    if (r.kind == BREVANE_RECORD_IDENT) {
        note_word(text, r.span, shape);
    } else {
        shape.literals.push_back(brevane::location_of(r.span));
    }
    if (!shape.bad_text.empty()) {
        return;
    }
    if (!utf8) {
        shape.bad_text = "record " + std::to_string(index) + ": text not UTF-8";
    } else if (r.kind == BREVANE_RECORD_IDENT && !is_identifier(text)) {
        shape.bad_text = "record " + std::to_string(index) + ": not an identifier";
    }
}

// A 64-bit mix of `word` into `hash` (multiply and shift, twice).
std::uint64_t mix(std::uint64_t hash, std::uint64_t word) {
    hash = (hash ^ word) * 0xbf58476d1ce4e5b9;
    hash ^= hash >> 29;
    hash *= 0x94d049bb133111eb;
    return hash ^ (hash >> 32);
}

// Eight bytes a step: the outputs are kilobytes, and a byte at a time cost
// as much as the derive. The seed and the size are mixed in on their own, so
// that inputs of zeros differing only in them differ.
std::uint64_t hash_bytes(const std::uint8_t* data, std::size_t size, std::uint64_t seed) {
    std::uint64_t hash = mix(mix(0x9e3779b97f4a7c15, seed), size);
    for (std::size_t i = 0; i < size; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, data + i, size - i < 8 ? size - i : 8);
        hash = mix(hash, word);
    }
    return hash;
}

Outcome derive_once(const std::vector<std::uint8_t>& input, std::uint32_t flags) {
    Outcome run;
    BrevaneOutput output{};
    run.status = brevane_derive_error_with_flags(input.data(), input.size(), flags, &output);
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
    return run;
}

}  // namespace

FlaggedInput split_flags(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return {0, data, 0};
    }
    return {data[0] & (BREVANE_FLAG_NO_STD | BREVANE_FLAG_NO_PROVIDE), data + 1, size - 1};
}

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
    const std::string_view area(reinterpret_cast<const char*>(data) + sizeof header +
                                    std::size_t{header.record_count} * sizeof(BrevaneRecord),
                                header.text_len);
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
                judge_text(r, next - 1, area, shape);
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

Outcome derive_checked(const std::vector<std::uint8_t>& input, std::uint32_t flags) {
    // Never 0, which marks a slot that holds nothing.
    const std::uint64_t key = hash_bytes(input.data(), input.size(), flags) | 1;
    Outcome outcome = derive_once(input, flags);
    const std::uint64_t result = hash_bytes(outcome.bytes.data(), outcome.bytes.size(), outcome.status);
    // The last input of each slot; an input seen before must give what it
    // gave then, other inputs having run in between.
    static std::vector<std::pair<std::uint64_t, std::uint64_t>> seen(std::size_t{1} << 20);
    auto& [seen_key, seen_result] = seen[key & (seen.size() - 1)];
    if (seen_key == key && seen_result != result) {
        fail("the same input gave another output than when it came before");
    }
    seen_key = key;
    seen_result = result;
    // And at once, for one new input in 16.
    if ((key >> 60) == 0) {
        const Outcome again = derive_once(input, flags);
        if (again.status != outcome.status || again.bytes != outcome.bytes) {
            fail("two runs on the same input differ");
        }
    }
    return outcome;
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
        if (tree->is_ident()) {
            note_word(std_view(tree->text), tree->span, shape);
        }
    }
    return shape;
}

void expect_target_words(std::uint32_t flags, const WireShape& input, const WireShape& output) {
    for (const auto& [word, span] : output.words) {
        const bool ruled_out = word == TargetWord::Std ? (flags & BREVANE_FLAG_NO_STD) != 0
                                                       : (flags & BREVANE_FLAG_NO_PROVIDE) != 0;
        if (!ruled_out) {
            continue;
        }
        bool copied = std::find(input.literals.begin(), input.literals.end(), span) != input.literals.end();
        for (const auto& held : input.words) {
            copied = copied || held == std::make_pair(word, span);
        }
        if (!copied) {
            fail("flags " + std::to_string(flags) + " rule out the output's " +
                 (word == TargetWord::Std       ? "`std`"
                  : word == TargetWord::Provide ? "`provide`"
                                                : "`Request`") +
                 " at span " + std::to_string(span) + ", which the input lacks");
        }
    }
}

void fail(const std::string& what) {
    std::fprintf(stderr, "brevane fuzz invariant broken: %s\n", what.c_str());
    std::abort();
}

}  // namespace brevane_fuzz
