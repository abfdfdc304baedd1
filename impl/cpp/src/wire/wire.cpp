#include "wire/wire.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "tokens/always_inline.h"
#include "tokens/chars.h"
#include "tokens/result.h"
#include "tokens/token_pool.h"
#include "tokens/vec.h"

namespace brevane {

namespace {

// Whether `text` is what the compiler's `Ident::new` takes, or
// `Ident::new_raw` after `r#`, or `$crate`: the compiler hands that over as
// an identifier in tokens from a declarative macro's expansion.
bool is_identifier_text(TextView text) {
    if (text == "$crate") {
        return true;
    }
    TextView name = text;
    if (text.size() >= 2 && text[0] == 'r' && text[1] == '#') {
        name = text.substr(2);
        if (!can_be_raw_identifier(name)) {
            return false;
        }
    }
    return !name.empty() && identifier_length(name) == name.size();
}

// The ASCII identifier characters, by byte: 1 starts or continues one, 2
// only continues one.
struct IdentifierBytes {
    unsigned char of[256] = {};
    constexpr IdentifierBytes() {
        for (int c = 0; c < 128; ++c) {
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_') {
                of[c] = 1;
            } else if (c >= '0' && c <= '9') {
                of[c] = 2;
            }
        }
    }
};
constexpr IdentifierBytes identifier_bytes;

// Nearly every identifier is short and ASCII: decided here without the
// general check, which is several calls per character.
BREVANE_ALWAYS_INLINE bool is_plain_ascii_identifier(const char* text, std::size_t size) {
    if (identifier_bytes.of[static_cast<unsigned char>(text[0])] != 1) {
        return false;
    }
    for (std::size_t i = 1; i < size; ++i) {
        if (identifier_bytes.of[static_cast<unsigned char>(text[i])] == 0) {
            return false;
        }
    }
    return true;
}

// Eight bytes at a time, the rest one by one.
bool is_ascii(const char* text, std::size_t size) {
    std::uint64_t seen = 0;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text + i, 8);
        seen |= word;
    }
    for (; i < size; ++i) {
        seen |= static_cast<unsigned char>(text[i]);
    }
    return (seen & 0x8080808080808080ull) == 0;
}

struct WireFrame {
    // The entry of the group in the output, when its parent is kept.
    std::size_t group = 0;
    bool has_entry = false;
    // Whether the group's contents are kept.
    bool keep = false;
    std::uint32_t remaining = 0;
};

// Reads the input layout of core.h. Records are copied out one at a time, so
// the buffer need not be aligned. Every count is checked against the records
// left before anything is reserved for it, and each text must start where the
// one before ended, so a well-formed buffer has a single layout. The records
// are the trees in pre-order, as the flat stream holds them: each is written
// where it is kept, and a group's extent once its children are read.
class WireDecoder {
    static constexpr std::uint64_t no_number = ~std::uint64_t{0};

 public:
    WireDecoder(const std::uint8_t* data, std::size_t len) : data_(data), len_(len) {}

    Decoded run() {
        if (TextBuffer error = check_header(); !error.empty()) {
            return malformed(error);
        }
        records_ = data_ + sizeof header_;
        text_ = reinterpret_cast<const char*>(records_ +
                                              std::size_t{header_.record_count} * sizeof(BrevaneRecord));
        owed_ = header_.root_count;
        // Copied once (the caller's buffer need not outlive the tokens); each
        // identifier and literal is then a slice of the copy.
        text_copy_ = make_text(TextView(text_, header_.text_len));
        text_is_ascii_ = is_ascii(text_, header_.text_len);
        // At most one entry per record, which the buffer holds.
        tokens_.reserve(header_.record_count);
        stack_.reserve(16);
        WireFrame& root = stack_.emplace_back();
        root.keep = true;
        root.remaining = header_.root_count;
        depth_ = 1;
        top_ = &root;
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
        if (TextBuffer error = check_end(); !error.empty()) {
            return malformed(error);
        }
        Decoded result;
        if (too_deep_) {
            result.kind = Decoded::Kind::TooDeep;
            result.too_deep_span = too_deep_span_;
        }
        result.tokens = std::move(tokens_);
        return result;
    }

 private:
    // What is wrong with the header, or nothing.
    TextBuffer check_header() {
        if (TextBuffer error = read_header(data_, len_, header_); !error.empty()) {
            return error;
        }
        if (header_.reserved != 0) {
            return concat({"the header's reserved field is ", Decimal(header_.reserved)});
        }
        if (header_.root_count > header_.record_count) {
            return concat({"the stream claims ", Decimal(header_.root_count), " trees in ",
                           Decimal(header_.record_count), " records"});
        }
        return {};
    }

    // What is left after the last tree, or nothing.
    TextBuffer check_end() const {
        if (next_ != header_.record_count) {
            return concat({"record ", Decimal(next_), " is after the last tree"});
        }
        if (text_at_ != header_.text_len) {
            return concat({Decimal(header_.text_len - text_at_), " text bytes after the last text"});
        }
        return {};
    }

    // Trees are kept down to the limit: a group beyond it stays empty.
    void open(Delimiter delimiter, Span span, std::uint32_t count) {
        bool parent_keeps = top_->keep;
        WireFrame& frame = stack_.emplace_back();
        ++depth_;
        frame.remaining = count;
        frame.keep = depth_ <= max_nesting_depth + 1;
        if (parent_keeps) {
            frame.group = tokens_.open_group(delimiter, span);
            frame.has_entry = true;
        }
        top_ = &frame;
    }

    void close() {
        if (top_->has_entry) {
            tokens_.close_group(top_->group);
        }
        stack_.pop_back();
        --depth_;
        top_ = &stack_.back();
    }

    // The next tree of the innermost open group, or null beyond the depth
    // limit.
    BREVANE_ALWAYS_INLINE TokenTree* emplace() {
        if (!top_->keep) {
            return nullptr;
        }
        TokenTree* tree = tokens_.extend(1);
        *tree = TokenTree{};
        return tree;
    }

    // The messages are built out of line, on the way out only.
    bool fail(std::uint32_t index, const char* what, std::uint64_t number = no_number,
              const char* after = "") {
        error_ = concat({"record ", Decimal(index), " ", what});
        if (number != no_number) {
            error_ += Decimal(number);
        }
        error_ += after;
        return false;
    }

    bool fail_count(std::uint32_t index, std::uint32_t claimed, std::uint64_t left) {
        return fail(index, "claims ", claimed,
                    concat({" trees, ", Decimal(left), " records are left"}).c_str());
    }

    bool fail_text(std::uint32_t index, const BrevaneRecord& record) {
        TextBuffer where =
            concat({"..", Decimal(std::uint64_t{record.value} + record.text_len), ", not from ",
                    Decimal(text_at_), " of ", Decimal(header_.text_len), " bytes"});
        return fail(index, "has the text ", record.value, where.c_str());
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
                return fail(index, "has the unknown kind ", record.kind);
        }
    }

    BREVANE_ALWAYS_INLINE bool read_group(std::uint32_t index, const BrevaneRecord& record) {
        if (record.joint != 0 || record.reserved != 0 || record.text_len != 0) {
            return fail(index, "has unused fields set");
        }
        if (record.code > static_cast<std::uint8_t>(Delimiter::None)) {
            return fail(index, "has the unknown delimiter ", record.code);
        }
        const std::uint64_t left = header_.record_count - next_;
        if (owed_ + record.value > left) {
            return fail_count(index, record.value, left);
        }
        owed_ += record.value;
        // The new group sits at depth depth_: the root frame is depth 0.
        if (depth_ > max_nesting_depth && !too_deep_) {
            too_deep_ = true;
            too_deep_span_ = record.span;
        }
        open(static_cast<Delimiter>(record.code), record.span, record.value);
        return true;
    }

    BREVANE_ALWAYS_INLINE bool read_text(std::uint32_t index, const BrevaneRecord& record) {
        if (record.code != 0 || record.joint != 0 || record.reserved != 0) {
            return fail(index, "has unused fields set");
        }
        if (record.text_len == 0) {
            return fail(index, "has an empty text");
        }
        if (record.value != text_at_ || std::uint64_t{record.value} + record.text_len > header_.text_len) {
            return fail_text(index, record);
        }
        text_at_ += record.text_len;
        if (!check_text(index, record)) {
            return false;
        }
        // Built where it is kept: a token moved into place costs more than
        // one written there.
        if (TokenTree* tree = emplace()) {
            tree->kind =
                record.kind == BREVANE_RECORD_IDENT ? TokenTree::Kind::Ident : TokenTree::Kind::Literal;
            tree->span = record.span;
            tree->text = text_copy_.slice(record.value, record.text_len);
        }
        return true;
    }

    BREVANE_ALWAYS_INLINE bool read_punct(std::uint32_t index, const BrevaneRecord& record) {
        if (record.reserved != 0 || record.value != 0 || record.text_len != 0) {
            return fail(index, "has unused fields set");
        }
        if (record.code == 0 || record.code >= 0x80) {
            return fail(index, "is punctuation ", record.code, ", not ASCII");
        }
        if (record.joint > 1) {
            return fail(index, "has the joint flag ", record.joint);
        }
        if (TokenTree* tree = emplace()) {
            tree->kind = TokenTree::Kind::Punct;
            tree->ch = static_cast<char>(record.code);
            tree->spacing = record.joint ? Spacing::Joint : Spacing::Alone;
            tree->span = record.span;
        }
        return true;
    }

    // Each text on its own, as the tokens hold them: a sequence split
    // across two texts is two broken ones. An all-ASCII text area, checked
    // once, leaves only the identifiers' form to check.
    BREVANE_ALWAYS_INLINE bool check_text(std::uint32_t index, const BrevaneRecord& record) {
        const char* text = text_ + record.value;
        const bool fine = record.kind == BREVANE_RECORD_IDENT
                              ? is_plain_ascii_identifier(text, record.text_len)
                              : is_ascii(text, record.text_len);
        return fine || check_text_slowly(index, record);
    }

    bool check_text_slowly(std::uint32_t index, const BrevaneRecord& record) {
        const TextView text(text_ + record.value, record.text_len);
        if (valid_utf8_length(text) != text.size()) {
            return fail(index, "has a text that is not UTF-8");
        }
        if (record.kind == BREVANE_RECORD_IDENT && !is_identifier_text(text)) {
            return fail(index, concat({"is not an identifier: `", text, "`"}).c_str());
        }
        return true;
    }

    static Decoded malformed(TextView what) {
        return malformed_result(concat({"malformed token buffer: ", what}));
    }

    const std::uint8_t* data_;
    std::size_t len_;
    BrevaneInputHeader header_{};
    const std::uint8_t* records_ = nullptr;
    const char* text_ = nullptr;
    Text text_copy_{};
    bool text_is_ascii_ = false;
    TokenStream tokens_;
    std::uint32_t next_ = 0;
    std::uint32_t text_at_ = 0;
    Vec<WireFrame> stack_;
    // stack_.size(), and the innermost open frame, stack_.back(): kept by
    // hand, as -Og calls even a vector's size().
    std::size_t depth_ = 0;
    WireFrame* top_ = nullptr;
    // Trees that the open frames still owe; never more than the records left.
    std::uint64_t owed_ = 0;
    bool too_deep_ = false;
    Span too_deep_span_ = call_site_span;
    TextBuffer error_;
};

// The identifier texts of one output by contents, each looked up once: open
// addressing in a table at most half full, which doubles as it fills (a
// derive's output has a few dozen distinct identifiers, which the first
// table holds). Identifiers are short, so the hash reads them eight bytes at
// a time; an equal address (one cached template text, or the pool's copy of
// an input token) needs no comparison.
class IdentNumbers {
 public:
    static constexpr std::uint32_t none = 0xffffffffu;

    IdentNumbers() { std::memset(static_cast<void*>(inline_), 0, sizeof inline_); }
    IdentNumbers(const IdentNumbers&) = delete;
    IdentNumbers& operator=(const IdentNumbers&) = delete;
    ~IdentNumbers() {
        if (slots_ != inline_) {
            std::free(slots_);
        }
    }

    // The number of `text` if it was seen before, else `none`, and `text`
    // takes `number`.
    BREVANE_ALWAYS_INLINE std::uint32_t find_or_add(const char* data, std::size_t size,
                                                    std::uint32_t number) {
        const std::uint32_t hash = hash_of(data, size);
        for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
            Slot& slot = slots_[at];
            if (slot.data == nullptr) {
                slot = Slot{data, static_cast<std::uint32_t>(size), hash, number};
                if (2 * ++live_ > mask_ + 1) {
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
    // Empty while `data` is null (identifier texts are never empty).
    struct Slot {
        const char* data;
        std::uint32_t size;
        std::uint32_t hash;
        std::uint32_t number;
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

    // The first table is part of the encoder, on the stack: a derive's output
    // needs no allocation for it.
    static constexpr std::size_t inline_capacity = 256;

    // Twice the slots, every text placed again.
    void grow() {
        Slot* old = slots_;
        const std::size_t old_capacity = mask_ + 1;
        auto* grown = static_cast<Slot*>(std::calloc(2 * old_capacity, sizeof(Slot)));
        if (grown == nullptr) {
            throw std::bad_alloc();
        }
        slots_ = grown;
        mask_ = 2 * old_capacity - 1;
        for (std::size_t i = 0; i < old_capacity; ++i) {
            if (old[i].data == nullptr) {
                continue;
            }
            std::size_t at = old[i].hash & mask_;
            while (slots_[at].data != nullptr) {
                at = (at + 1) & mask_;
            }
            slots_[at] = old[i];
        }
        if (old != inline_) {
            std::free(old);
        }
    }

    Slot inline_[inline_capacity];
    Slot* slots_ = inline_;
    std::size_t mask_ = inline_capacity - 1;
    std::size_t live_ = 0;
};

// Out of line: the encoder's hot loop carries only the call.
[[noreturn]] void throw_unencodable(const char* what) {
    throw InternalError(what);
}

[[noreturn]] void throw_too_deep() {
    throw InternalError(
        concat({"output groups nested more than ", Decimal(BREVANE_MAX_OUTPUT_DEPTH), " levels deep"}));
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

// Writes the record layout of core.h in one walk over the entries, which are
// already in pre-order, checking each tree as it is written. The open groups,
// kept in a fixed stack (the depth bound makes it enough), give each tree's
// depth and count their children as the walk meets them; a group's record
// gets its count when the group closes, so no stream is walked twice.
// Records go after room for the header, the text into a buffer of its own
// that is copied behind the records at the end. Identifiers' distinct texts
// are numbered as they are met, each looked up once.
class OutputEncoder {
 public:
    OutputEncoder() = default;

    void run(TokenRange stream, BrevaneOutput* output) {
        // The groups around the next entry, innermost last.
        OpenGroup open[BREVANE_MAX_OUTPUT_DEPTH];
        std::size_t depth = 0;
        std::size_t root_count = 0;
        const TokenTree* const begin = stream.entries();
        const TokenTree* const end = stream.entries_end();
        // A record per entry: the records' room is known before the walk.
        // The write position is a local, not a member, so that the stores
        // into the buffer do not make the compiler reload it.
        const std::size_t records_size =
            sizeof(BrevaneOutputHeader) + static_cast<std::size_t>(end - begin) * sizeof(BrevaneRecord);
        if (records_size > records_.capacity) {
            records_.reserve(records_size);
        }
        std::uint8_t* const records = records_.data;
        std::size_t written = sizeof(BrevaneOutputHeader);
        for (const TokenTree* at = begin; at < end; ++at) {
            while (depth > 0 && open[depth - 1].end == at) {
                close(records, open[--depth]);
            }
            if (depth == 0) {
                ++root_count;
            } else {
                ++open[depth - 1].children;
            }
            const TokenTree& tree = *at;
            BrevaneRecord record{};
            record.span = tree.span;
            switch (tree.kind) {
                case TokenTree::Kind::Group: {
                    if (depth >= BREVANE_MAX_OUTPUT_DEPTH) {
                        throw_too_deep();
                    }
                    record.kind = BREVANE_RECORD_GROUP;
                    record.code = static_cast<std::uint8_t>(tree.delimiter);
                    if (tree.extent != 0) {
                        open[depth++] = OpenGroup{at + tree.width(), written, 0};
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
                        record.value = number;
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
                    throw_unencodable("token tree of unknown kind in the output");
            }
            std::memcpy(records + written, &record, sizeof record);
            written += sizeof record;
        }
        while (depth > 0) {
            close(records, open[--depth]);
        }
        const std::size_t record_count = static_cast<std::size_t>(end - begin);
        const BrevaneOutputHeader header{checked_count(root_count), checked_count(record_count), ident_count_,
                                         checked_count(text_len_)};
        const std::size_t len = written + text_len_;
        if (len > records_.capacity) {
            records_.reserve(len);
        }
        std::memcpy(records_.data, &header, sizeof header);
        if (text_len_ != 0) {
            std::memcpy(records_.data + written, text_.data, text_len_);
        }
        output->data = records_.release();
        output->len = len;
    }

 private:
    // A derive writes a few hundred records and a few kilobytes of text:
    // most fit at once, and allocations this small are the cheap kind.
    static constexpr std::size_t initial_records = 512;
    static constexpr std::size_t initial_text = 2048;

    // A group being written: where its contents end, the offset of its
    // record, and its children so far.
    struct OpenGroup {
        const TokenTree* end;
        std::size_t record;
        std::size_t children;
    };

    static void close(std::uint8_t* records, const OpenGroup& group) {
        const std::uint32_t children = checked_count(group.children);
        std::memcpy(records + group.record + offsetof(BrevaneRecord, value), &children, sizeof children);
    }

    BREVANE_ALWAYS_INLINE static void check_text(std::size_t size) {
        if (size == 0) {
            throw_unencodable("empty identifier or literal in the output");
        }
    }

    BREVANE_ALWAYS_INLINE void put_text(const char* data, std::size_t size, BrevaneRecord& record) {
        if (text_len_ + size > text_.capacity) {
            text_.reserve(text_len_ + size);
        }
        record.value = checked_count(text_len_);
        record.text_len = checked_count(size);
        std::memcpy(text_.data + text_len_, data, size);
        text_len_ += size;
    }

    BREVANE_ALWAYS_INLINE static std::uint32_t checked_count(std::size_t n) {
        if (n > UINT32_MAX) {
            throw_unencodable("output token stream too large for the wire format");
        }
        return static_cast<std::uint32_t>(n);
    }

    IdentNumbers numbers_;
    GrowableBuffer records_{sizeof(BrevaneOutputHeader) + initial_records * sizeof(BrevaneRecord)};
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

Decoded malformed_result(TextView message) {
    Decoded result;
    result.kind = Decoded::Kind::Malformed;
    result.message = TextBuffer(message);
    return result;
}

void throw_unencodable_punct() {
    throw InternalError("punctuation character outside ASCII in the output");
}

void encode_output(TokenRange stream, BrevaneOutput* output) {
    OutputEncoder().run(stream, output);
}

}  // namespace brevane
