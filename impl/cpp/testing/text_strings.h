// std::string beside the core's TextBuffer, for the tests, tools and fuzzers,
// which build their texts in std::string: printing, `+` and a conversion
// (and `+` for token text, which the core never joins into a std::string).
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "tokens/text.h"
#include "tokens/text_buffer.h"

namespace brevane {

inline std::string str(const TextBuffer& text) {
    return std::string(text.view());
}

inline std::ostream& operator<<(std::ostream& out, const TextBuffer& text) {
    return out << text.view();
}

inline std::string operator+(std::string a, const TextBuffer& b) {
    a += b.view();
    return a;
}

inline std::string operator+(std::string a, Text b) {
    a += b.view();
    return a;
}

inline std::string operator+(const TextBuffer& a, std::string_view b) {
    std::string out(a.view());
    out += b;
    return out;
}

}  // namespace brevane
