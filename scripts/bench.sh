#!/usr/bin/env bash
# What the derive costs its users, measured as whole processes:
#  1. a clean build of brevane-impl (build script and C++ core included):
#     wall and CPU time of the whole build, and the CPU time of the C++
#     compiler processes alone;
#  2. macro expansion of a generated crate of error types, with the derive
#     and with the same impls written by hand (rustc's expand_crate pass):
#     per derive = (derive - hand) / number of derives;
#  3. with valgrind installed, the same expansion in instructions.
#
#   bash scripts/bench.sh [TYPES]      (default 200 error types)
#
# JOBS (default 2) is cargo's -j, REPS (default 5) the repetitions (medians
# printed), BENCH_DIR (default target/bench) the scratch directory. Not part
# of the test command.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
types=${1:-200}
jobs=${JOBS:-2}
reps=${REPS:-5}
work=${BENCH_DIR:-$root/target/bench}
mkdir -p "$work"
work=$(cd "$work" && pwd)

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# --- 1. clean build of the core ------------------------------------------
# Every compiler run goes through a wrapper that records its CPU time.
real_cxx=${CXX:-c++}
cat >"$work/timed-cxx" <<EOF
#!/bin/sh
exec /usr/bin/time -a -o "$work/cxx-times" -f "%U %S" $real_cxx "\$@"
EOF
chmod +x "$work/timed-cxx"

walls=() cpus=() cxx_cpus=()
for _ in $(seq "$reps"); do
    rm -rf "$work/core-target" "$work/cxx-times"
    /usr/bin/time -o "$work/build-time" -f "%e %U %S" \
        env CXX="$work/timed-cxx" cargo build --quiet -j"$jobs" -p brevane-impl \
        --manifest-path "$root/Cargo.toml" --target-dir "$work/core-target"
    read -r wall user sys <"$work/build-time"
    walls+=("$wall")
    cpus+=("$(awk "BEGIN { print $user + $sys }")")
    cxx_cpus+=("$(awk '{ t += $1 + $2 } END { printf "%.2f", t }' "$work/cxx-times")")
    compilers=$(wc -l <"$work/cxx-times")
done
printf '\nclean build of brevane-impl (cargo build -j%s, %s runs, median)\n' "$jobs" "$reps"
printf '  wall %ss, CPU %ss, of which C++ compilers %ss in %s processes\n' \
    "$(printf '%s\n' "${walls[@]}" | median)" "$(printf '%s\n' "${cpus[@]}" | median)" \
    "$(printf '%s\n' "${cxx_cpus[@]}" | median)" "$compilers"

# --- 2. expansion: derive against hand-written impls ---------------------
# Each of TYPES/2 groups has an enum (a unit-like variant with a field in
# its message, an io::Error through #[from], a tuple variant) and a struct
# with a #[source].
generate() { # DIR derive|hand
    local dir=$1 kind=$2
    mkdir -p "$dir/src"
    {
        printf '[package]\nname = "bench-%s"\nversion = "0.0.0"\nedition = "2021"\npublish = false\n\n' "$kind"
        printf '[workspace]\n\n[dependencies]\n'
        [ "$kind" = derive ] && printf 'brevane = { path = "%s/brevane" }\n' "$root"
    } >"$dir/Cargo.toml"
    local i
    for i in $(seq 0 $((types / 2 - 1))); do
        if [ "$kind" = derive ]; then
            cat <<EOF
#[derive(Debug, brevane::Error)]
pub enum Fetch$i {
    #[error("fetch $i: timed out after {secs}s")]
    Timeout { secs: u64 },
    #[error("fetch $i: i/o")]
    Io(#[from] std::io::Error),
    #[error("fetch $i: status {0}")]
    Status(u16),
}
#[derive(Debug, brevane::Error)]
#[error("parse $i: line {line}")]
pub struct Parse$i {
    pub line: usize,
    #[source]
    pub cause: std::num::ParseIntError,
}
EOF
        else
            cat <<EOF
#[derive(Debug)]
pub enum Fetch$i {
    Timeout { secs: u64 },
    Io(std::io::Error),
    Status(u16),
}
impl std::fmt::Display for Fetch$i {
    fn fmt(&self, f: &mut std::fmt::Formatter<'_>) -> std::fmt::Result {
        match self {
            Fetch$i::Timeout { secs } => write!(f, "fetch $i: timed out after {secs}s"),
            Fetch$i::Io(_) => f.write_str("fetch $i: i/o"),
            Fetch$i::Status(code) => write!(f, "fetch $i: status {code}"),
        }
    }
}
impl std::error::Error for Fetch$i {
    fn source(&self) -> Option<&(dyn std::error::Error + 'static)> {
        match self {
            Fetch$i::Io(e) => Some(e),
            _ => None,
        }
    }
}
impl From<std::io::Error> for Fetch$i {
    fn from(e: std::io::Error) -> Self {
        Fetch$i::Io(e)
    }
}
#[derive(Debug)]
pub struct Parse$i {
    pub line: usize,
    pub cause: std::num::ParseIntError,
}
impl std::fmt::Display for Parse$i {
    fn fmt(&self, f: &mut std::fmt::Formatter<'_>) -> std::fmt::Result {
        write!(f, "parse $i: line {}", self.line)
    }
}
impl std::error::Error for Parse$i {
    fn source(&self) -> Option<&(dyn std::error::Error + 'static)> {
        Some(&self.cause)
    }
}
EOF
        fi
    done >"$dir/src/lib.rs"
}

expand_ms() { # DIR: median expand_crate time in ms
    local dir=$1 runs=()
    cargo build --quiet -j"$jobs" --manifest-path "$dir/Cargo.toml" --target-dir "$dir/target"
    # The first run with -Z flags rebuilds from scratch; not counted.
    for r in $(seq 0 "$reps"); do
        touch "$dir/src/lib.rs"
        local ms
        ms=$(RUSTC_BOOTSTRAP=1 cargo rustc --quiet --lib -j"$jobs" --manifest-path "$dir/Cargo.toml" \
            --target-dir "$dir/target" -- -Z time-passes 2>&1 |
            awk '$NF == "expand_crate" { sub(";", "", $2); printf "%.2f", $2 * 1000 }')
        [ "$r" -gt 0 ] && runs+=("$ms")
    done
    printf '%s\n' "${runs[@]}" | median
}

generate "$work/expand-derive" derive
generate "$work/expand-hand" hand
derive_ms=$(expand_ms "$work/expand-derive")
hand_ms=$(expand_ms "$work/expand-hand")
printf '\nexpansion of %s error types (rustc expand_crate, debug, median of %s)\n' "$types" "$reps"
printf '  derive %s ms, hand-written %s ms: %s us per derive\n' "$derive_ms" "$hand_ms" \
    "$(awk "BEGIN { printf \"%.1f\", ($derive_ms - $hand_ms) * 1000 / $types }")"

# --- 3. expansion in instructions ------------------------------------------
# Times on a shared machine spread by more than the differences worth
# knowing; callgrind's count of the instructions inside rustc's expand_crate
# is the same on every run, so two builds of the derive compare exactly.
if command -v valgrind >/dev/null; then
    cat >"$work/count-expand" <<'SH'
#!/bin/sh
# RUSTC_WORKSPACE_WRAPPER: counts the bench crate's expand_crate only.
case " $* " in
*" --crate-name bench_"*)
    exec valgrind --tool=callgrind --callgrind-out-file="$COUNT_OUT" \
        --toggle-collect='*MacroExpander*expand_crate*' "$@" 2>/dev/null ;;
esac
exec "$@"
SH
    chmod +x "$work/count-expand"
    count() { # DIR: instructions in expand_crate
        local dir=$1
        touch "$dir/src/lib.rs"
        COUNT_OUT="$dir/expand.callgrind" RUSTC_WORKSPACE_WRAPPER="$work/count-expand" \
            cargo check --quiet -j"$jobs" --manifest-path "$dir/Cargo.toml" --target-dir "$dir/target"
        awk '/^summary:/ { print $2 }' "$dir/expand.callgrind"
    }
    derive_ir=$(count "$work/expand-derive")
    hand_ir=$(count "$work/expand-hand")
    printf '\nexpansion of %s error types in instructions (callgrind, expand_crate)\n' "$types"
    printf '  derive %s, hand-written %s: %s per derive\n' "$derive_ir" "$hand_ir" \
        "$(awk "BEGIN { printf \"%.0f\", ($derive_ir - $hand_ir) / $types }")"
fi
