// Runs a fuzz target once on each given file, or on each file of a given
// directory, without libFuzzer: the seed corpus and every input that ever
// broke a target are replayed by the ordinary tests, with any compiler.
//
//   brevane-replay-TARGET [-runs=N] [-rss_limit_mb=M] FILE|DIR...
//
// As in libFuzzer, `-runs=N` runs each input N times. `-rss_limit_mb=M` fails
// as soon as the process's peak resident memory passes M MB (Linux only): a
// target whose inputs leave memory behind fails long before a fuzzing run of
// hours would.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#ifdef __linux__
#include <sys/resource.h>
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

struct Options {
    unsigned long runs = 1;
    unsigned long rss_limit_mb = 0;
};

// The value of `-name=N`, if `arg` is that flag.
bool read_flag(std::string_view arg, std::string_view name, unsigned long& value) {
    if (arg.substr(0, name.size()) != name) {
        return false;
    }
    const std::string digits(arg.substr(name.size()));
    char* end = nullptr;
    value = std::strtoul(digits.c_str(), &end, 10);
    if (digits.empty() || *end != '\0') {
        std::fprintf(stderr, "bad flag %s\n", std::string(arg).c_str());
        std::exit(2);
    }
    return true;
}

unsigned long peak_rss_mb() {
#ifdef __linux__
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Kilobytes on Linux.
    return static_cast<unsigned long>(usage.ru_maxrss) / 1024;
#else
    return 0;
#endif
}

bool replay(const std::filesystem::path& file, const Options& options) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return false;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (unsigned long run = 1; run <= options.runs; ++run) {
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        if (options.rss_limit_mb != 0 && peak_rss_mb() > options.rss_limit_mb) {
            std::fprintf(stderr,
                         "%s: after %lu runs the peak resident memory is %lu MB, above the limit of %lu MB\n",
                         file.c_str(), run, peak_rss_mb(), options.rss_limit_mb);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (read_flag(arg, "-runs=", options.runs) ||
            read_flag(arg, "-rss_limit_mb=", options.rss_limit_mb)) {
            continue;
        }
        std::filesystem::path path(argv[i]);
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) {
            for (const auto& entry : std::filesystem::directory_iterator(path)) {
                files.push_back(entry.path());
            }
        } else {
            files.push_back(path);
        }
    }
#ifndef __linux__
    if (options.rss_limit_mb != 0) {
        std::fprintf(stderr, "-rss_limit_mb needs Linux\n");
        return 2;
    }
#endif
    for (const auto& file : files) {
        if (!replay(file, options)) {
            return 1;
        }
    }
    std::printf("replayed %zu inputs %lu times each, peak resident memory %lu MB\n", files.size(),
                options.runs, peak_rss_mb());
    return files.empty() ? 1 : 0;
}
