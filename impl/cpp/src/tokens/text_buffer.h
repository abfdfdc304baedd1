// A growable run of bytes that the core builds texts in: messages, literal
// values and texts, printed tokens. It stands in for std::string, whose
// header is among the heaviest of the standard library and would be read by
// every chunk of the build for these few uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace brevane {

class TextBuffer {
 public:
    TextBuffer() = default;
    explicit TextBuffer(std::string_view text) { append(text); }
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
    std::string_view view() const { return std::string_view(data(), size_); }
    operator std::string_view() const { return view(); }

    void append(std::string_view text);
    void push_back(char c);
    TextBuffer& operator+=(std::string_view text) {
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
    friend bool operator==(const TextBuffer& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(std::string_view a, const TextBuffer& b) { return a == b.view(); }
    friend bool operator!=(const TextBuffer& a, const TextBuffer& b) { return a.view() != b.view(); }
    friend bool operator!=(const TextBuffer& a, std::string_view b) { return a.view() != b; }
    friend bool operator!=(std::string_view a, const TextBuffer& b) { return a != b.view(); }

 private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    // Bytes held, the NUL after the text not counted.
    std::size_t capacity_ = 0;
};

// The pieces one after another: a message is built in one buffer, not a
// string per `+` with a cleanup for each at the call site.
TextBuffer concat(std::initializer_list<std::string_view> pieces);

// The decimal digits of `value`, as a piece for `concat`.
class Decimal {
 public:
    explicit Decimal(std::uint64_t value);
    operator std::string_view() const { return std::string_view(digits_ + start_, sizeof digits_ - start_); }

 private:
    char digits_[20];
    std::size_t start_;
};

}  // namespace brevane
