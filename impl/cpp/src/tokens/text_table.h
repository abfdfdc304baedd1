// The core's one hash table: text keys to 32-bit values, for every lookup
// that must not grow with the size of a declaration (fields, types, format
// arguments) and the reserved words. One plain class, compiled once: the
// standard hash containers would be parsed and instantiated again by every
// chunk of the core for these few uses.
//
// Open addressing with linear probing in a power-of-two array kept at most
// half full. Keys are not copied: a key's text must stay where it is while
// the table holds it (`TextIndex` copies keys for callers whose text does
// not). `clear` forgets every key at once without touching the slots, so a
// kept table serves call after call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tokens/text_view.h"
#include "tokens/vec.h"

namespace brevane {

class TextTable {
 public:
    static constexpr std::uint32_t none = 0xffffffffu;

    // The value of `key`, or `none`.
    std::uint32_t find(TextView key) const;
    // The value of `key` if it has one; else `key` takes `value` (not
    // `none`) and the result is `none`.
    std::uint32_t find_or_add(TextView key, std::uint32_t value);
    // Forgets every key; the slots stay allocated for the next use.
    void clear();
    std::size_t size() const { return live_; }

    // The hash of a text: every byte counts, read eight at a time.
    static std::uint32_t hash(TextView text);

 private:
    // A slot is live when its generation is the table's: `clear` moves to
    // the next generation.
    struct Slot {
        const char* data;
        std::uint32_t size;
        std::uint32_t hash;
        std::uint32_t value;
        std::uint32_t generation;
    };

    // The slot holding `key`, or the free slot where it would go.
    std::size_t slot_of(TextView key, std::uint32_t hash) const;
    void resize(std::size_t capacity);

    Vec<Slot> slots_;
    std::size_t live_ = 0;
    std::uint32_t generation_ = 1;
};

}  // namespace brevane
