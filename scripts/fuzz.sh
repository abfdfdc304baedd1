#!/usr/bin/env bash
# Builds the libFuzzer targets of impl/cpp/fuzz with clang (ASan + UBSan) and
# runs both for SECONDS of wall time using JOBS fuzzing processes in all:
#   bash scripts/fuzz.sh [SECONDS] [JOBS]      (defaults: 60 s, 2 jobs)
# With two or more jobs the targets run side by side and share them (JOBS may
# also be WIRE+SOURCE, as 1+3); with one they run one after the other.
# BREVANE_FUZZ_RUNS=N stops each target after N runs (in all its jobs) if that
# comes first. Inputs that ever broke a target, kept in
# impl/cpp/fuzz/regressions/<target>/, are replayed first. Each target's new
# corpus, logs and any crash, timeout, OOM or leak input go to
# build/fuzz/run/<target>/ (BREVANE_FUZZ_BUILD names another build directory,
# so that a long run can go on while build/fuzz is rebuilt). Prints the runs,
# the rate and the coverage per target, and the known findings; fails when a
# target left an artifact or a fuzzing process did not finish cleanly.
# Without clang's libFuzzer it says so and exits 0. CXX_FUZZ picks the
# compiler.
#
# A long run goes in segments of BREVANE_FUZZ_SEGMENT seconds (default 900),
# and before each one the corpus is merged into its smallest subset with the
# same coverage (41,000 inputs after 10 minutes of 4 source jobs, 3,000
# merged): the jobs of a target share its corpus directory, and each lists it
# and runs what the others added, once a minute rather than every second.
# Source inputs are at most 1024 bytes: deep enough for the nesting limits
# (257 parentheses), and smaller inputs run faster.
#
# Every input starts with a byte that chooses the C entry's flags (its two low
# bits: no_std, no provide; the seeds start with '0' to '3'). The wire seeds
# are the text seeds encoded, that byte kept:
#   build/fuzz/fuzz/brevane-fuzz-seed corpus/source/X.rs corpus/wire/X.bin
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
jobs="${2:-2}"
runs_wanted="${BREVANE_FUZZ_RUNS:-0}"
segment="${BREVANE_FUZZ_SEGMENT:-900}"
case "$jobs" in
    *+*) wire_jobs="${jobs%+*}" source_jobs="${jobs#*+}" ;;
    1) wire_jobs=1 source_jobs=1 ;;
    *) wire_jobs=$(((jobs + 1) / 2)) source_jobs=$((jobs / 2)) ;;
esac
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

max_len_of() {
    [ "$1" = source ] && echo -max_len=1024 || true
}

runs_in() {
    local total=0 log n
    for log in "$@"; do
        [ -f "$log" ] || continue
        n=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log" | tail -1)
        [ -n "$n" ] || n=$(sed -n 's/^#\([0-9]*\).*/\1/p' "$log" | tail -1)
        total=$((total + ${n:-0}))
    done
    echo "$total"
}

# The corpus merged into its smallest subset with the same coverage.
minimise_corpus() {
    local target="$1" run="$build/run/$1"
    [ -n "$(ls -A "$run/corpus")" ] || return 0
    rm -rf "$run/corpus.min"
    mkdir -p "$run/corpus.min"
    "$binaries/brevane-fuzz-$target" -merge=1 $(max_len_of "$target") -artifact_prefix="$run/artifacts/" \
        "$run/corpus.min" "$run/corpus" \
        >"$run/merge.log" 2>&1 || { cat "$run/merge.log"; echo "fuzz: cannot merge the $target corpus"; return 1; }
    rm -rf "$run/corpus"
    mv "$run/corpus.min" "$run/corpus"
}

run_target() {
    local target="$1" target_jobs="$2" dict="$3"
    local run="$build/run/$target" start=$SECONDS left done_runs per_job part=0
    rm -rf "$run/logs" "$run/artifacts"
    mkdir -p "$run/corpus" "$run/logs" "$run/artifacts"
    while true; do
        left=$((seconds - (SECONDS - start)))
        done_runs=$(runs_in "$run"/logs/*/fuzz-*.log)
        if [ "$left" -le 0 ] || { [ "$runs_wanted" -gt 0 ] && [ "$done_runs" -ge "$runs_wanted" ]; }; then
            break
        fi
        [ "$left" -gt "$segment" ] && left=$segment
        per_job=-1
        [ "$runs_wanted" -gt 0 ] && per_job=$(((runs_wanted - done_runs + target_jobs - 1) / target_jobs))
        if ! minimise_corpus "$target"; then
            touch "$run/artifacts/merge-failed"
            break
        fi
        part=$((part + 1))
        mkdir -p "$run/logs/$part"
        # libFuzzer writes new inputs to the first corpus directory only, so
        # the checked-in seeds stay untouched.
        (cd "$run/logs/$part" && "$binaries/brevane-fuzz-$target" -jobs="$target_jobs" -workers="$target_jobs" \
            -max_total_time="$left" -runs="$per_job" -reload=60 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
            $(max_len_of "$target") -dict="$fuzz_dir/$dict" -artifact_prefix=../../artifacts/ \
            ../../corpus "$fuzz_dir/corpus/$target" >/dev/null 2>&1) || true
        # A broken invariant ends its job early; it is reported, not retried.
        [ -z "$(ls -A "$run/artifacts")" ] || break
    done
    echo $((SECONDS - start)) >"$run/seconds"
}

report_target() {
    local target="$1" run="$build/run/$1" runs unfinished=0 log elapsed processes cov ft last
    runs=$(runs_in "$run"/logs/*/fuzz-*.log)
    for log in "$run"/logs/*/fuzz-*.log; do
        grep -q '^Done [0-9]* runs' "$log" || unfinished=$((unfinished + 1))
    done
    elapsed=$(cat "$run/seconds")
    processes=$(ls "$run"/logs/*/fuzz-*.log 2>/dev/null | wc -l)
    # Coverage of the last segment: the largest any of its jobs reached.
    last="$run/logs/$(ls "$run/logs" | sort -n | tail -1)"
    cov=$(cat "$last"/fuzz-*.log 2>/dev/null | grep -ao 'cov: [0-9]*' | awk '{print $2}' | sort -n | tail -1)
    ft=$(cat "$last"/fuzz-*.log 2>/dev/null | grep -ao 'ft: [0-9]*' | awk '{print $2}' | sort -n | tail -1)
    local artifacts corpus
    artifacts=$(find "$run/artifacts" -type f | wc -l)
    corpus=$(find "$run/corpus" -type f | wc -l)
    printf 'fuzz: %-6s %12d runs in %ss (%d/s), %d processes, coverage %s edges %s features, corpus %d inputs, %d artifacts, %d unfinished\n' \
        "$target" "$runs" "$elapsed" $((runs / (elapsed > 0 ? elapsed : 1))) "$processes" "${cov:-0}" "${ft:-0}" \
        "$corpus" "$artifacts" "$unfinished"
    # Faults already known and not yet fixed: the targets let them through
    # but say so, once per process.
    cat "$run"/logs/*/fuzz-*.log "$build/run/$target.regressions.log" 2>/dev/null |
        sed -n 's/^brevane fuzz: known finding, not failed: \(.*\) (first: .*/\1/p' | sort -u |
        sed "s/^/fuzz: $target known finding: /"
    if [ "$artifacts" -ne 0 ] || [ "$unfinished" -ne 0 ]; then
        find "$run/artifacts" -type f
        grep -h -A12 -E '^==[0-9]+==ERROR|invariant broken|^SUMMARY' "$run"/logs/*/fuzz-*.log | head -60 || true
        echo "fuzz: shrink an input with $binaries/brevane-fuzz-$target -minimize_crash=1 -runs=100000 FILE," \
            "then keep it in impl/cpp/fuzz/regressions/$target/ and add a unit test of the fault"
        return 1
    fi
}

mkdir -p "$build/run"
binaries="$(cd "$build/fuzz" && pwd)"
replay_regressions wire
replay_regressions source
if [ "$jobs" != 1 ]; then
    run_target wire "$wire_jobs" wire.dict &
    run_target source "$source_jobs" rust.dict &
    wait
else
    run_target wire 1 wire.dict
    run_target source 1 rust.dict
fi
status=0
report_target wire || status=1
report_target source || status=1
exit $status
