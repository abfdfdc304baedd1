#!/usr/bin/env bash
# Shows that a compiler cache hits on the C++ core across target directories:
# brevane-impl is built clean twice, in two new target directories, with
# CXX="<cache> c++" and a cache of its own, and every compile of the second
# build must be a hit. Checks ccache, and sccache where it is installed.
#   bash scripts/check_compiler_cache.sh
set -euo pipefail
cd "$(dirname "$0")/.."
work="$PWD/target/cache-check"
rm -rf "$work"
mkdir -p "$work"

# build NAME CACHE: a clean build of brevane-impl in target/cache-check/NAME.
build() {
    CXX="$2 ${CXX:-c++}" cargo build --quiet -p brevane-impl --target-dir "$work/$1"
}

# expect_hits CACHE HITS MISSES: the second build's counts.
expect_hits() {
    if [ "$3" -ne 0 ] || [ "$2" -lt 2 ]; then
        echo "$1: the second clean build had $2 hits and $3 misses" >&2
        exit 1
    fi
    echo "$1: $2 of $2 compiles of the core hit in a new target directory"
}

if command -v ccache >/dev/null; then
    export CCACHE_DIR="$work/ccache"
    build first ccache
    ccache --zero-stats >/dev/null
    build second ccache
    stats=$(ccache --print-stats)
    stat() { awk -v key="$1" '$1 == key { print $2 }' <<<"$stats"; }
    hits=$(($(stat direct_cache_hit) + $(stat preprocessed_cache_hit)))
    expect_hits ccache "$hits" "$(stat cache_miss)"
    unset CCACHE_DIR
fi

if command -v sccache >/dev/null; then
    # A server of its own, on a port of its own, stopped on the way out.
    export SCCACHE_DIR="$work/sccache" SCCACHE_SERVER_PORT=42611 SCCACHE_IDLE_TIMEOUT=120
    trap 'sccache --stop-server >/dev/null 2>&1 || true' EXIT
    sccache --start-server >/dev/null
    build first sccache
    sccache --zero-stats >/dev/null
    build second sccache
    stats=$(sccache --show-stats)
    count() { awk -v key="$1" 'index($0, key) == 1 { print $NF; exit }' <<<"$stats"; }
    expect_hits sccache "$(count 'Cache hits')" "$(count 'Cache misses')"
fi
