#!/usr/bin/env bash
# Runs every test of the project: the C++ unit tests (plain and under
# AddressSanitizer + UndefinedBehaviorSanitizer, and cross-built with
# MinGW-w64 and run under Wine), the Rust end-to-end tests
# compiled by rustc (run-pass programs and compile-fail cases), the backtrace
# tests on the compiler's generic member access, the documentation, the
# published packages built from their tarballs, and the lint checks. Also the
# concurrency test under ThreadSanitizer and a short run of each fuzz target
# (BREVANE_FUZZ_SECONDS, default 30; 0 skips it).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
# The core's warnings fail this command (CMake and impl/build.rs); users'
# builds never get -Werror.
export BREVANE_WERROR=1
# The build script's MinGW-w64 test must run here, not skip.
export BREVANE_REQUIRE_MINGW=1

step() { printf '\n==> %s\n' "$*"; }

step "C++ unit tests"
cmake -S impl/cpp -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBREVANE_WERROR=ON >/dev/null
cmake --build build/release -j"$jobs"
ctest --test-dir build/release --output-on-failure -j"$jobs"

step "C++ unit tests under ASan + UBSan"
cmake -S impl/cpp -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DBREVANE_SANITIZE=ON -DBREVANE_WERROR=ON >/dev/null
cmake --build build/sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build/sanitize --output-on-failure -j"$jobs"

step "Concurrency test under ThreadSanitizer"
cmake -S impl/cpp -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBREVANE_TSAN=ON >/dev/null
cmake --build build/tsan -j"$jobs" --target brevane_concurrency_test
TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/hardening/brevane_concurrency_test

step "The core on Windows: MinGW-w64 build, unit tests and brevane-expand under Wine"
bash scripts/windows.sh

fuzz_seconds="${BREVANE_FUZZ_SECONDS:-30}"
if [ "$fuzz_seconds" -gt 0 ]; then
    step "Fuzz targets, ${fuzz_seconds} s each"
    bash scripts/fuzz.sh "$fuzz_seconds" 2
fi

step "Rust end-to-end tests (stable)"
cargo test --workspace

if [ "$(uname -s)" = Linux ]; then
    step "The derive links the C++ runtime statically (nothing more for rustc to load)"
    derive_so=$(ls -t target/debug/deps/libbrevane_impl-*.so | head -1)
    if readelf -d "$derive_so" | grep -q 'NEEDED.*libstdc++'; then
        echo "$derive_so loads libstdc++.so"
        exit 1
    fi
fi

if command -v ccache >/dev/null; then
    step "Compiler caches hit on the core in a new target directory"
    bash scripts/check_compiler_cache.sh
fi

step "no_std crates (brevane without its std feature; a workspace of their own)"
cargo test --manifest-path tests/no_std/Cargo.toml --target-dir target/no_std

step "A no_std library and a std program in one build (brevane's std feature on for both)"
cargo test --manifest-path tests/feature_unification/Cargo.toml --target-dir target/feature_unification

step "Backtrace tests (generic member access via RUSTC_BOOTSTRAP)"
RUSTC_BOOTSTRAP=1 cargo test -p brevane-tests --features backtrace --target-dir target/bootstrap
# The runtime's own tests and doc examples, which check provide() where the
# build script finds generic member access.
RUSTC_BOOTSTRAP=1 cargo test -p brevane --target-dir target/bootstrap

step "Documentation (warnings and broken links are errors)"
RUSTDOCFLAGS="-D warnings" cargo doc --workspace --no-deps

step "Packages build from their tarballs"
# Proves that brevane-impl's tarball carries every C++ file its build needs.
# A cargo home of its own: cargo keeps the unpacked tarballs of the local
# registry it verifies against by name and version, so a second run would
# build the first run's sources.
rm -rf target/package-home
CARGO_HOME="$PWD/target/package-home" \
    cargo package --offline --allow-dirty -p brevane-bridge -p brevane-impl -p brevane

step "Core built by clang, and by clang with libc++ (one run-pass test each)"
CXX=clang++ cargo test -p brevane-tests --target-dir target/clang --test display
CXX=clang++ CXXFLAGS=-stdlib=libc++ CXXSTDLIB=c++ \
    cargo test -p brevane-tests --target-dir target/libcxx --test display

step "Lints"
cargo fmt --all -- --check
cargo clippy --workspace --all-targets -- -D warnings
cargo fmt --manifest-path tests/no_std/Cargo.toml --all -- --check
cargo fmt --manifest-path tests/feature_unification/Cargo.toml --all -- --check
cargo clippy --manifest-path tests/no_std/Cargo.toml --workspace --all-targets --target-dir target/no_std -- -D warnings
cargo clippy --manifest-path tests/feature_unification/Cargo.toml --workspace --all-targets --target-dir target/feature_unification -- -D warnings
git ls-files 'impl/cpp/*.cpp' 'impl/cpp/*.h' | xargs clang-format --dry-run --Werror

step "Strict lints on the derive's output (tests/strict)"
cargo clippy -p brevane-strict -- -D warnings
# The check bites: with items that fire denied lints, one rustc lint and two
# pedantic ones in the derive's output, it must fail on each of them.
if firing=$(cargo clippy -p brevane-strict --features lint-firing -- -D warnings 2>&1); then
    echo "tests/strict passed with its lint-firing items: the check does not bite" >&2
    exit 1
fi
for lint in 'missing documentation for a struct' '#cast_lossless' '#map_unwrap_or'; do
    if ! grep -qF -- "$lint" <<<"$firing"; then
        printf '%s\n' "$firing" >&2
        echo "tests/strict: expected the lint-firing build to report: $lint" >&2
        exit 1
    fi
done
echo "tests/strict: clean, and its lint-firing items are rejected"
