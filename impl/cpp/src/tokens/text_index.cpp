#include "tokens/text_index.h"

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

std::size_t TextIndex::linear_find(std::string_view key) const {
    for (std::size_t i = 0; i < size_; ++i) {
        if (key_of(slots_[i]) == key) {
            return i;
        }
    }
    return npos;
}

std::size_t TextIndex::find(std::string_view key) const {
    if (!hashed()) {
        std::size_t i = linear_find(key);
        return i == npos ? npos : slots_[i].value;
    }
    return slots_[slot_of(key)].value;
}

bool TextIndex::insert(std::string_view key, std::size_t value) {
    if (size_ < linear_limit) {
        if (linear_find(key) != npos) {
            return false;
        }
        if (slots_.empty()) {
            slots_.resize(linear_limit);
        }
        store(slots_[size_], key, value);
        return true;
    }
    if (!hashed() && linear_find(key) != npos) {
        return false;
    }
    // At most half full, so probe runs stay short and a free slot exists.
    if (!hashed() || 2 * (size_ + 1) > slots_.size()) {
        grow();
    }
    Slot& slot = slots_[slot_of(key)];
    if (slot.value != npos) {
        return false;
    }
    store(slot, key, value);
    return true;
}

void TextIndex::store(Slot& slot, std::string_view key, std::size_t value) {
    slot.value = value;
    slot.key_offset = static_cast<std::uint32_t>(keys_.size());
    slot.key_size = static_cast<std::uint32_t>(key.size());
    keys_.append(key.data(), key.size());
    ++size_;
}

void TextIndex::grow() {
    // Leaving the linear form: its slots are the first `size_`, in order.
    std::size_t used = hashed() ? slots_.size() : size_;
    std::vector<Slot> old = std::move(slots_);
    slots_ = std::vector<Slot>(hashed() ? 2 * old.size() : 4 * linear_limit);
    for (std::size_t i = 0; i < used; ++i) {
        if (old[i].value != npos) {
            slots_[slot_of(key_of(old[i]))] = old[i];
        }
    }
}

}  // namespace brevane
