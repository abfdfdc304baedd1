// brevane-bench: how the core's cost grows with the size of a declaration.
//
//   brevane-bench [FIELDS...]      (default: 1000 10000 100000)
//   brevane-bench --scaling [N [SHAPE]]   (default: 3000, every shape)
//
// For a struct with N named fields (and a display attribute naming the first
// of them), measures the stages the compiler pays for on every expansion:
// decoding the bridge's byte buffer, parsing the declaration, the whole derive
// (model, validation, generation), and encoding the output. Each figure is the
// best of several runs, in milliseconds, with the time per field beside it so
// that linear growth shows as a constant column. Each timed run has a token
// pool of its own, made and freed inside the run, as each call of the C entry
// does: with one pool for all runs, the pool would grow across them and every
// run would pay for fresh memory that no call pays for.
//
// `--scaling` generates each shape of declaration that can grow (many fields,
// placeholders, arguments, generic parameters, predicates, variants,
// attributes, a long format string) at N and 10 N elements, times the whole
// core entry on it (decode, derive, encode; best of a few runs) and prints the
// growth for ten times the size, which is about 10 when the cost is linear.
// A shape whose expansion reports a compile error is flagged: it would time
// the error path instead of the derive. SHAPE keeps the shapes whose name
// contains it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brevane/core.h"
#include "lex/lexer.h"
#include "lib.h"
#include "parse/item.h"
#include "text_strings.h"
#include "tokens/token_pool.h"
#include "wire/wire.h"
#include "wire_codec.h"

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

// `work` in a token pool of its own, made and freed within the run.
void in_own_pool(const std::function<void()>& work) {
    brevane::TokenPool pool;
    brevane::TokenPool::Scope scope(pool);
    work();
}

// `prefix + piece(0) + separator + piece(1) ... + suffix`.
std::string repeated(std::size_t n, const std::function<std::string(const std::string&)>& piece,
                     const char* separator) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) {
            text += separator;
        }
        text += piece(std::to_string(i));
    }
    return text;
}

struct Shape {
    const char* name;
    std::function<std::string(std::size_t)> text;
};

const std::vector<Shape>& shapes() {
    static const std::vector<Shape> all = {
        {"named fields displayed",
         [](std::size_t n) {
             return "#[error(\"" +
                    repeated(
                        n, [](auto& i) { return "{f" + i + "}"; }, "") +
                    "\")] struct S<T> { " +
                    repeated(
                        n, [](auto& i) { return "f" + i + ": T"; }, ", ") +
                    " }";
         }},
        {"tuple fields {0}{1}",
         [](std::size_t n) {
             return "#[error(\"" +
                    repeated(
                        n, [](auto& i) { return "{" + i + "}"; }, "") +
                    "\")] struct S<T>(" +
                    repeated(
                        n, [](auto&) { return std::string("T"); }, ", ") +
                    ");";
         }},
        {"explicit named args",
         [](std::size_t n) {
             return "#[error(\"" +
                    repeated(
                        n, [](auto& i) { return "{a" + i + "}"; }, "") +
                    "\", " +
                    repeated(
                        n, [](auto& i) { return "a" + i + " = " + i; }, ", ") +
                    ")] struct S;";
         }},
        {".field args",
         [](std::size_t n) {
             return "#[error(\"" +
                    repeated(
                        n, [](auto&) { return std::string("{}"); }, "") +
                    "\", " +
                    repeated(
                        n, [](auto& i) { return ".f" + i; }, ", ") +
                    ")] struct S<T> { " +
                    repeated(
                        n, [](auto& i) { return "f" + i + ": T"; }, ", ") +
                    " }";
         }},
        {"generic params",
         [](std::size_t n) {
             return "#[error(\"{0:?}\")] struct S<" +
                    repeated(
                        n, [](auto& i) { return "T" + i; }, ", ") +
                    ">((" +
                    repeated(
                        n, [](auto& i) { return "T" + i; }, ", ") +
                    "));";
         }},
        {"where predicates",
         [](std::size_t n) {
             return "#[error(\"{0}\")] struct S<T>(T) where " +
                    repeated(
                        n, [](auto& i) { return "T: Tr" + i; }, ", ") +
                    ";";
         }},
        {"enum variants",
         [](std::size_t n) {
             return "enum E<T> { " +
                    repeated(
                        n, [](auto& i) { return "#[error(\"v" + i + " {0}\")] V" + i + "(T)"; }, ", ") +
                    " }";
         }},
        {"from variants",
         [](std::size_t n) {
             return "enum E { " +
                    repeated(
                        n, [](auto& i) { return "#[error(\"v" + i + "\")] V" + i + "(#[from] S" + i + ")"; },
                        ", ") +
                    " }";
         }},
        {"attributes",
         [](std::size_t n) {
             return repeated(
                        n, [](auto& i) { return "#[doc = \"line " + i + "\"]"; }, " ") +
                    " #[error(\"x\")] struct S;";
         }},
        {"long format string",
         [](std::size_t n) {
             return "#[error(\"" +
                    repeated(
                        n, [](auto&) { return std::string("text {{ {f} }} "); }, "") +
                    "\")] struct S { f: u32 }";
         }},
    };
    return all;
}

bool has_compile_error(const brevane::TokenStream& stream) {
    const brevane::TokenTree* end = stream.entries() + stream.entry_count();
    for (const brevane::TokenTree* tree = stream.entries(); tree < end; ++tree) {
        if (tree->is_ident("compile_error")) {
            return true;
        }
    }
    return false;
}

// Whether the C entry expands the declaration without a compile error.
bool expands_cleanly(const std::vector<std::uint8_t>& bytes) {
    BrevaneOutput output{nullptr, 0};
    bool clean = brevane_derive_error(bytes.data(), bytes.size(), &output) == BREVANE_OK &&
                 !has_compile_error(brevane::decode_output(output.data, output.len).tokens);
    brevane_free_output(&output);
    return clean;
}

// Best of `runs` calls of the C entry on the encoded declaration, in ms.
double time_entry(const std::vector<std::uint8_t>& bytes, int runs) {
    return best_ms(runs, [&] {
        BrevaneOutput output{nullptr, 0};
        brevane_derive_error(bytes.data(), bytes.size(), &output);
        brevane_free_output(&output);
    });
}

int run_scaling(std::size_t n, const std::string& only) {
    std::printf("%-24s %10s %12s %12s %8s %12s\n", "shape", "n", "ms at n", "ms at 10n", "growth",
                "us/element");
    bool all_expanded = true;
    for (const Shape& shape : shapes()) {
        if (std::string(shape.name).find(only) == std::string::npos) {
            continue;
        }
        double ms[2] = {0, 0};
        bool failed = false;
        for (int k = 0; k < 2; ++k) {
            std::size_t size = k == 0 ? n : 10 * n;
            auto lexed = brevane::lex(shape.text(size), brevane::call_site_span);
            if (!lexed.ok()) {
                std::fprintf(stderr, "%s: lex failed: %s\n", shape.name,
                             std::string(lexed.error().message).c_str());
                return 1;
            }
            std::vector<std::uint8_t> bytes = brevane::encode(*lexed);
            failed = failed || !expands_cleanly(bytes);
            ms[k] = time_entry(bytes, size >= 100000 ? 3 : 5);
        }
        all_expanded = all_expanded && !failed;
        std::printf("%-24s %10zu %12.2f %12.2f %8.1f %12.3f%s\n", shape.name, n, ms[0], ms[1], ms[1] / ms[0],
                    1000.0 * ms[1] / static_cast<double>(10 * n), failed ? "  (compile error!)" : "");
    }
    return all_expanded ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--scaling") {
        std::size_t n = argc >= 3 ? static_cast<std::size_t>(std::strtoull(argv[2], nullptr, 10)) : 3000;
        return run_scaling(n == 0 ? 3000 : n, argc >= 4 ? argv[3] : "");
    }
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
            std::fprintf(stderr, "lex failed: %s\n", std::string(lexed.error().message).c_str());
            return 1;
        }
        std::vector<std::uint8_t> bytes = brevane::encode(*lexed);
        int runs = fields >= 100000 ? 3 : 10;
        // The input and output the stages after them read, kept in pools that
        // outlive the timed runs.
        brevane::TokenPool input_pool;
        brevane::TokenPool output_pool;
        brevane::TokenStream tokens;
        brevane::TokenStream output;
        double decode =
            best_ms(runs, [&] { in_own_pool([&] { brevane::decode(bytes.data(), bytes.size()); }); });
        {
            brevane::TokenPool::Scope scope(input_pool);
            tokens = brevane::decode(bytes.data(), bytes.size()).tokens;
        }
        double parse = best_ms(runs, [&] {
            in_own_pool([&] {
                if (!brevane::parse_declaration(tokens).ok()) {
                    std::abort();
                }
            });
        });
        double derive =
            best_ms(runs, [&] { in_own_pool([&] { brevane::derive_error(tokens, brevane::Target{}); }); });
        {
            brevane::TokenPool::Scope scope(output_pool);
            output = brevane::derive_error(tokens, brevane::Target{});
        }
        double encode = best_ms(runs, [&] { bytes = brevane::encode(output); });
        double total = decode + derive + encode;
        std::printf("%10zu %12.2f %12.2f %12.2f %12.2f %12.2f %14.3f\n", fields, decode, parse, derive,
                    encode, total, 1000.0 * total / static_cast<double>(fields));
    }
    return 0;
}
