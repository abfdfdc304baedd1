/*
 * Searches and orders byte views without allocating or changing them. The searches scan forward
 * from `from` and report a miss as `npos`; only the substring error path throws.
 */
#include "tokens/text_view.h"

#include "tokens/result.h"

namespace brevane {

void throw_substr_out_of_range() {
    throw InternalError("TextView::substr: position beyond the end");
}

std::size_t TextView::find(char c, std::size_t from) const {
    for (std::size_t i = from; i < size_; ++i) {
        if (data_[i] == c) {
            return i;
        }
    }
    return npos;
}

// An empty `text` matches at once, so the result is `from` when that is within the view.
std::size_t TextView::find(TextView text, std::size_t from) const {
    if (text.size_ > size_) {
        return npos;
    }
    for (std::size_t i = from; i + text.size_ <= size_; ++i) {
        if (std::memcmp(data_ + i, text.data_, text.size_) == 0) {
            return i;
        }
    }
    return npos;
}

std::size_t TextView::find_first_not_of(char c, std::size_t from) const {
    for (std::size_t i = from; i < size_; ++i) {
        if (data_[i] != c) {
            return i;
        }
    }
    return npos;
}

// Orders by unsigned byte value, and a prefix sorts before the longer text: "ab" and "abc" tie on
// 2 common bytes, then 2 < 3 decides. The guard for `common == 0` keeps the null pointer of an
// empty view out of memcmp.
bool operator<(TextView a, TextView b) {
    std::size_t common = a.size_ < b.size_ ? a.size_ : b.size_;
    int order = common == 0 ? 0 : std::memcmp(a.data_, b.data_, common);
    return order != 0 ? order < 0 : a.size_ < b.size_;
}

}  // namespace brevane
