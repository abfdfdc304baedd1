#!/bin/sh
# brevane-expand on files it cannot expand: each gives its exit status and a
# message that names the problem, and none crashes (a signal would show as a
# status above 128).
#   check_inputs.sh TOOL
tool="$1"
dir=$(mktemp -d) || exit 1
trap 'chmod -R u+rwx "$dir"; rm -rf "$dir"' EXIT
failures=0

# expect NAME STATUS TEXT FILE: the run on FILE exits with STATUS and prints
# TEXT (stdout and stderr together).
expect() {
    output=$("$tool" "$4" 2>&1)
    status=$?
    if [ "$status" -ne "$2" ]; then
        echo "FAIL $1: status $status, expected $2; output: $output"
        failures=$((failures + 1))
    elif [ -n "$3" ] && ! printf '%s' "$output" | grep -qF -- "$3"; then
        echo "FAIL $1: output lacks '$3': $output"
        failures=$((failures + 1))
    else
        echo "ok   $1"
    fi
}

printf '#[derive(Error)]\n#[error("caf\351")]\npub struct S;\n' >"$dir/latin1.rs"
expect "not UTF-8" 1 "invalid UTF-8 in source text" "$dir/latin1.rs"
expect "not UTF-8 names the place" 1 "latin1.rs:2:" "$dir/latin1.rs"

printf '\377\376#\000[\000' >"$dir/utf16.rs"
expect "UTF-16 byte order mark" 1 "invalid UTF-8" "$dir/utf16.rs"

# An item the tool cannot read is an error at its place; the items after
# it are still expanded.
printf 'let x = 1;\n#[derive(Error)]\n#[error("e")]\npub struct S;\n' >"$dir/unreadable.rs"
expect "unreadable item" 1 "error: expected an item, found \`let\`" "$dir/unreadable.rs"
expect "unreadable item names the place" 1 "--> $dir/unreadable.rs:1:1" "$dir/unreadable.rs"
expect "the item after it" 1 "impl ::core::error::Error for S" "$dir/unreadable.rs"

: >"$dir/empty.rs"
expect "empty file: no items, no output" 0 "" "$dir/empty.rs"
if [ -n "$("$tool" "$dir/empty.rs" 2>&1)" ]; then
    echo "FAIL empty file printed something"
    failures=$((failures + 1))
fi

mkdir "$dir/folder.rs"
expect "directory" 2 "cannot read $dir/folder.rs: Is a directory" "$dir/folder.rs"

expect "missing file" 2 "cannot read $dir/missing.rs: No such file or directory" "$dir/missing.rs"

printf 'pub struct S;\n' >"$dir/locked.rs"
chmod 000 "$dir/locked.rs"
if [ -r "$dir/locked.rs" ]; then
    # Running as root: permissions do not stop reading.
    echo "skip no permission (the file stays readable for this user)"
else
    expect "no permission" 2 "cannot read $dir/locked.rs: Permission denied" "$dir/locked.rs"
fi

usage=$("$tool" 2>&1)
if [ $? -ne 2 ] || ! printf '%s' "$usage" | grep -qF "usage: brevane-expand"; then
    echo "FAIL no arguments: $usage"
    failures=$((failures + 1))
else
    echo "ok   no arguments"
fi
[ "$failures" -eq 0 ]
