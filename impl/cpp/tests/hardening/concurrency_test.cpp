// The derive runs in the compiler's proc-macro server, which may expand many
// items from several threads at once: the core must keep no shared mutable
// state. Eight threads expand a table of declarations at the same time and
// every output must equal the single-threaded one. Built under
// ThreadSanitizer (-DBREVANE_TSAN=ON), which also reports a race that
// happened not to change an output.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "brevane/core.h"
#include "lex/lexer.h"
#include "tokens/token.h"
#include "wire/wire.h"
#include "wire_codec.h"

namespace {

// Declarations as the bridge hands them over (derive attributes removed),
// taken from the test suites: accepted ones, every attribute, generics
// needing inferred bounds, and ones the derive rejects.
const char* const declarations[] = {
    R"(pub enum ConfigError {
        #[error("cannot read the configuration")] Io(#[from] io::Error),
        #[error("line {line}: `{text}` is not a number")]
        BadNumber { line: usize, text: String, #[source] cause: std::num::ParseIntError },
        #[error(transparent)] Other(#[from] Box<dyn std::error::Error + Send + Sync>),
    })",
    R"(#[error("{value} because {source}")] pub struct ValueAndSource<T, S> { value: T, source: S })",
    R"(#[error("optional source")] pub struct OptionalSource<S> where S: Clone { source: Option<S> })",
    R"(#[error("hex {0:#x} and {1:?}")] pub struct HexValue<T: Copy, U = ()>(T, U);)",
    R"(#[error("by attribute")] pub struct ByAttribute {
        #[backtrace] trace: std::backtrace::Backtrace, #[from] source: Inner })",
    R"(#[error(transparent)] pub struct NamedWrapper<'a, T: 'a + ?Sized> { inner: &'a T })",
    R"(#[error("{0}")] enum Inherited { First(String), #[error("second: {}", .0.display())] Second(PathBuf), Unit })",
    R"(/// At `offset`.
       #[error("at {offset}: {message:>8}")] pub(crate) struct ParseError { pub offset: usize, message: &'static str })",
    R"(#[error("marker")] pub struct Marker<T> { marker: PhantomData<T> })",
    R"(#[error("from {0}")] pub struct FromGeneric<T>(#[from] T);)",
    R"(#[error("with const")] pub struct Sized<const N: usize, T: Default = u8> { data: [T; N] })",
    R"(#[error("{r#type}")] pub struct Raw { r#type: u8 })",
    R"(#[error("duplicate")] pub struct Duplicate { #[source] #[source] inner: io::Error })",
    R"(#[error("union")] pub union Bits { word: u32, bytes: [u8; 4] })",
    R"(pub struct NoMessage { field: u8 })",
    R"(#[error("{missing}")] pub struct UnknownField { present: u8 })",
    R"(#[error(transparent)] pub struct TwoFields(u8, u16);)",
    R"(#[error("x", 1)] pub enum Empty {})",
    R"(not a declaration at all)",
};

std::vector<std::uint8_t> encoded(const char* text) {
    brevane::SourceMap map;
    auto tokens = brevane::lex(text, map);
    EXPECT_TRUE(tokens.ok()) << text;
    return tokens.ok() ? brevane::encode(*tokens) : std::vector<std::uint8_t>{};
}

// 300 nested parentheses: answered with a compile error, not an expansion.
std::vector<std::uint8_t> too_deep() {
    brevane::TokenStream stream;
    for (brevane::Span span = 301; span >= 2; --span) {
        stream.open_group(brevane::Delimiter::Parenthesis, span);
    }
    stream.push_back(brevane::TokenTree::make_ident("x", 1));
    for (std::size_t group = 300; group > 0; --group) {
        stream.close_group(group - 1);
    }
    return brevane::encode(stream);
}

struct Expansion {
    int status = -1;
    std::vector<std::uint8_t> bytes;

    bool operator==(const Expansion& other) const { return status == other.status && bytes == other.bytes; }
};

Expansion derive(const std::vector<std::uint8_t>& input) {
    BrevaneOutput output{};
    Expansion result;
    result.status = brevane_derive_error(input.data(), input.size(), &output);
    result.bytes.assign(output.data, output.data + output.len);
    brevane_free_output(&output);
    return result;
}

TEST(Concurrency, EightThreadsExpandingAtOnceGetTheSingleThreadedOutput) {
    std::vector<std::vector<std::uint8_t>> inputs;
    for (const char* text : declarations) {
        inputs.push_back(encoded(text));
    }
    inputs.push_back(too_deep());
    inputs.push_back({0xff, 0xff, 0xff, 0xff, 9});

    std::vector<Expansion> expected;
    for (const auto& input : inputs) {
        expected.push_back(derive(input));
        ASSERT_NE(expected.back().status, BREVANE_INTERNAL);
    }
    ASSERT_EQ(expected[inputs.size() - 1].status, BREVANE_BAD_INPUT);

    constexpr int thread_count = 8;
    constexpr int rounds = 240;
    std::atomic<bool> start{false};
    std::atomic<int> calls{0};
    std::vector<std::vector<std::size_t>> mismatches(thread_count);
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t) {
        threads.emplace_back([&, t] {
            while (!start.load(std::memory_order_acquire)) {
                std::this_thread::yield();
            }
            // Each thread starts at another input, so different declarations
            // are in flight together as well as the same one.
            for (int round = 0; round < rounds; ++round) {
                for (std::size_t k = 0; k < inputs.size(); ++k) {
                    std::size_t i = (k + static_cast<std::size_t>(t) * 3) % inputs.size();
                    if (!(derive(inputs[i]) == expected[i])) {
                        mismatches[t].push_back(i);
                    }
                    calls.fetch_add(1, std::memory_order_relaxed);
                }
            }
        });
    }
    start.store(true, std::memory_order_release);
    for (std::thread& thread : threads) {
        thread.join();
    }

    EXPECT_EQ(calls.load(), thread_count * rounds * static_cast<int>(inputs.size()));
    for (int t = 0; t < thread_count; ++t) {
        EXPECT_TRUE(mismatches[t].empty()) << "thread " << t << ": " << mismatches[t].size()
                                           << " outputs differ, first on input " << mismatches[t][0];
    }
}

}  // namespace
