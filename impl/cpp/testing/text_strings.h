// The standard library's strings beside the core's text types, for the tests,
// tools and fuzzers, which build their texts in std::string: printing, `+`
// and conversions (the core's headers read neither <string> nor
// <string_view>).
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "tokens/text.h"
#include "tokens/text_buffer.h"
#include "tokens/text_view.h"

namespace brevane {

inline std::string str(TextView text) {
    return std::string(text.data(), text.size());
}

inline std::string_view std_view(TextView text) {
    return std::string_view(text.data(), text.size());
}

// Text and TextBuffer take these through their conversion to TextView.
inline std::ostream& operator<<(std::ostream& out, TextView text) {
    return out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

inline std::string operator+(std::string a, TextView b) {
    a.append(b.data(), b.size());
    return a;
}

inline std::string operator+(const TextBuffer& a, std::string_view b) {
    std::string out = str(a);
    out += b;
    return out;
}

}  // namespace brevane
