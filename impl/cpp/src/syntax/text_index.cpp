#include "syntax/text_index.h"

#include <utility>

namespace brevane {

std::size_t TextIndex::slot_of(std::string_view key) const {
    // The capacity is a power of two: masking replaces the modulo.
    std::size_t mask = slots_.size() - 1;
    std::size_t i = std::hash<std::string_view>()(key) & mask;
    while (slots_[i].value != npos && key_of(slots_[i]) != key) {
        i = (i + 1) & mask;
    }
    return i;
}

std::size_t TextIndex::find(std::string_view key) const {
    if (size_ == 0) {
        return npos;
    }
    return slots_[slot_of(key)].value;
}

bool TextIndex::insert(std::string_view key, std::size_t value) {
    // At most half full, so probe runs stay short and a free slot exists.
    if (2 * (size_ + 1) > slots_.size()) {
        grow();
    }
    Slot& slot = slots_[slot_of(key)];
    if (slot.value != npos) {
        return false;
    }
    slot.value = value;
    slot.key_offset = static_cast<std::uint32_t>(keys_.size());
    slot.key_size = static_cast<std::uint32_t>(key.size());
    keys_.append(key.data(), key.size());
    ++size_;
    return true;
}

void TextIndex::grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_ = std::vector<Slot>(old.empty() ? 16 : 2 * old.size());
    for (const Slot& entry : old) {
        if (entry.value != npos) {
            slots_[slot_of(key_of(entry))] = entry;
        }
    }
}

}  // namespace brevane
