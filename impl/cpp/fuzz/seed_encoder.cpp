// brevane-fuzz-seed SOURCE.rs OUTPUT: turns a seed of the source target into
// one of the wire target. The first byte (the flags) is kept; the declaration
// after it is lexed and written in the wire format.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "lex/lexer.h"
#include "wire/wire.h"
#include "wire_codec.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: brevane-fuzz-seed SOURCE.rs OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    const std::string text = read.str();
    if (!in || text.empty()) {
        std::fprintf(stderr, "cannot read %s, or it is empty\n", argv[1]);
        return 1;
    }
    brevane::SourceMap map;
    auto lexed = brevane::lex(std::string_view(text).substr(1), map);
    if (!lexed.ok()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], lexed.error().message.c_str());
        return 1;
    }
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(text[0])};
    const std::vector<std::uint8_t> encoded = brevane::encode(*lexed);
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
}
