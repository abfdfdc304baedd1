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

}  // namespace brevane
