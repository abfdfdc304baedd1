// A growable run of bytes that the core builds texts in: messages, literal
// values and texts, printed tokens. It stands in for std::string, whose
// header is among the heaviest of the standard library and would be read by
// every chunk of the build for these few uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "tokens/text_view.h"

namespace brevane {

class TextBuffer {
 public:
    TextBuffer() = default;
    explicit TextBuffer(TextView text) { append(text); }
    TextBuffer(const TextBuffer& other) { append(other.view()); }
    TextBuffer(TextBuffer&& other) noexcept;
    TextBuffer& operator=(const TextBuffer& other);
    TextBuffer& operator=(TextBuffer&& other) noexcept;
    ~TextBuffer();

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const char* data() const { return size_ == 0 ? "" : data_; }
    // NUL-terminated, for a C caller.
    const char* c_str() const { return data(); }
    char operator[](std::size_t i) const { return data_[i]; }
    TextView view() const { return TextView(data(), size_); }
    operator TextView() const { return view(); }

    void append(TextView text);
    void push_back(char c);
    TextBuffer& operator+=(TextView text) {
        append(text);
        return *this;
    }
    TextBuffer& operator+=(char c) {
        push_back(c);
        return *this;
    }
    void reserve(std::size_t size);
    void clear() { size_ = 0; }

    friend bool operator==(const TextBuffer& a, const TextBuffer& b) { return a.view() == b.view(); }
    friend bool operator==(const TextBuffer& a, TextView b) { return a.view() == b; }
    friend bool operator==(TextView a, const TextBuffer& b) { return a == b.view(); }
    friend bool operator!=(const TextBuffer& a, const TextBuffer& b) { return a.view() != b.view(); }
    friend bool operator!=(const TextBuffer& a, TextView b) { return a.view() != b; }
    friend bool operator!=(TextView a, const TextBuffer& b) { return a != b.view(); }

 private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    // Bytes held, the NUL after the text not counted.
    std::size_t capacity_ = 0;
};

// The pieces one after another: a message is built in one buffer, not a
// string per `+` with a cleanup for each at the call site.
TextBuffer concat(std::initializer_list<TextView> pieces);

// The decimal digits of `value`, as a piece for `concat`.
class Decimal {
 public:
    explicit Decimal(std::uint64_t value);
    operator TextView() const { return TextView(digits_ + start_, sizeof digits_ - start_); }

 private:
    char digits_[20];
    std::size_t start_;
};

}  // namespace brevane
