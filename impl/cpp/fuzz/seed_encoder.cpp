// brevane-fuzz-seed SOURCE.rs OUTPUT: lexes one declaration and writes it in
// the wire format, turning the text seeds of the source target into seeds of
// the wire target.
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
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    brevane::SourceMap map;
    auto lexed = brevane::lex(text.str(), map);
    if (!lexed.ok()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], lexed.error().message.c_str());
        return 1;
    }
    const std::vector<std::uint8_t> bytes = brevane::encode(*lexed);
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
}
