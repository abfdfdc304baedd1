// Text keys to positions, for the lookups that must stay linear in the size
// of a declaration (thousands of fields, types or format placeholders). Open
// addressing in one vector: the standard hash containers would be parsed
// again by every chunk of the core for these few uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brevane {

class TextIndex {
 public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // The value stored for `key`, or `npos`.
    std::size_t find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != npos; }
    // Stores `value` (never `npos`) for `key` unless the key has one already;
    // whether it was stored.
    bool insert(std::string_view key, std::size_t value);
    std::size_t size() const { return size_; }

 private:
    // Keys live in one buffer, so a slot is small and growing moves no
    // strings: tables for 100,000 names stay a few megabytes.
    //
    // Most tables hold a handful of names (the fields of one variant): up to
    // `linear_limit` keys the slots are kept in insertion order and scanned,
    // which hashes nothing and allocates only what the keys need.
    struct Slot {
        std::size_t value = npos;
        std::uint32_t key_offset = 0;
        std::uint32_t key_size = 0;
    };
    std::string_view key_of(const Slot& slot) const {
        return std::string_view(keys_.data() + slot.key_offset, slot.key_size);
    }
    static constexpr std::size_t linear_limit = 8;
    bool hashed() const { return size_ > linear_limit; }
    // The position of `key` among the first `size_` slots, or `npos`.
    std::size_t linear_find(std::string_view key) const;
    // Fills `slot` with `key`, whose text goes into the key buffer.
    void store(Slot& slot, std::string_view key, std::size_t value);
    // The slot holding `key`, or the free slot where it would go (hashed only).
    std::size_t slot_of(std::string_view key) const;
    void grow();

    std::vector<Slot> slots_;
    std::string keys_;
    std::size_t size_ = 0;
};

}  // namespace brevane
