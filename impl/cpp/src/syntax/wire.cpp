#include "syntax/wire.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "syntax/result.h"

namespace brevane {

namespace {

struct WireFrame {
    TokenStream items;
    std::uint32_t remaining = 0;
    Delimiter delimiter = Delimiter::None;
    Span span = call_site_span;
};

// Reads the input layout of core.h. Records are copied out one at a time, so
// the buffer need not be aligned. Every count is checked against the records
// left before anything is reserved for it, and each text must start where the
// one before ended, so a well-formed buffer has a single layout.
class WireDecoder {
 public:
    WireDecoder(const std::uint8_t* data, std::size_t len) : data_(data), len_(len) {}

    Decoded run() {
        if (len_ < sizeof header_) {
            return malformed("truncated header");
        }
        std::memcpy(&header_, data_, sizeof header_);
        const std::uint64_t expected =
            sizeof header_ + std::uint64_t{header_.record_count} * sizeof(BrevaneRecord) + header_.text_len;
        if (expected != len_) {
            return malformed("the header describes " + std::to_string(expected) + " bytes, not " +
                             std::to_string(len_));
        }
        if (header_.reserved != 0) {
            return malformed("the header's reserved field is " + std::to_string(header_.reserved));
        }
        if (header_.root_count > header_.record_count) {
            return malformed("the stream claims " + std::to_string(header_.root_count) + " trees in " +
                             std::to_string(header_.record_count) + " records");
        }
        records_ = data_ + sizeof header_;
        text_ = reinterpret_cast<const char*>(records_ +
                                              std::size_t{header_.record_count} * sizeof(BrevaneRecord));
        owed_ = header_.root_count;
        open(Delimiter::None, call_site_span, header_.root_count);
        while (stack_.size() > 1 || stack_.back().remaining > 0) {
            if (stack_.back().remaining == 0) {
                close();
                continue;
            }
            --stack_.back().remaining;
            --owed_;
            if (!read_record()) {
                return malformed(error_);
            }
        }
        if (next_ != header_.record_count) {
            return malformed("record " + std::to_string(next_) + " is after the last tree");
        }
        if (text_at_ != header_.text_len) {
            return malformed(std::to_string(header_.text_len - text_at_) + " text bytes after the last text");
        }
        Decoded result;
        if (too_deep_) {
            result.kind = Decoded::Kind::TooDeep;
            result.too_deep_span = too_deep_span_;
        }
        result.tokens = std::move(stack_.back().items);
        return result;
    }

 private:
    void open(Delimiter delimiter, Span span, std::uint32_t count) {
        WireFrame frame;
        frame.remaining = count;
        frame.delimiter = delimiter;
        frame.span = span;
        if (stack_.size() <= max_nesting_depth) {
            frame.items.reserve(count);
        }
        stack_.push_back(std::move(frame));
    }

    void close() {
        WireFrame frame = std::move(stack_.back());
        stack_.pop_back();
        if (kept()) {
            stack_.back().items.push_back(
                TokenTree::make_group(frame.delimiter, std::move(frame.items), frame.span));
        }
    }

    // Trees are kept down to the limit: a group beyond it stays empty.
    bool kept() const { return stack_.size() <= max_nesting_depth + 1; }

    // A new tree in the innermost open group, or null beyond the depth limit.
    TokenTree* emplace() { return kept() ? &stack_.back().items.emplace_back() : nullptr; }

    bool fail(std::uint32_t index, const std::string& what) {
        error_ = "record " + std::to_string(index) + " " + what;
        return false;
    }

    // Only called while some open count owes a tree; every count has been
    // checked against the records left, so record `next_` exists.
    bool read_record() {
        const std::uint32_t index = next_++;
        BrevaneRecord record{};
        std::memcpy(&record, records_ + std::size_t{index} * sizeof record, sizeof record);
        switch (record.kind) {
            case BREVANE_RECORD_GROUP:
                return read_group(index, record);
            case BREVANE_RECORD_IDENT:
            case BREVANE_RECORD_LITERAL:
                return read_text(index, record);
            case BREVANE_RECORD_PUNCT:
                return read_punct(index, record);
            default:
                return fail(index, "has the unknown kind " + std::to_string(record.kind));
        }
    }

    bool read_group(std::uint32_t index, const BrevaneRecord& record) {
        if (record.b != 0 || record.reserved != 0 || record.y != 0) {
            return fail(index, "has unused fields set");
        }
        if (record.a > static_cast<std::uint8_t>(Delimiter::None)) {
            return fail(index, "has the unknown delimiter " + std::to_string(record.a));
        }
        const std::uint64_t left = header_.record_count - next_;
        if (owed_ + record.x > left) {
            return fail(index, "claims " + std::to_string(record.x) + " trees, " + std::to_string(left) +
                                   " records are left");
        }
        owed_ += record.x;
        // The new group sits at depth stack_.size(): the root frame is depth 0.
        if (stack_.size() > max_nesting_depth && !too_deep_) {
            too_deep_ = true;
            too_deep_span_ = record.span;
        }
        open(static_cast<Delimiter>(record.a), record.span, record.x);
        return true;
    }

    bool read_text(std::uint32_t index, const BrevaneRecord& record) {
        if (record.a != 0 || record.b != 0 || record.reserved != 0) {
            return fail(index, "has unused fields set");
        }
        if (record.y == 0) {
            return fail(index, "has an empty text");
        }
        if (record.x != text_at_ || std::uint64_t{record.x} + record.y > header_.text_len) {
            return fail(index, "has the text " + std::to_string(record.x) + ".." +
                                   std::to_string(std::uint64_t{record.x} + record.y) + ", not from " +
                                   std::to_string(text_at_) + " of " + std::to_string(header_.text_len) +
                                   " bytes");
        }
        text_at_ += record.y;
        // Built where it is kept: a token moved into place costs more than
        // one written there.
        if (TokenTree* tree = emplace()) {
            tree->kind =
                record.kind == BREVANE_RECORD_IDENT ? TokenTree::Kind::Ident : TokenTree::Kind::Literal;
            tree->span = record.span;
            // Copied: the caller's buffer need not outlive the tokens.
            tree->text = make_text(std::string_view(text_ + record.x, record.y));
        }
        return true;
    }

    bool read_punct(std::uint32_t index, const BrevaneRecord& record) {
        if (record.reserved != 0 || record.x != 0 || record.y != 0) {
            return fail(index, "has unused fields set");
        }
        if (record.a == 0 || record.a >= 0x80) {
            return fail(index, "is punctuation " + std::to_string(record.a) + ", not ASCII");
        }
        if (record.b > 1) {
            return fail(index, "has the joint flag " + std::to_string(record.b));
        }
        if (TokenTree* tree = emplace()) {
            tree->kind = TokenTree::Kind::Punct;
            tree->ch = static_cast<char>(record.a);
            tree->spacing = record.b ? Spacing::Joint : Spacing::Alone;
            tree->span = record.span;
        }
        return true;
    }

    static Decoded malformed(const std::string& what) {
        Decoded result;
        result.kind = Decoded::Kind::Malformed;
        result.message = "malformed token buffer: " + what;
        return result;
    }

    const std::uint8_t* data_;
    std::size_t len_;
    BrevaneInputHeader header_{};
    const std::uint8_t* records_ = nullptr;
    const char* text_ = nullptr;
    std::uint32_t next_ = 0;
    std::uint32_t text_at_ = 0;
    std::vector<WireFrame> stack_;
    // Trees that the open frames still owe; never more than the records left.
    std::uint64_t owed_ = 0;
    bool too_deep_ = false;
    Span too_deep_span_ = call_site_span;
    std::string error_;
};

// Identifier texts by contents, each looked up once. Identifiers are short,
// so the hash is an inline loop over the bytes; an equal address (one cached
// template text, or the pool's copy of an input token) needs no comparison.
class IdentNumbers {
 public:
    static constexpr std::uint32_t none = 0xffffffffu;

    // A table for at most `n` distinct texts, at most half full.
    explicit IdentNumbers(std::size_t n) {
        std::size_t capacity = 16;
        while (capacity < 2 * n) {
            capacity *= 2;
        }
        slots_.resize(capacity);
        mask_ = capacity - 1;
    }

    // The number of `text` if it was seen, else `none`, and `text` takes
    // `number`.
    std::uint32_t find_or_add(Text text, std::uint32_t number) {
        std::uint64_t hash = 0xcbf29ce484222325ull ^ text.size();
        for (std::size_t i = 0; i < text.size(); ++i) {
            hash = (hash ^ static_cast<unsigned char>(text[i])) * 0x100000001b3ull;
        }
        const auto key = static_cast<std::uint32_t>(hash >> 32);
        std::size_t at = static_cast<std::size_t>(hash) & mask_;
        for (;;) {
            Slot& slot = slots_[at];
            if (slot.data == nullptr) {
                slot = Slot{text.data(), static_cast<std::uint32_t>(text.size()), key, number};
                return none;
            }
            if (slot.key == key && slot.size == text.size() &&
                (slot.data == text.data() || std::memcmp(slot.data, text.data(), text.size()) == 0)) {
                return slot.number;
            }
            at = (at + 1) & mask_;
        }
    }

 private:
    struct Slot {
        const char* data = nullptr;
        std::uint32_t size = 0;
        std::uint32_t key = 0;
        std::uint32_t number = 0;
    };
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};

// The output buffer until it is handed over: freed if the second walk throws.
// (A guard of our own: <memory> is a heavy header for every chunk it joins.)
struct MallocBuffer {
    explicit MallocBuffer(std::uint8_t* bytes) : data(bytes) {}
    MallocBuffer(const MallocBuffer&) = delete;
    MallocBuffer& operator=(const MallocBuffer&) = delete;
    ~MallocBuffer() { std::free(data); }
    std::uint8_t* data;
};

// Writes the record layout of core.h. The first walk checks every tree and
// sizes the buffer (the text area at most the sum of every text); the second
// writes it, numbering the identifiers' distinct texts as it meets them, so
// each is looked up once.
class OutputEncoder {
 public:
    void run(const TokenStream& stream, BrevaneOutput* output) {
        walk(stream, [this](const TokenTree& tree, std::size_t depth) { measure(tree, depth); });
        const std::size_t most = sizeof(BrevaneOutputHeader) + records_ * sizeof(BrevaneRecord) + text_len_;
        MallocBuffer buffer{static_cast<std::uint8_t*>(std::malloc(most))};
        if (buffer.data == nullptr) {
            throw std::bad_alloc();
        }
        IdentNumbers numbers(ident_uses_);
        numbers_ = &numbers;
        record_ = reinterpret_cast<BrevaneRecord*>(buffer.data + sizeof(BrevaneOutputHeader));
        text_start_ = reinterpret_cast<char*>(record_ + records_);
        text_at_ = text_start_;
        walk(stream, [this](const TokenTree& tree, std::size_t) { write(tree); });
        const std::size_t text_len = static_cast<std::size_t>(text_at_ - text_start_);
        BrevaneOutputHeader header{checked_count(stream.size()), checked_count(records_), next_ident_,
                                   checked_count(text_len)};
        std::memcpy(buffer.data, &header, sizeof header);
        output->data = buffer.data;
        buffer.data = nullptr;
        output->len = most - text_len_ + text_len;
    }

 private:
    // Visits every tree in pre-order with an explicit stack, with its depth
    // (1 for a root).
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
            visit(tree, stack.size());
            if (tree.kind == TokenTree::Kind::Group && !tree.stream().empty()) {
                const TokenStream& children = tree.stream();
                stack.emplace_back(children.data(), children.data() + children.size());
            }
        }
    }

    void measure(const TokenTree& tree, std::size_t depth) {
        ++records_;
        switch (tree.kind) {
            case TokenTree::Kind::Group:
                if (depth > BREVANE_MAX_OUTPUT_DEPTH) {
                    throw InternalError("output groups nested more than " +
                                        std::to_string(BREVANE_MAX_OUTPUT_DEPTH) + " levels deep");
                }
                checked_count(tree.stream().size());
                return;
            case TokenTree::Kind::Ident:
                ++ident_uses_;
                add_text(tree);
                return;
            case TokenTree::Kind::Literal:
                add_text(tree);
                return;
            case TokenTree::Kind::Punct:
                if (static_cast<unsigned char>(tree.ch) >= 0x80 || tree.ch == 0) {
                    throw InternalError("punctuation character outside ASCII in the output");
                }
                return;
        }
        throw InternalError("token tree of unknown kind in the output");
    }

    void add_text(const TokenTree& tree) {
        if (tree.text.size() == 0) {
            throw InternalError("empty identifier or literal in the output");
        }
        text_len_ += tree.text.size();
        checked_count(text_len_);
    }

    void write(const TokenTree& tree) {
        BrevaneRecord record{};
        record.span = tree.span;
        switch (tree.kind) {
            case TokenTree::Kind::Group:
                record.kind = BREVANE_RECORD_GROUP;
                record.a = static_cast<std::uint8_t>(tree.delimiter);
                record.x = static_cast<std::uint32_t>(tree.stream().size());
                break;
            case TokenTree::Kind::Ident: {
                const std::uint32_t number = numbers_->find_or_add(tree.text, next_ident_);
                if (number == IdentNumbers::none) {
                    ++next_ident_;
                    record.kind = BREVANE_RECORD_IDENT;
                    put_text(tree, record);
                } else {
                    record.kind = BREVANE_RECORD_IDENT_AGAIN;
                    record.x = number;
                }
                break;
            }
            case TokenTree::Kind::Literal:
                record.kind = BREVANE_RECORD_LITERAL;
                put_text(tree, record);
                break;
            case TokenTree::Kind::Punct:
                record.kind = BREVANE_RECORD_PUNCT;
                record.a = static_cast<std::uint8_t>(tree.ch);
                record.b = tree.joint() ? 1 : 0;
                break;
        }
        *record_++ = record;
    }

    void put_text(const TokenTree& tree, BrevaneRecord& record) {
        record.x = static_cast<std::uint32_t>(text_at_ - text_start_);
        record.y = static_cast<std::uint32_t>(tree.text.size());
        std::memcpy(text_at_, tree.text.data(), tree.text.size());
        text_at_ += tree.text.size();
    }

    static std::uint32_t checked_count(std::size_t n) {
        if (n > std::numeric_limits<std::uint32_t>::max()) {
            throw InternalError("output token stream too large for the wire format");
        }
        return static_cast<std::uint32_t>(n);
    }

    std::size_t records_ = 0;
    std::size_t text_len_ = 0;
    std::size_t ident_uses_ = 0;
    IdentNumbers* numbers_ = nullptr;
    std::uint32_t next_ident_ = 0;
    BrevaneRecord* record_ = nullptr;
    char* text_start_ = nullptr;
    char* text_at_ = nullptr;
};

}  // namespace

Decoded decode(const std::uint8_t* data, std::size_t len) {
    if (data == nullptr && len != 0) {
        Decoded result;
        result.kind = Decoded::Kind::Malformed;
        result.message = "malformed token buffer: null data";
        return result;
    }
    return WireDecoder(data, len).run();
}

void encode_output(const TokenStream& stream, BrevaneOutput* output) {
    OutputEncoder().run(stream, output);
}

}  // namespace brevane
