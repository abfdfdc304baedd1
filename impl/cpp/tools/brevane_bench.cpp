// brevane-bench: how the core's cost grows with the size of a declaration.
//
//   brevane-bench [FIELDS...]      (default: 1000 10000 100000)
//
// For a struct with N named fields (and a display attribute naming the first
// of them), measures the stages the compiler pays for on every expansion:
// decoding the bridge's byte buffer, parsing the declaration, the whole derive
// (model, validation, generation), and encoding the output. Each figure is the
// best of several runs, in milliseconds, with the time per field beside it so
// that linear growth shows as a constant column.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "lib.h"
#include "syntax/item.h"
#include "syntax/lexer.h"
#include "syntax/wire.h"

namespace {

std::string declaration_text(std::size_t fields) {
    std::string text = "#[error(\"first field is {f0}\")] pub struct Big<T> {";
    for (std::size_t i = 0; i < fields; ++i) {
        text += " pub f" + std::to_string(i) + (i % 2 == 0 ? ": Vec<Option<T>>," : ": u32,");
    }
    text += " }";
    return text;
}

double best_ms(int runs, const std::function<void()>& work) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        work();
        std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::size_t> sizes;
    for (int i = 1; i < argc; ++i) {
        sizes.push_back(static_cast<std::size_t>(std::strtoull(argv[i], nullptr, 10)));
    }
    if (sizes.empty()) {
        sizes = {1000, 10000, 100000};
    }
    std::printf("%10s %12s %12s %12s %12s %12s %14s\n", "fields", "decode ms", "parse ms", "derive ms",
                "encode ms", "total ms", "total us/field");
    for (std::size_t fields : sizes) {
        auto lexed = brevane::lex(declaration_text(fields), brevane::call_site_span);
        if (!lexed.ok()) {
            std::fprintf(stderr, "lex failed: %s\n", lexed.error().message.c_str());
            return 1;
        }
        std::vector<std::uint8_t> bytes = brevane::encode(*lexed);
        int runs = fields >= 100000 ? 3 : 10;
        brevane::TokenStream tokens;
        double decode = best_ms(runs, [&] { tokens = brevane::decode(bytes.data(), bytes.size()).tokens; });
        double parse = best_ms(runs, [&] {
            if (!brevane::parse_declaration(tokens).ok()) {
                std::abort();
            }
        });
        brevane::TokenStream output;
        double derive = best_ms(runs, [&] { output = brevane::derive_error(tokens); });
        double encode = best_ms(runs, [&] { bytes = brevane::encode(output); });
        double total = decode + derive + encode;
        std::printf("%10zu %12.2f %12.2f %12.2f %12.2f %12.2f %14.3f\n", fields, decode, parse, derive,
                    encode, total, 1000.0 * total / static_cast<double>(fields));
    }
    return 0;
}
