// Text keys to positions, for the lookups that must stay linear in the size
// of a declaration (thousands of fields, types or format placeholders): a
// `TextTable` that keeps its own copy of every key, so that a caller may
// insert a temporary text.
#pragma once

#include <cstddef>

#include "tokens/text_table.h"
#include "tokens/text_view.h"
#include "tokens/token_pool.h"

namespace brevane {

class TextIndex {
 public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // The value stored for `key`, or `npos`.
    std::size_t find(TextView key) const;
    bool contains(TextView key) const { return find(key) != npos; }
    // Stores `value` (below 2^32 - 1) for `key` unless the key has one
    // already; whether it was stored.
    bool insert(TextView key, std::size_t value);
    std::size_t size() const { return table_.size(); }

 private:
    TextTable table_;
    // The keys' text, which a pool never moves.
    TokenPool keys_;
};

}  // namespace brevane
