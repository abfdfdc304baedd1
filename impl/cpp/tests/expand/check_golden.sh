#!/bin/sh
# Compares brevane-expand's output for a fixture with the checked-in golden
# file; with BREVANE_BLESS set, rewrites the golden file instead.
tool="$1"; input="$2"; expected="$3"
actual=$("$tool" "$input")
if [ -n "$BREVANE_BLESS" ]; then
    printf '%s\n' "$actual" > "$expected"
    exit 0
fi
printf '%s\n' "$actual" | diff -u "$expected" -
