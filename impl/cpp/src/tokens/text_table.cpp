#include "tokens/text_table.h"

#include <cstring>

namespace brevane {

namespace {

// Tables mostly hold a handful of keys: the first growth makes room for eight.
constexpr std::size_t initial_capacity = 16;

}  // namespace

std::uint32_t TextTable::hash(TextView text) {
    const char* p = text.data();
    std::size_t n = text.size();
    std::uint64_t h = 0x9e3779b97f4a7c15ull * (n + 1);
    if (n >= 8) {
        // The last word overlaps the one before it rather than being read
        // byte by byte.
        std::uint64_t word = 0;
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            std::memcpy(&word, p + i, 8);
            h = (h ^ word) * 0xff51afd7ed558ccdull;
        }
        std::memcpy(&word, p + n - 8, 8);
        h ^= word;
    } else if (n >= 4) {
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        std::memcpy(&first, p, 4);
        std::memcpy(&last, p + n - 4, 4);
        h ^= (std::uint64_t{first} << 32) | last;
    } else if (n > 0) {
        h ^= static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[n / 2]) << 8) |
             (static_cast<unsigned char>(p[n - 1]) << 16);
    }
    h *= 0xc4ceb9fe1a85ec53ull;
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

std::size_t TextTable::slot_of(TextView key, std::uint32_t hash) const {
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.generation != generation_) {
            return i;
        }
        if (slot.hash == hash && slot.size == key.size() &&
            (key.empty() || slot.data == key.data() || std::memcmp(slot.data, key.data(), key.size()) == 0)) {
            return i;
        }
    }
}

std::uint32_t TextTable::find(TextView key) const {
    if (live_ == 0) {
        return none;
    }
    const Slot& slot = slots_[slot_of(key, hash(key))];
    return slot.generation == generation_ ? slot.value : none;
}

std::uint32_t TextTable::find_or_add(TextView key, std::uint32_t value) {
    // At most half full, so probe runs stay short and a free slot exists.
    if (2 * (live_ + 1) > slots_.size()) {
        resize(slots_.empty() ? initial_capacity : 2 * slots_.size());
    }
    std::uint32_t key_hash = hash(key);
    Slot& slot = slots_[slot_of(key, key_hash)];
    if (slot.generation == generation_) {
        return slot.value;
    }
    slot = Slot{key.data(), static_cast<std::uint32_t>(key.size()), key_hash, value, generation_};
    ++live_;
    return none;
}

void TextTable::clear() {
    live_ = 0;
    if (++generation_ == 0) {
        // Once in four billion clears the stamps wrap: slots of the old
        // generation one must not read as live.
        for (Slot& slot : slots_) {
            slot.generation = 0;
        }
        generation_ = 1;
    }
}

void TextTable::resize(std::size_t capacity) {
    Vec<Slot> old;
    old.resize(capacity);
    old.swap(slots_);
    std::size_t mask = capacity - 1;
    for (const Slot& slot : old) {
        if (slot.generation != generation_) {
            continue;
        }
        std::size_t i = slot.hash & mask;
        while (slots_[i].generation == generation_) {
            i = (i + 1) & mask;
        }
        slots_[i] = slot;
    }
}

}  // namespace brevane
