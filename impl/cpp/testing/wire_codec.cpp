/*
 * Turns token streams into flat byte buffers and reads such buffers back, in two layouts that
 * share the record type but have different headers. Encoding measures the stream first, then
 * writes the header, records and text into one exactly sized buffer. Decoding walks the records
 * once with a stack of open groups, since nesting is given only by each group's child count.
 * Malformed input comes back as a Decoded built from a message, while a stream too large to encode
 * throws.
 */
#include "wire_codec.h"

#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "tokens/chars.h"
#include "tokens/result.h"
#include "tokens/token_pool.h"

namespace brevane {

namespace {

struct OutputFrame {
    // The group's entry in the stream; none for the root.
    std::size_t group = 0;
    // Trees still to come directly inside this group; at 0 the group is ready to close.
    std::uint32_t remaining = 0;
};

// Counts by iterating because the range steps over whole trees: `f(x)` gives 2 here, while
// entry_count() also counts the nested `x` and gives 3.
std::size_t tree_count(TokenRange range) {
    std::size_t count = 0;
    for (const TokenTree& tree : range) {
        static_cast<void>(tree);
        ++count;
    }
    return count;
}

// Writes the input layout of core.h, as the bridge does: one record per
// entry, in the entries' own order (pre-order).
class WireEncoder {
 public:
    std::vector<std::uint8_t> run(TokenRange stream) {
        std::size_t records = stream.entry_count();
        std::size_t text_len = 0;
        // Walks the raw entries rather than the trees, so text nested in groups is counted too.
        for (const TokenTree* tree = stream.entries(); tree < stream.entries_end(); ++tree) {
            if (tree->is_ident() || tree->is_literal()) {
                text_len += tree->text.size();
            }
        }
        BrevaneInputHeader header{checked_count(tree_count(stream)), checked_count(records),
                                  checked_count(text_len), 0};
        // Sized once and never grown, because record_at_ and text_start_ point into it. For `f(x)`
        // that is the header, 3 records and 2 text bytes.
        std::vector<std::uint8_t> out(sizeof header + records * sizeof(BrevaneRecord) + text_len);
        std::memcpy(out.data(), &header, sizeof header);
        record_at_ = out.data() + sizeof header;
        text_start_ = record_at_ + records * sizeof(BrevaneRecord);
        for (const TokenTree* tree = stream.entries(); tree < stream.entries_end(); ++tree) {
            write_tree(*tree);
        }
        return out;
    }

 private:
    void write_tree(const TokenTree& tree) {
        // Zeroed so that fields a kind does not use are written as 0.
        BrevaneRecord record{};
        record.span = tree.span;
        switch (tree.kind) {
            case TokenTree::Kind::Group:
                record.kind = BREVANE_RECORD_GROUP;
                record.code = static_cast<std::uint8_t>(tree.delimiter);
                // Direct children only; the contents follow as entries of their own, so there is
                // no recursion here.
                record.value = checked_count(tree_count(tree.contents()));
                break;
            case TokenTree::Kind::Ident:
            case TokenTree::Kind::Literal:
                record.kind = tree.is_ident() ? BREVANE_RECORD_IDENT : BREVANE_RECORD_LITERAL;
                // The offset is taken before text_at_ moves past this text. Identifiers are
                // written in full each time, even repeated ones.
                record.value = checked_count(text_at_);
                record.text_len = checked_count(tree.text.size());
                std::memcpy(text_start_ + text_at_, tree.text.data(), tree.text.size());
                text_at_ += tree.text.size();
                break;
            case TokenTree::Kind::Punct:
                put_punct(tree, record);
                break;
        }
        std::memcpy(record_at_, &record, sizeof record);
        record_at_ += sizeof record;
    }

    static std::uint32_t checked_count(std::size_t n) {
        // Throws rather than truncating: 4294967296 would otherwise be stored as 0.
        if (n > std::numeric_limits<std::uint32_t>::max()) {
            throw InternalError("output token stream too large for the wire format");
        }
        return static_cast<std::uint32_t>(n);
    }

    std::uint8_t* record_at_ = nullptr;
    std::uint8_t* text_start_ = nullptr;
    // Not reset by run(), so an encoder serves one stream.
    std::size_t text_at_ = 0;
};

// Reads the record layout back, checking what the bridge checks.
class OutputDecoder {
 public:
    OutputDecoder(const std::uint8_t* data, std::size_t len) : data_(data), len_(len) {}

    Decoded run() {
        BrevaneOutputHeader header{};
        if (TextBuffer error = read_header(data_, len_, header); !error.empty()) {
            return malformed(error);
        }
        const std::uint8_t* records = data_ + sizeof header;
        const char* text =
            reinterpret_cast<const char*>(records + std::size_t{header.record_count} * sizeof(BrevaneRecord));
        // As the bridge reads it: one check of the whole text area, then
        // each text on character boundaries.
        const std::string_view area(text, header.text_len);
        if (valid_utf8_length(area) != area.size()) {
            return malformed("the text is not UTF-8");
        }
        // The bottom frame stands for the root and is never popped, so back() is always valid.
        std::vector<OutputFrame> stack(1);
        stack.back().remaining = header.root_count;
        std::vector<Text> idents;
        TokenStream tokens;
        for (std::uint32_t i = 0; i < header.record_count; ++i) {
            // Finished groups close only when the next record arrives, possibly several at once:
            // in `((a)) b`, both close before `b` is counted against the root.
            while (stack.size() > 1 && stack.back().remaining == 0) {
                tokens.close_group(stack.back().group);
                stack.pop_back();
            }
            // Only the root can still be at 0 here, so the record belongs to no tree.
            if (stack.back().remaining == 0) {
                return malformed("record " + std::to_string(i) + " after the last tree");
            }
            // Charged to the parent before a group pushes its own frame and becomes the top.
            --stack.back().remaining;
            BrevaneRecord record{};
            // Copied out because the byte buffer need not be aligned for a record.
            std::memcpy(&record, records + std::size_t{i} * sizeof record, sizeof record);
            TokenTree tree{};
            tree.span = record.span;
            switch (record.kind) {
                case BREVANE_RECORD_GROUP:
                    if (record.code > static_cast<std::uint8_t>(Delimiter::None)) {
                        return malformed("unknown delimiter " + std::to_string(record.code));
                    }
                    // The stack includes the root, so exactly BREVANE_MAX_OUTPUT_DEPTH nested
                    // groups are accepted and one more is refused.
                    if (stack.size() > BREVANE_MAX_OUTPUT_DEPTH) {
                        return malformed("groups nested too deep");
                    }
                    stack.emplace_back();
                    stack.back().remaining = record.value;
                    stack.back().group = tokens.open_group(static_cast<Delimiter>(record.code), record.span);
                    // The group went in through open_group, so push_back must be skipped.
                    continue;
                case BREVANE_RECORD_IDENT:
                case BREVANE_RECORD_LITERAL:
                    // Added in 64 bits: offset 0xFFFFFFFF with length 2 would wrap to 1 in 32 bits
                    // and pass.
                    if (record.text_len == 0 ||
                        std::uint64_t{record.value} + record.text_len > header.text_len) {
                        return malformed("text of record " + std::to_string(i) + " out of bounds");
                    }
                    if (inside_character(area, record.value) ||
                        inside_character(area, record.value + record.text_len)) {
                        return malformed("text of record " + std::to_string(i) + " splits a character");
                    }
                    tree.kind = record.kind == BREVANE_RECORD_IDENT ? TokenTree::Kind::Ident
                                                                    : TokenTree::Kind::Literal;
                    tree.text = make_text(std::string_view(text + record.value, record.text_len));
                    // Full identifiers are numbered in order of appearance; literals and repeats
                    // take no number. After `f` and `x`, a repeat with value 0 means `f`.
                    if (record.kind == BREVANE_RECORD_IDENT) {
                        idents.push_back(tree.text);
                    }
                    break;
                case BREVANE_RECORD_IDENT_AGAIN:
                    if (record.value >= idents.size()) {
                        return malformed("record " + std::to_string(i) + " repeats an unknown identifier");
                    }
                    tree.kind = TokenTree::Kind::Ident;
                    tree.text = idents[record.value];
                    break;
                case BREVANE_RECORD_PUNCT:
                    if (record.code == 0 || record.code >= 0x80 || record.joint > 1) {
                        return malformed("bad punctuation record " + std::to_string(i));
                    }
                    tree.kind = TokenTree::Kind::Punct;
                    tree.ch = static_cast<char>(record.code);
                    tree.spacing = record.joint ? Spacing::Joint : Spacing::Alone;
                    break;
                default:
                    return malformed("unknown record kind " + std::to_string(record.kind));
            }
            tokens.push_back(tree);
        }
        // No further record will trigger the closing of groups that end the stream, such as a
        // trailing `()`.
        while (stack.size() > 1 && stack.back().remaining == 0) {
            tokens.close_group(stack.back().group);
            stack.pop_back();
        }
        // Also reached when the root count promises more trees than the records hold.
        if (stack.size() > 1 || stack.back().remaining != 0) {
            return malformed("the records end inside a group");
        }
        if (idents.size() != header.ident_count) {
            return malformed("the header counts " + std::to_string(header.ident_count) + " identifiers");
        }
        Decoded result;
        result.tokens = std::move(tokens);
        return result;
    }

 private:
    // Whether `at` falls on a continuation byte, inside a character.
    static bool inside_character(std::string_view area, std::size_t at) {
        // In a two-byte character C3 A9, offset 1 is inside and offset 0 is not. The end of the
        // area counts as a boundary.
        return at < area.size() && (static_cast<unsigned char>(area[at]) & 0xC0) == 0x80;
    }

    static Decoded malformed(TextView what) {
        return malformed_result("malformed output: " + std::string(what));
    }

    // Borrowed, so the buffer must stay alive until run() returns.
    const std::uint8_t* data_;
    std::size_t len_;
};

}  // namespace

std::vector<std::uint8_t> encode(TokenRange stream) {
    return WireEncoder().run(stream);
}

Decoded decode_output(const std::uint8_t* data, std::size_t len) {
    if (data == nullptr) {
        return malformed_result("malformed output: null data");
    }
    return OutputDecoder(data, len).run();
}

}  // namespace brevane
