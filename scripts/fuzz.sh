#!/usr/bin/env bash
# Builds the libFuzzer targets of impl/cpp/fuzz with clang (ASan + UBSan) and
# runs both for SECONDS of wall time using JOBS fuzzing processes in all:
#   bash scripts/fuzz.sh [SECONDS] [JOBS]      (defaults: 60 s, 2 jobs)
# With two or more jobs the targets run side by side and share them; with one
# they run one after the other. Inputs that ever broke a target, kept in
# impl/cpp/fuzz/regressions/<target>/, are replayed first. Each target's new
# corpus, logs and any crash, timeout, OOM or leak input go to
# build/fuzz/run/<target>/ (BREVANE_FUZZ_BUILD names another build directory,
# so that a long run can go on while build/fuzz is rebuilt). Prints the runs
# per target; fails when a target left an artifact or a fuzzing process did not
# finish cleanly. Without clang's libFuzzer it says so and exits 0. CXX_FUZZ
# picks the compiler.
#
# The wire seeds are the text seeds encoded:
#   build/fuzz/fuzz/brevane-fuzz-seed corpus/source/X.rs corpus/wire/X.bin
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
jobs="${2:-2}"
fuzz_dir="$PWD/impl/cpp/fuzz"
build="${BREVANE_FUZZ_BUILD:-build/fuzz}"

cxx="${CXX_FUZZ:-}"
if [ -z "$cxx" ]; then
    for candidate in clang++ clang++-14; do
        if command -v "$candidate" >/dev/null; then
            cxx="$candidate"
            break
        fi
    done
fi
if [ -z "$cxx" ]; then
    echo "fuzz: skipped, no clang++ found (set CXX_FUZZ)"
    exit 0
fi

build_jobs=$(nproc 2>/dev/null || echo 2)
[ "$build_jobs" -gt 8 ] && build_jobs=8
CXX="$cxx" cmake -S impl/cpp -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBREVANE_FUZZ=ON >"$build.configure.log" 2>&1 ||
    { cat "$build.configure.log"; exit 1; }
if ! grep -q 'BREVANE_HAVE_LIBFUZZER:INTERNAL=1' "$build/CMakeCache.txt"; then
    echo "fuzz: skipped, $cxx cannot link -fsanitize=fuzzer (libclang_rt.fuzzer missing?)"
    exit 0
fi
cmake --build "$build" -j"$build_jobs" --target brevane-fuzz-wire brevane-fuzz-source >/dev/null

replay_regressions() {
    local target="$1" dir="$fuzz_dir/regressions/$1"
    if [ -d "$dir" ] && [ -n "$(ls -A "$dir")" ]; then
        "$binaries/brevane-fuzz-$target" "$dir"/* >"$build/run/$target.regressions.log" 2>&1 ||
            { cat "$build/run/$target.regressions.log"; echo "fuzz: $target fails a regression input"; return 1; }
    fi
}

run_target() {
    local target="$1" target_jobs="$2" dict="$3"
    local run="$build/run/$target"
    rm -rf "$run/logs" "$run/artifacts"
    mkdir -p "$run/corpus" "$run/logs" "$run/artifacts"
    # libFuzzer writes new inputs to the first corpus directory only, so the
    # checked-in seeds stay untouched.
    (cd "$run/logs" && "$binaries/brevane-fuzz-$target" -jobs="$target_jobs" -workers="$target_jobs" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -dict="$fuzz_dir/$dict" -artifact_prefix=../artifacts/ \
        ../corpus "$fuzz_dir/corpus/$target" >/dev/null 2>&1) || true
}

report_target() {
    local target="$1" run="$build/run/$1" runs=0 unfinished=0 log n
    for log in "$run"/logs/fuzz-*.log; do
        n=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log" | tail -1)
        if [ -z "$n" ]; then
            unfinished=$((unfinished + 1))
            n=$(sed -n 's/^#\([0-9]*\).*/\1/p' "$log" | tail -1)
        fi
        runs=$((runs + ${n:-0}))
    done
    local artifacts corpus
    artifacts=$(find "$run/artifacts" -type f | wc -l)
    corpus=$(find "$run/corpus" -type f | wc -l)
    printf 'fuzz: %-6s %12d runs in %ss, %d processes, corpus %d inputs, %d artifacts, %d unfinished\n' \
        "$target" "$runs" "$seconds" "$(ls "$run"/logs/fuzz-*.log | wc -l)" "$corpus" "$artifacts" "$unfinished"
    if [ "$artifacts" -ne 0 ] || [ "$unfinished" -ne 0 ]; then
        find "$run/artifacts" -type f
        grep -h -A12 -E '^==[0-9]+==ERROR|invariant broken|^SUMMARY' "$run"/logs/fuzz-*.log | head -60 || true
        echo "fuzz: shrink an input with $binaries/brevane-fuzz-$target -minimize_crash=1 -runs=100000 FILE," \
            "then keep it in impl/cpp/fuzz/regressions/$target/ and add a unit test of the fault"
        return 1
    fi
}

mkdir -p "$build/run"
binaries="$(cd "$build/fuzz" && pwd)"
replay_regressions wire
replay_regressions source
if [ "$jobs" -ge 2 ]; then
    run_target wire $(((jobs + 1) / 2)) wire.dict &
    run_target source $((jobs / 2)) rust.dict &
    wait
else
    run_target wire 1 wire.dict
    run_target source 1 rust.dict
fi
status=0
report_target wire || status=1
report_target source || status=1
exit $status
