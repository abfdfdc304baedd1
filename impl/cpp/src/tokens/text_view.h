// A view of bytes held elsewhere: what the core passes text around as. It
// does the little the core needs of std::string_view, whose header every
// chunk of the build would read for it; anything with `data()` and `size()`
// (std::string, std::string_view, TextBuffer) and a C string convert to it.
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

namespace brevane {

// Throws the core's InternalError for `substr` beyond the end, as
// std::string_view throws std::out_of_range.
[[noreturn]] void throw_substr_out_of_range();

class TextView {
 public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    constexpr TextView() = default;
    constexpr TextView(const char* data, std::size_t size) : data_(data), size_(size) {}
    constexpr TextView(const char* text) : data_(text), size_(__builtin_strlen(text)) {}
    template <class Chars, class = std::enable_if_t<std::is_convertible_v<
                               decltype(std::declval<const Chars&>().data()), const char*>>>
    TextView(const Chars& chars) : data_(chars.data()), size_(chars.size()) {}

    // To std::string or std::string_view, written out: `std::string(view)`.
    template <class Chars, class = std::enable_if_t<std::is_constructible_v<Chars, const char*, std::size_t>>>
    explicit operator Chars() const {
        return Chars(data_, size_);
    }

    constexpr const char* data() const { return data_; }
    constexpr std::size_t size() const { return size_; }
    constexpr bool empty() const { return size_ == 0; }
    constexpr char operator[](std::size_t i) const { return data_[i]; }
    constexpr char front() const { return data_[0]; }
    constexpr char back() const { return data_[size_ - 1]; }
    constexpr const char* begin() const { return data_; }
    constexpr const char* end() const { return data_ + size_; }

    TextView substr(std::size_t pos, std::size_t n = npos) const {
        if (pos > size_) {
            throw_substr_out_of_range();
        }
        return TextView(data_ + pos, n < size_ - pos ? n : size_ - pos);
    }
    void remove_prefix(std::size_t n) {
        data_ += n;
        size_ -= n;
    }
    std::size_t find(char c, std::size_t from = 0) const;
    std::size_t find(TextView text, std::size_t from = 0) const;
    std::size_t find_first_not_of(char c, std::size_t from = 0) const;

    friend bool operator==(TextView a, TextView b) {
        return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.data_, b.data_, a.size_) == 0);
    }
    friend bool operator!=(TextView a, TextView b) { return !(a == b); }
    friend bool operator<(TextView a, TextView b);

 private:
    const char* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace brevane
