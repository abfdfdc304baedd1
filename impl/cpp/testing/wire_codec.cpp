#include "wire_codec.h"

#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "syntax/result.h"

namespace brevane {

namespace {

enum Tag : std::uint8_t { tag_group = 0, tag_ident = 1, tag_punct = 2, tag_literal = 3 };

struct OutputFrame {
    TokenStream items;
    std::uint32_t remaining = 0;
    Delimiter delimiter = Delimiter::None;
    Span span = call_site_span;
};

class WireEncoder {
 public:
    // Two walks: the first sizes the buffer, the second writes each record
    // through a cursor. A derive's output is a few hundred records, and
    // growing the buffer record by record cost more than walking twice.
    std::vector<std::uint8_t> run(const TokenStream& stream) {
        std::size_t size = 4;
        walk(stream, [&size](const TokenTree& tree) { size += record_size(tree); });
        std::vector<std::uint8_t> out(size);
        at_ = out.data();
        at_ = put_u32(at_, checked_count(stream.size()));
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

    static std::size_t record_size(const TokenTree& tree) {
        switch (tree.kind) {
            case TokenTree::Kind::Group:
                return 2 + 4 + 4;
            case TokenTree::Kind::Ident:
            case TokenTree::Kind::Literal:
                return 1 + 4 + 4 + tree.text.size();
            case TokenTree::Kind::Punct:
                return 1 + 4 + 2;
        }
        throw InternalError("token tree of unknown kind in the output");
    }

    void write_tree(const TokenTree& tree) {
        std::uint8_t* at = at_;
        switch (tree.kind) {
            case TokenTree::Kind::Group:
                at = put_u8(at, tag_group);
                at = put_u8(at, static_cast<std::uint8_t>(tree.delimiter));
                at = put_u32(at, tree.span);
                at = put_u32(at, checked_count(tree.stream().size()));
                break;
            case TokenTree::Kind::Ident:
            case TokenTree::Kind::Literal:
                at = put_u8(at, tree.is_ident() ? tag_ident : tag_literal);
                at = put_u32(at, tree.span);
                at = put_u32(at, checked_count(tree.text.size()));
                std::memcpy(at, tree.text.data(), tree.text.size());
                at += tree.text.size();
                break;
            case TokenTree::Kind::Punct:
                if (static_cast<unsigned char>(tree.ch) >= 0x80 || tree.ch == 0) {
                    throw InternalError("punctuation character outside ASCII in the output");
                }
                at = put_u8(at, tag_punct);
                at = put_u32(at, tree.span);
                at = put_u8(at, static_cast<std::uint8_t>(tree.ch));
                at = put_u8(at, tree.joint() ? 1 : 0);
                break;
        }
        at_ = at;
    }

    static std::uint32_t checked_count(std::size_t n) {
        if (n > std::numeric_limits<std::uint32_t>::max()) {
            throw InternalError("output token stream too large for the wire format");
        }
        return static_cast<std::uint32_t>(n);
    }

    static std::uint8_t* put_u8(std::uint8_t* at, std::uint8_t value) {
        *at = value;
        return at + 1;
    }

    static std::uint8_t* put_u32(std::uint8_t* at, std::uint32_t value) {
        at[0] = static_cast<std::uint8_t>(value);
        at[1] = static_cast<std::uint8_t>(value >> 8);
        at[2] = static_cast<std::uint8_t>(value >> 16);
        at[3] = static_cast<std::uint8_t>(value >> 24);
        return at + 4;
    }

    // Where the next record goes, in the buffer sized by the first walk.
    std::uint8_t* at_ = nullptr;
};

// Reads the record layout back, checking what the bridge checks.
class OutputDecoder {
 public:
    OutputDecoder(const std::uint8_t* data, std::size_t len) : data_(data), len_(len) {}

    Decoded run() {
        BrevaneOutputHeader header{};
        if (len_ < sizeof header) {
            return malformed("truncated header");
        }
        std::memcpy(&header, data_, sizeof header);
        const std::uint64_t expected =
            sizeof header + std::uint64_t{header.record_count} * sizeof(BrevaneRecord) + header.text_len;
        if (expected != len_) {
            return malformed("the header describes " + std::to_string(expected) + " bytes, not " +
                             std::to_string(len_));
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
        Decoded result;
        result.kind = Decoded::Kind::Malformed;
        result.message = "malformed output: " + what;
        return result;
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
        Decoded result;
        result.kind = Decoded::Kind::Malformed;
        result.message = "malformed output: null data";
        return result;
    }
    return OutputDecoder(data, len).run();
}

}  // namespace brevane
