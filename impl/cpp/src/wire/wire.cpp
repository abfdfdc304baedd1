#include "wire/wire.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "tokens/always_inline.h"
#include "tokens/result.h"

namespace brevane {

namespace {

struct WireFrame {
    // Sized to the group's count when kept, and filled in place: the count
    // is checked before the group opens, so every slot gets its tree.
    TokenStream items;
    TokenTree* fill = nullptr;
    bool keep = false;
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
        if (std::string error = read_header(data_, len_, header_); !error.empty()) {
            return malformed(error);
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
        // Copied once (the caller's buffer need not outlive the tokens); each
        // identifier and literal is then a slice of the copy.
        text_copy_ = make_text(std::string_view(text_, header_.text_len));
        stack_.reserve(16);
        open(Delimiter::None, call_site_span, header_.root_count);
        while (depth_ > 1 || top_->remaining > 0) {
            if (top_->remaining == 0) {
                close();
                continue;
            }
            --top_->remaining;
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
        result.tokens = std::move(top_->items);
        return result;
    }

 private:
    // Trees are kept down to the limit: a group beyond it stays empty.
    void open(Delimiter delimiter, Span span, std::uint32_t count) {
        WireFrame& frame = stack_.emplace_back();
        ++depth_;
        frame.remaining = count;
        frame.delimiter = delimiter;
        frame.span = span;
        frame.keep = depth_ <= max_nesting_depth + 1;
        if (frame.keep) {
            frame.items.resize(count);
            frame.fill = frame.items.data();
        }
        top_ = &frame;
    }

    void close() {
        WireFrame& frame = *top_;
        WireFrame& parent = top_[-1];
        if (parent.keep) {
            // The slot is a default tree: only the group's own fields are set.
            TokenTree& group = *parent.fill++;
            group.kind = TokenTree::Kind::Group;
            group.delimiter = frame.delimiter;
            group.span = frame.span;
            if (!frame.items.empty()) {
                group.children = make_stream(std::move(frame.items));
            }
        }
        stack_.pop_back();
        --depth_;
        top_ = &parent;
    }

    // The next tree of the innermost open group, or null beyond the depth
    // limit.
    BREVANE_ALWAYS_INLINE TokenTree* emplace() { return top_->keep ? top_->fill++ : nullptr; }

    bool fail(std::uint32_t index, const std::string& what) {
        error_ = "record " + std::to_string(index) + " " + what;
        return false;
    }

    // Only called while some open count owes a tree; every count has been
    // checked against the records left, so record `next_` exists.
    BREVANE_ALWAYS_INLINE bool read_record() {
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

    BREVANE_ALWAYS_INLINE bool read_group(std::uint32_t index, const BrevaneRecord& record) {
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
        // The new group sits at depth depth_: the root frame is depth 0.
        if (depth_ > max_nesting_depth && !too_deep_) {
            too_deep_ = true;
            too_deep_span_ = record.span;
        }
        open(static_cast<Delimiter>(record.a), record.span, record.x);
        return true;
    }

    BREVANE_ALWAYS_INLINE bool read_text(std::uint32_t index, const BrevaneRecord& record) {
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
            tree->text = text_copy_.slice(record.x, record.y);
        }
        return true;
    }

    BREVANE_ALWAYS_INLINE bool read_punct(std::uint32_t index, const BrevaneRecord& record) {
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
        return malformed_result("malformed token buffer: " + what);
    }

    const std::uint8_t* data_;
    std::size_t len_;
    BrevaneInputHeader header_{};
    const std::uint8_t* records_ = nullptr;
    const char* text_ = nullptr;
    Text text_copy_{};
    std::uint32_t next_ = 0;
    std::uint32_t text_at_ = 0;
    std::vector<WireFrame> stack_;
    // stack_.size(), and the innermost open frame, stack_.back(): kept by
    // hand, as -Og calls even a vector's size().
    std::size_t depth_ = 0;
    WireFrame* top_ = nullptr;
    // Trees that the open frames still owe; never more than the records left.
    std::uint64_t owed_ = 0;
    bool too_deep_ = false;
    Span too_deep_span_ = call_site_span;
    std::string error_;
};

// Identifier texts by contents, each looked up once. The table belongs to the
// thread and outlives the call: a slot stamped with an older call's generation
// is empty, so no call clears or allocates it. Identifiers are short, so the
// hash reads them eight bytes at a time; an equal address (one cached
// template text, or the pool's copy of an input token) needs no comparison.
class IdentNumbers {
 public:
    static constexpr std::uint32_t none = 0xffffffffu;

    // Starts a call: every text seen before is forgotten.
    void begin() {
        if (++generation_ == 0) {
            // Once in four billion calls the stamps wrap: slots of the old
            // generation zero must not read as live.
            for (Slot& slot : slots_) {
                slot.generation = 0;
            }
            generation_ = 1;
        }
        live_ = 0;
        if (slots_.empty()) {
            slots_.resize(initial_capacity);
        }
    }

    // The number of `text` if it was seen in this call, else `none`, and
    // `text` takes `number`.
    BREVANE_ALWAYS_INLINE std::uint32_t find_or_add(const char* data, std::size_t size,
                                                    std::uint32_t number) {
        const std::uint32_t hash = hash_of(data, size);
        const std::size_t mask = slots_.size() - 1;
        Slot* slots = slots_.data();
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            Slot& slot = slots[at];
            if (slot.generation != generation_) {
                slot = Slot{data, static_cast<std::uint32_t>(size), hash, number, generation_};
                if (2 * ++live_ > slots_.size()) {
                    grow();
                }
                return none;
            }
            if (slot.hash == hash && slot.size == size &&
                (slot.data == data || std::memcmp(slot.data, data, size) == 0)) {
                return slot.number;
            }
        }
    }

 private:
    static constexpr std::size_t initial_capacity = 1024;

    struct Slot {
        const char* data = nullptr;
        std::uint32_t size = 0;
        std::uint32_t hash = 0;
        std::uint32_t number = 0;
        std::uint32_t generation = 0;
    };

    BREVANE_ALWAYS_INLINE static std::uint64_t load8(const char* p) {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        return v;
    }

    BREVANE_ALWAYS_INLINE static std::uint32_t load4(const char* p) {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }

    // Every byte counts, read as whole words: the last word overlaps the one
    // before it rather than being read byte by byte.
    BREVANE_ALWAYS_INLINE static std::uint32_t hash_of(const char* p, std::size_t n) {
        std::uint64_t h = 0x9e3779b97f4a7c15ull * (n + 1);
        if (n >= 8) {
            for (std::size_t i = 0; i + 8 < n; i += 8) {
                h = (h ^ load8(p + i)) * 0xff51afd7ed558ccdull;
            }
            h ^= load8(p + n - 8);
        } else if (n >= 4) {
            h ^= (std::uint64_t{load4(p)} << 32) | load4(p + n - 4);
        } else if (n > 0) {
            h ^= static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[n / 2]) << 8) |
                 (static_cast<unsigned char>(p[n - 1]) << 16);
        }
        h *= 0xc4ceb9fe1a85ec53ull;
        return static_cast<std::uint32_t>(h ^ (h >> 32));
    }

    // Twice the slots, this call's texts placed again; older ones dropped.
    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (slot.generation != generation_) {
                continue;
            }
            std::size_t at = slot.hash & mask;
            while (slots_[at].generation == generation_) {
                at = (at + 1) & mask;
            }
            slots_[at] = slot;
        }
    }

    std::vector<Slot> slots_;
    std::size_t live_ = 0;
    std::uint32_t generation_ = 0;
};

IdentNumbers& thread_ident_numbers() {
    thread_local IdentNumbers numbers;
    return numbers;
}

// A malloc'd byte buffer that grows by doubling, never value-initialised;
// freed unless handed over (a guard of our own: <memory> is a heavy header
// for every chunk it joins).
struct GrowableBuffer {
    explicit GrowableBuffer(std::size_t capacity)
        : data(static_cast<std::uint8_t*>(std::malloc(capacity))), capacity(capacity) {
        if (data == nullptr) {
            throw std::bad_alloc();
        }
    }
    GrowableBuffer(const GrowableBuffer&) = delete;
    GrowableBuffer& operator=(const GrowableBuffer&) = delete;
    ~GrowableBuffer() { std::free(data); }

    // Room for at least `needed` bytes, the first `size` kept.
    void reserve(std::size_t needed) {
        std::size_t grown = capacity;
        while (grown < needed) {
            grown *= 2;
        }
        void* moved = std::realloc(data, grown);
        if (moved == nullptr) {
            throw std::bad_alloc();
        }
        data = static_cast<std::uint8_t*>(moved);
        capacity = grown;
    }

    std::uint8_t* release() {
        std::uint8_t* bytes = data;
        data = nullptr;
        return bytes;
    }

    std::uint8_t* data;
    std::size_t capacity;
};

// Writes the record layout of core.h in one pre-order walk with a fixed
// stack (the depth bound makes it enough), checking each tree as it is
// written. Records go after room for the header, the text into a buffer of
// its own that is copied behind the records at the end. Identifiers' distinct
// texts are numbered as they are met, each looked up once.
class OutputEncoder {
 public:
    explicit OutputEncoder(IdentNumbers& numbers) : numbers_(numbers) { numbers_.begin(); }

    void run(const TokenStream& stream, BrevaneOutput* output) {
        struct Cursor {
            const TokenTree* next;
            const TokenTree* end;
        };
        // Index d holds the trees at depth d + 1: a group there may open
        // children only while d + 1 <= BREVANE_MAX_OUTPUT_DEPTH.
        Cursor stack[BREVANE_MAX_OUTPUT_DEPTH + 1];
        std::size_t top = 0;
        const std::uint32_t root_count = checked_count(stream.size());
        stack[0] = Cursor{stream.data(), stream.data() + stream.size()};
        for (;;) {
            Cursor& cursor = stack[top];
            if (cursor.next == cursor.end) {
                if (top == 0) {
                    break;
                }
                --top;
                continue;
            }
            const TokenTree& tree = *cursor.next++;
            BrevaneRecord record{};
            record.span = tree.span;
            switch (tree.kind) {
                case TokenTree::Kind::Group: {
                    if (top >= BREVANE_MAX_OUTPUT_DEPTH) {
                        throw InternalError("output groups nested more than " +
                                            std::to_string(BREVANE_MAX_OUTPUT_DEPTH) + " levels deep");
                    }
                    record.kind = BREVANE_RECORD_GROUP;
                    record.a = static_cast<std::uint8_t>(tree.delimiter);
                    if (tree.children != nullptr) {
                        const TokenTree* first = tree.children->data();
                        const std::size_t count = tree.children->size();
                        record.x = checked_count(count);
                        if (count != 0) {
                            stack[++top] = Cursor{first, first + count};
                        }
                    }
                    break;
                }
                case TokenTree::Kind::Ident: {
                    // Read once: at -Og each Text accessor is a call.
                    const char* data = tree.text.data();
                    const std::size_t size = tree.text.size();
                    check_text(size);
                    const std::uint32_t number = numbers_.find_or_add(data, size, ident_count_);
                    if (number == IdentNumbers::none) {
                        ++ident_count_;
                        record.kind = BREVANE_RECORD_IDENT;
                        put_text(data, size, record);
                    } else {
                        record.kind = BREVANE_RECORD_IDENT_AGAIN;
                        record.x = number;
                    }
                    break;
                }
                case TokenTree::Kind::Literal:
                    check_text(tree.text.size());
                    record.kind = BREVANE_RECORD_LITERAL;
                    put_text(tree.text.data(), tree.text.size(), record);
                    break;
                case TokenTree::Kind::Punct:
                    put_punct(tree, record);
                    break;
                default:
                    throw InternalError("token tree of unknown kind in the output");
            }
            if (records_end_ + sizeof record > records_.capacity) {
                records_.reserve(records_end_ + sizeof record);
            }
            std::memcpy(records_.data + records_end_, &record, sizeof record);
            records_end_ += sizeof record;
        }
        const std::size_t record_count = (records_end_ - sizeof(BrevaneOutputHeader)) / sizeof(BrevaneRecord);
        const BrevaneOutputHeader header{root_count, checked_count(record_count), ident_count_,
                                         checked_count(text_len_)};
        const std::size_t len = records_end_ + text_len_;
        if (len > records_.capacity) {
            records_.reserve(len);
        }
        std::memcpy(records_.data, &header, sizeof header);
        if (text_len_ != 0) {
            std::memcpy(records_.data + records_end_, text_.data, text_len_);
        }
        output->data = records_.release();
        output->len = len;
    }

 private:
    // A derive writes a few hundred records and a few kilobytes of text:
    // most fit at once, and allocations this small are the cheap kind.
    static constexpr std::size_t initial_records = 512;
    static constexpr std::size_t initial_text = 2048;

    BREVANE_ALWAYS_INLINE static void check_text(std::size_t size) {
        if (size == 0) {
            throw InternalError("empty identifier or literal in the output");
        }
    }

    BREVANE_ALWAYS_INLINE void put_text(const char* data, std::size_t size, BrevaneRecord& record) {
        if (text_len_ + size > text_.capacity) {
            text_.reserve(text_len_ + size);
        }
        record.x = checked_count(text_len_);
        record.y = checked_count(size);
        std::memcpy(text_.data + text_len_, data, size);
        text_len_ += size;
    }

    BREVANE_ALWAYS_INLINE static std::uint32_t checked_count(std::size_t n) {
        if (n > std::numeric_limits<std::uint32_t>::max()) {
            throw InternalError("output token stream too large for the wire format");
        }
        return static_cast<std::uint32_t>(n);
    }

    IdentNumbers& numbers_;
    GrowableBuffer records_{sizeof(BrevaneOutputHeader) + initial_records * sizeof(BrevaneRecord)};
    std::size_t records_end_ = sizeof(BrevaneOutputHeader);
    GrowableBuffer text_{initial_text};
    std::size_t text_len_ = 0;
    std::uint32_t ident_count_ = 0;
};

}  // namespace

Decoded decode(const std::uint8_t* data, std::size_t len) {
    if (data == nullptr && len != 0) {
        return malformed_result("malformed token buffer: null data");
    }
    return WireDecoder(data, len).run();
}

Decoded malformed_result(std::string message) {
    Decoded result;
    result.kind = Decoded::Kind::Malformed;
    result.message = std::move(message);
    return result;
}

void throw_unencodable_punct() {
    throw InternalError("punctuation character outside ASCII in the output");
}

void encode_output(const TokenStream& stream, BrevaneOutput* output) {
    OutputEncoder(thread_ident_numbers()).run(stream, output);
}

}  // namespace brevane
