/*
 * Maps text keys to positions by pairing a hash table with a pool that owns the key bytes. The
 * table's 32-bit `none` is translated to `npos` on lookup and refused as a value on insertion.
 */
#include "tokens/text_index.h"

#include "tokens/result.h"

namespace brevane {

std::size_t TextIndex::find(TextView key) const {
    std::uint32_t value = table_.find(key);
    return value == TextTable::none ? npos : value;
}

bool TextIndex::insert(TextView key, std::size_t value) {
    if (value >= TextTable::none) {
        throw InternalError("TextIndex: value out of range");
    }
    // Checked before storing, so a duplicate key adds nothing to the pool and keeps its first
    // value.
    if (table_.find(key) != TextTable::none) {
        return false;
    }
    table_.find_or_add(keys_.store(key).view(), static_cast<std::uint32_t>(value));
    return true;
}

}  // namespace brevane
