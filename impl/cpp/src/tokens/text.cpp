/*
 * Joins token text with std::string and C strings. Each `+` first copies the `Text` bytes into a
 * temporary string, while `concat` sums the piece lengths so that its result reserves its room
 * before copying.
 */
#include "tokens/text.h"

namespace brevane {

std::string operator+(const std::string& a, Text b) {
    return a + std::string(b.view());
}

std::string operator+(Text a, const std::string& b) {
    return std::string(a.view()) + b;
}

std::string operator+(const char* a, Text b) {
    return a + std::string(b.view());
}

std::string operator+(Text a, const char* b) {
    return std::string(a.view()) + b;
}

std::string concat(std::initializer_list<std::string_view> pieces) {
    std::size_t size = 0;
    for (std::string_view piece : pieces) {
        size += piece.size();
    }
    std::string out;
    out.reserve(size);
    for (std::string_view piece : pieces) {
        out += piece;
    }
    return out;
}

}  // namespace brevane
