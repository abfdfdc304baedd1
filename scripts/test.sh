#!/usr/bin/env bash
# Runs every test of the project: the C++ unit tests (plain and under
# AddressSanitizer + UndefinedBehaviorSanitizer), the Rust end-to-end tests
# compiled by rustc (run-pass programs and compile-fail cases), the backtrace
# tests on the compiler's generic member access, and the lint checks.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
# The core's warnings fail this command (CMake and impl/build.rs); users'
# builds never get -Werror.
export BREVANE_WERROR=1

step() { printf '\n==> %s\n' "$*"; }

step "C++ unit tests"
cmake -S impl/cpp -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBREVANE_WERROR=ON >/dev/null
cmake --build build/release -j"$jobs"
ctest --test-dir build/release --output-on-failure -j"$jobs"

step "C++ unit tests under ASan + UBSan"
cmake -S impl/cpp -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DBREVANE_SANITIZE=ON -DBREVANE_WERROR=ON >/dev/null
cmake --build build/sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build/sanitize --output-on-failure -j"$jobs"

step "Rust end-to-end tests (stable)"
cargo test --workspace

step "Backtrace tests (generic member access via RUSTC_BOOTSTRAP)"
RUSTC_BOOTSTRAP=1 cargo test -p brevane-tests --features backtrace --target-dir target/bootstrap

step "Core built by clang, and by clang with libc++ (one run-pass test each)"
CXX=clang++ cargo test -p brevane-tests --target-dir target/clang --test display
CXX=clang++ CXXFLAGS=-stdlib=libc++ CXXSTDLIB=c++ \
    cargo test -p brevane-tests --target-dir target/libcxx --test display

step "Lints"
cargo fmt --all -- --check
cargo clippy --workspace --all-targets -- -D warnings
git ls-files 'impl/cpp/*.cpp' 'impl/cpp/*.h' | xargs clang-format --dry-run --Werror
