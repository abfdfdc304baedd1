#!/usr/bin/env bash
# Writes the derive's raw output (tokens with span ids) for every Rust file the
# tests use into one file, so that two builds of the core can be compared token
# for token:
#   bash scripts/expand_snapshot.sh before.txt   # on the old build
#   bash scripts/expand_snapshot.sh after.txt    # on the new build
#   diff before.txt after.txt
# Uses build/release/brevane-expand, or the command in $BREVANE_EXPAND (words
# split at spaces, e.g. "wine build/mingw/brevane-expand.exe").
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:?usage: expand_snapshot.sh OUTPUT}"
case "$out" in /*) ;; *) out="$OLDPWD/$out" ;; esac
read -r -a tool <<<"${BREVANE_EXPAND:-build/release/brevane-expand}"
: >"$out"
git ls-files 'tests/*.rs' 'impl/cpp/tests/*.rs' 'demo/*.rs' | sort | while read -r file; do
    printf '=== %s\n' "$file" >>"$out"
    "${tool[@]}" --tokens "$file" >>"$out" 2>&1 || true
done
printf '%s lines of tokens in %s\n' "$(wc -l <"$out")" "$out"
