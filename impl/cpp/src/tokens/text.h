// Token text as a cheap handle: identifier and literal text lives in a
// `TokenPool` (tokens/token_pool.h) that outlives the tokens, and a token
// holds only a pointer and a length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tokens/always_inline.h"
#include "tokens/text_view.h"

namespace brevane {

class Text {
 public:
    Text() = default;

    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    char operator[](std::size_t i) const { return data_[i]; }
    TextView view() const { return TextView(data_, size_); }
    operator TextView() const { return view(); }
    // To std::string or std::string_view, written out: `std::string(text)`.
    template <class Chars, class = std::enable_if_t<std::is_constructible_v<Chars, const char*, std::size_t>>>
    explicit operator Chars() const {
        return Chars(data_, size_);
    }
    TextView substr(std::size_t pos, std::size_t n = TextView::npos) const { return view().substr(pos, n); }
    // Bytes `pos` to `pos + n` (both within this text), stored where this
    // text is: a buffer copied once can be sliced into many tokens' texts.
    BREVANE_ALWAYS_INLINE Text slice(std::size_t pos, std::size_t n) const {
        return Text(data_ + pos, static_cast<std::uint32_t>(n));
    }

    // Compared against keywords and punctuation all through the parse: the
    // lengths mostly differ, and then no call is made.
    friend BREVANE_ALWAYS_INLINE bool operator==(Text a, TextView b) {
        return a.size_ == b.size() && (a.size_ == 0 || std::memcmp(a.data_, b.data(), a.size_) == 0);
    }
    friend bool operator==(Text a, Text b) { return a == b.view(); }
    friend bool operator==(TextView a, Text b) { return b == a; }
    friend bool operator!=(Text a, Text b) { return !(a == b.view()); }
    friend bool operator!=(Text a, TextView b) { return !(a == b); }
    friend bool operator!=(TextView a, Text b) { return !(b == a); }
    friend bool operator<(Text a, Text b) { return a.view() < b.view(); }

 private:
    friend class TokenPool;
    Text(const char* data, std::uint32_t size) : data_(data), size_(size) {}

    // No default member initializers: a trivial type, as tokens need
    // (tokens/token.h). `Text{}` is the empty text, with a null `data()`.
    const char* data_;
    std::uint32_t size_;
};

}  // namespace brevane
