#!/usr/bin/env bash
# Runs every test of the project: the C++ unit tests (plain and under
# AddressSanitizer + UndefinedBehaviorSanitizer), the Rust end-to-end tests
# compiled by rustc (run-pass programs and compile-fail cases), the backtrace
# tests on the compiler's generic member access, and the lint checks. Also the
# concurrency test under ThreadSanitizer and a short run of each fuzz target
# (BREVANE_FUZZ_SECONDS, default 30; 0 skips it).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

step() { printf '\n==> %s\n' "$*"; }

step "C++ unit tests"
cmake -S impl/cpp -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j"$jobs"
ctest --test-dir build/release --output-on-failure -j"$jobs"

step "C++ unit tests under ASan + UBSan"
cmake -S impl/cpp -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DBREVANE_SANITIZE=ON >/dev/null
cmake --build build/sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build/sanitize --output-on-failure -j"$jobs"

step "Concurrency test under ThreadSanitizer"
cmake -S impl/cpp -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBREVANE_TSAN=ON >/dev/null
cmake --build build/tsan -j"$jobs" --target brevane_concurrency_test
TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/hardening/brevane_concurrency_test

fuzz_seconds="${BREVANE_FUZZ_SECONDS:-30}"
if [ "$fuzz_seconds" -gt 0 ]; then
    step "Fuzz targets, ${fuzz_seconds} s each"
    bash scripts/fuzz.sh "$fuzz_seconds" 2
fi

step "Rust end-to-end tests (stable)"
cargo test --workspace

step "Backtrace tests (generic member access via RUSTC_BOOTSTRAP)"
RUSTC_BOOTSTRAP=1 cargo test -p brevane-tests --features backtrace --target-dir target/bootstrap

step "Lints"
cargo fmt --all -- --check
cargo clippy --workspace --all-targets -- -D warnings
git ls-files 'impl/cpp/*.cpp' 'impl/cpp/*.h' | xargs clang-format --dry-run --Werror
