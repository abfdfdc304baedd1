/*
 * Grows a malloc'd byte array for building text, and formats integers as pieces for it. Additions
 * go through `reserve`, which alone allocates, and then rewrite the NUL after the last byte.
 * `concat` sums the lengths first, so its appends never reallocate.
 */
#include "tokens/text_buffer.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace brevane {

// The members start out null and zero, so the swap in the assignment leaves `other` empty.
TextBuffer::TextBuffer(TextBuffer&& other) noexcept {
    *this = std::move(other);
}

TextBuffer& TextBuffer::operator=(const TextBuffer& other) {
    if (this != &other) {
        size_ = 0;
        append(other.view());
    }
    return *this;
}

// A swap: `other` frees what this held when it goes.
TextBuffer& TextBuffer::operator=(TextBuffer&& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    return *this;
}

TextBuffer::~TextBuffer() {
    std::free(data_);
}

void TextBuffer::reserve(std::size_t size) {
    if (size <= capacity_) {
        return;
    }
    // To the larger of twice the capacity and the size asked for, so that
    // repeated appends stay linear.
    std::size_t capacity = 2 * capacity_ > size ? 2 * capacity_ : size;
    if (capacity < 15) {
        capacity = 15;
    }
    // The extra byte holds the NUL that `capacity_` leaves out. If realloc fails, the old block is
    // still owned and unchanged.
    auto* data = static_cast<char*>(std::realloc(data_, capacity + 1));
    if (data == nullptr) {
        throw std::bad_alloc();
    }
    data_ = data;
    capacity_ = capacity;
}

void TextBuffer::append(TextView text) {
    if (text.empty()) {
        return;
    }
    reserve(size_ + text.size());
    std::memcpy(data_ + size_, text.data(), text.size());
    size_ += text.size();
    data_[size_] = '\0';
}

void TextBuffer::push_back(char c) {
    reserve(size_ + 1);
    data_[size_++] = c;
    data_[size_] = '\0';
}

TextBuffer concat(std::initializer_list<TextView> pieces) {
    std::size_t size = 0;
    for (TextView piece : pieces) {
        size += piece.size();
    }
    TextBuffer out;
    out.reserve(size);
    for (TextView piece : pieces) {
        out.append(piece);
    }
    return out;
}

// Fills the array from its end, lowest digit first: 407 writes 7, 0, 4 and leaves `start_` at 17.
// The do loop gives 0 its one digit, and the largest 64-bit value needs all 20 bytes.
Decimal::Decimal(std::uint64_t value) : start_(sizeof digits_) {
    do {
        digits_[--start_] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
}

}  // namespace brevane
