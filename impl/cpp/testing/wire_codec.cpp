#include "wire_codec.h"

#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "tokens/result.h"

namespace brevane {

namespace {

struct OutputFrame {
    TokenStream items;
    std::uint32_t remaining = 0;
    Delimiter delimiter = Delimiter::None;
    Span span = call_site_span;
};

// Writes the input layout of core.h, as the bridge does. Two walks: the first
// sizes the buffer, the second writes each record and text through cursors.
class WireEncoder {
 public:
    std::vector<std::uint8_t> run(const TokenStream& stream) {
        std::size_t records = 0;
        std::size_t text_len = 0;
        walk(stream, [&](const TokenTree& tree) {
            ++records;
            if (!tree.is_group() && tree.kind != TokenTree::Kind::Punct) {
                text_len += tree.text.size();
            }
        });
        BrevaneInputHeader header{checked_count(stream.size()), checked_count(records),
                                  checked_count(text_len), 0};
        std::vector<std::uint8_t> out(sizeof header + records * sizeof(BrevaneRecord) + text_len);
        std::memcpy(out.data(), &header, sizeof header);
        record_at_ = out.data() + sizeof header;
        text_start_ = record_at_ + records * sizeof(BrevaneRecord);
        walk(stream, [this](const TokenTree& tree) { write_tree(tree); });
        return out;
    }

 private:
    // Visits every tree in pre-order with an explicit stack.
    template <typename Visit>
    static void walk(const TokenStream& stream, Visit visit) {
        std::vector<std::pair<const TokenTree*, const TokenTree*>> stack;
        stack.reserve(16);
        stack.emplace_back(stream.data(), stream.data() + stream.size());
        while (!stack.empty()) {
            auto& [next, end] = stack.back();
            if (next == end) {
                stack.pop_back();
                continue;
            }
            const TokenTree& tree = *next++;
            visit(tree);
            if (tree.kind == TokenTree::Kind::Group && !tree.stream().empty()) {
                // Invalidates `next` and `end`; the loop re-reads the top.
                const TokenStream& children = tree.stream();
                stack.emplace_back(children.data(), children.data() + children.size());
            }
        }
    }

    void write_tree(const TokenTree& tree) {
        BrevaneRecord record{};
        record.span = tree.span;
        switch (tree.kind) {
            case TokenTree::Kind::Group:
                record.kind = BREVANE_RECORD_GROUP;
                record.a = static_cast<std::uint8_t>(tree.delimiter);
                record.x = checked_count(tree.stream().size());
                break;
            case TokenTree::Kind::Ident:
            case TokenTree::Kind::Literal:
                record.kind = tree.is_ident() ? BREVANE_RECORD_IDENT : BREVANE_RECORD_LITERAL;
                record.x = checked_count(text_at_);
                record.y = checked_count(tree.text.size());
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
        if (n > std::numeric_limits<std::uint32_t>::max()) {
            throw InternalError("output token stream too large for the wire format");
        }
        return static_cast<std::uint32_t>(n);
    }

    std::uint8_t* record_at_ = nullptr;
    std::uint8_t* text_start_ = nullptr;
    std::size_t text_at_ = 0;
};

// Reads the record layout back, checking what the bridge checks.
class OutputDecoder {
 public:
    OutputDecoder(const std::uint8_t* data, std::size_t len) : data_(data), len_(len) {}

    Decoded run() {
        BrevaneOutputHeader header{};
        if (std::string error = read_header(data_, len_, header); !error.empty()) {
            return malformed(error);
        }
        const std::uint8_t* records = data_ + sizeof header;
        const char* text =
            reinterpret_cast<const char*>(records + std::size_t{header.record_count} * sizeof(BrevaneRecord));
        std::vector<OutputFrame> stack(1);
        stack.back().remaining = header.root_count;
        std::vector<Text> idents;
        for (std::uint32_t i = 0; i < header.record_count; ++i) {
            while (stack.size() > 1 && stack.back().remaining == 0) {
                close(stack);
            }
            if (stack.back().remaining == 0) {
                return malformed("record " + std::to_string(i) + " after the last tree");
            }
            --stack.back().remaining;
            BrevaneRecord record{};
            std::memcpy(&record, records + std::size_t{i} * sizeof record, sizeof record);
            TokenTree tree{};
            tree.span = record.span;
            switch (record.kind) {
                case BREVANE_RECORD_GROUP:
                    if (record.a > static_cast<std::uint8_t>(Delimiter::None)) {
                        return malformed("unknown delimiter " + std::to_string(record.a));
                    }
                    if (stack.size() > BREVANE_MAX_OUTPUT_DEPTH) {
                        return malformed("groups nested too deep");
                    }
                    stack.emplace_back();
                    stack.back().remaining = record.x;
                    stack.back().delimiter = static_cast<Delimiter>(record.a);
                    stack.back().span = record.span;
                    continue;
                case BREVANE_RECORD_IDENT:
                case BREVANE_RECORD_LITERAL:
                    if (record.y == 0 || std::uint64_t{record.x} + record.y > header.text_len) {
                        return malformed("text of record " + std::to_string(i) + " out of bounds");
                    }
                    tree.kind = record.kind == BREVANE_RECORD_IDENT ? TokenTree::Kind::Ident
                                                                    : TokenTree::Kind::Literal;
                    tree.text = make_text(std::string_view(text + record.x, record.y));
                    if (record.kind == BREVANE_RECORD_IDENT) {
                        idents.push_back(tree.text);
                    }
                    break;
                case BREVANE_RECORD_IDENT_AGAIN:
                    if (record.x >= idents.size()) {
                        return malformed("record " + std::to_string(i) + " repeats an unknown identifier");
                    }
                    tree.kind = TokenTree::Kind::Ident;
                    tree.text = idents[record.x];
                    break;
                case BREVANE_RECORD_PUNCT:
                    if (record.a == 0 || record.a >= 0x80 || record.b > 1) {
                        return malformed("bad punctuation record " + std::to_string(i));
                    }
                    tree.kind = TokenTree::Kind::Punct;
                    tree.ch = static_cast<char>(record.a);
                    tree.spacing = record.b ? Spacing::Joint : Spacing::Alone;
                    break;
                default:
                    return malformed("unknown record kind " + std::to_string(record.kind));
            }
            stack.back().items.push_back(tree);
        }
        while (stack.size() > 1 && stack.back().remaining == 0) {
            close(stack);
        }
        if (stack.size() > 1 || stack.back().remaining != 0) {
            return malformed("the records end inside a group");
        }
        if (idents.size() != header.ident_count) {
            return malformed("the header counts " + std::to_string(header.ident_count) + " identifiers");
        }
        Decoded result;
        result.tokens = std::move(stack.back().items);
        return result;
    }

 private:
    static void close(std::vector<OutputFrame>& stack) {
        OutputFrame frame = std::move(stack.back());
        stack.pop_back();
        stack.back().items.push_back(
            TokenTree::make_group(frame.delimiter, std::move(frame.items), frame.span));
    }

    static Decoded malformed(const std::string& what) {
        return malformed_result("malformed output: " + what);
    }

    const std::uint8_t* data_;
    std::size_t len_;
};

}  // namespace

std::vector<std::uint8_t> encode(const TokenStream& stream) {
    return WireEncoder().run(stream);
}

Decoded decode_output(const std::uint8_t* data, std::size_t len) {
    if (data == nullptr) {
        return malformed_result("malformed output: null data");
    }
    return OutputDecoder(data, len).run();
}

}  // namespace brevane
