#!/usr/bin/env bash
# The core is a pure function from tokens to tokens: it runs inside the
# compiler and must not touch files, the network, the environment, other
# processes, the clock or a random source. This checks the functions a static
# library calls from outside itself (`nm -u`), demangled:
#   check_symbols.sh LIBRARY.a            fails on a forbidden or unknown call
#   check_symbols.sh --self-test CXX      proves the check rejects such calls
# Allowed: memory allocation, the pure mem*/str* functions, the C++ runtime's
# exception, guard and unwinding support, and the standard library's own
# code, except its streams on files, clocks and random devices.
set -euo pipefail

# category, then an extended regular expression over the demangled name.
forbidden=(
    "file|^(fopen|fopen64|freopen|fdopen|fclose|fread|fwrite|fgets|fputs|fputc|puts|putchar|getchar|fflush|printf|fprintf|vfprintf|dprintf|__printf_chk|__fprintf_chk|perror|open|open64|openat|creat|close|read|write|pread|pwrite|lseek|stat|fstat|lstat|unlink|rename|mkdir|opendir|readdir|mmap|dlopen|__assert_fail)$"
    "file|basic_(i|o)?fstream|basic_filebuf|std::(cout|cerr|clog|cin)$|ios_base::Init"
    "network|^(socket|connect|bind|listen|accept|accept4|send|sendto|sendmsg|recv|recvfrom|recvmsg|getaddrinfo|gethostbyname|gethostname)$"
    "environment|^(getenv|secure_getenv|setenv|unsetenv|putenv|environ|__environ|setlocale)$"
    "process|^(system|popen|pclose|fork|vfork|execl|execlp|execle|execv|execvp|execvpe|execve|posix_spawn|posix_spawnp|wait|waitpid|kill|raise|signal|sigaction|exit|_exit|_Exit|abort|getpid|dlsym)$"
    "time|^(time|clock|clock_gettime|gettimeofday|localtime|localtime_r|gmtime|gmtime_r|mktime|strftime|nanosleep|sleep|usleep)$"
    "time|chrono::.*::now\\(\\)"
    "random|^(rand|srand|rand_r|random|srandom|drand48|lrand48|getrandom|getentropy|arc4random)$"
    "random|random_device"
)
# Locking a mutex is allowed: the quote template cache and the fallback text
# pool are one per process (no thread-local object with a destructor), and a
# template cache miss or text made with no pool current takes their lock.
allowed="^(pthread_mutex_lock|pthread_mutex_unlock|malloc|free|calloc|realloc|aligned_alloc|posix_memalign|memcpy|memmove|memset|memcmp|memchr|strlen|strcmp|strncmp|strchr|strrchr|__cxa_[a-z_]+|_Unwind_[A-Za-z_]+|__gxx_personality_v0|__dso_handle|_GLOBAL_OFFSET_TABLE_|__libc_single_threaded|__stack_chk_fail|__tls_get_addr|operator (new|delete)(\\[\\])?\\(.*|(std|__gnu_cxx)::.*|(typeinfo|typeinfo name|vtable|VTT) for (std|__cxxabiv1|__gnu_cxx)::.*)$"

# Prints "name<TAB>object" for every symbol the archive's objects need and
# none of them defines.
external_calls() {
    local archive="$1"
    nm --defined-only "$archive" 2>/dev/null | awk 'NF == 3 { print $3 }' | sort -u >"$work/defined"
    nm -A -u "$archive" | awk '{ object = $1; sub(/:$/, "", object); n = split(object, parts, ":"); print $NF "\t" parts[n] }' |
        sort -u -k1,1 | join -t "$(printf '\t')" -v 1 - "$work/defined"
}

check_archive() {
    local archive="$1" bad=0 name object demangled rule category pattern verdict
    [ -s "$archive" ] || { echo "check_symbols: no library at $archive"; return 1; }
    external_calls "$archive" >"$work/external"
    # Any C++ object needs something from outside; none means nm read nothing.
    [ -s "$work/external" ] || { echo "check_symbols: nm found no external calls in $archive"; return 1; }
    while IFS="$(printf '\t')" read -r name object; do
        demangled=$(printf '%s\n' "$name" | c++filt)
        verdict=""
        for rule in "${forbidden[@]}"; do
            category="${rule%%|*}"
            pattern="${rule#*|}"
            if printf '%s\n' "$demangled" | grep -Eq "$pattern"; then
                verdict="$category function"
                break
            fi
        done
        if [ -z "$verdict" ] && ! printf '%s\n' "$demangled" | grep -Eq "$allowed"; then
            verdict="not a known runtime function"
        fi
        if [ -n "$verdict" ]; then
            printf 'check_symbols: %s calls %s (%s)\n' "$object" "$demangled" "$verdict"
            bad=1
        fi
    done <"$work/external"
    return $bad
}

# One probe per kind of call the check must reject, and one it must accept.
self_test() {
    local cxx="$1" failures=0 probe expected body output
    local probes=(
        "environment|#include <cstdlib>
int probe() { return std::getenv(\"HOME\") != nullptr; }"
        "file|#include <cstdio>
int probe() { return std::fopen(\"x\", \"r\") != nullptr; }"
        "file|#include <iostream>
int probe() { std::cerr << 1; return 0; }"
        "network|#include <sys/socket.h>
int probe() { return socket(AF_INET, SOCK_STREAM, 0); }"
        "process|#include <cstdlib>
int probe() { return std::system(\"true\"); }"
        "time|#include <ctime>
int probe() { return static_cast<int>(std::time(nullptr)); }"
        "time|#include <chrono>
int probe() { return static_cast<int>(std::chrono::steady_clock::now().time_since_epoch().count()); }"
        "random|#include <cstdlib>
int probe() { return std::rand(); }"
        "random|#include <random>
int probe() { std::random_device device; return static_cast<int>(device()); }"
        "clean|#include <string>
#include <vector>
int probe() { std::vector<std::string> v{\"a\", std::string(40, 'b')}; return static_cast<int>(v[1].size()); }"
    )
    for probe in "${probes[@]}"; do
        expected="${probe%%|*}"
        body="${probe#*|}"
        printf '%s\n' "$body" >"$work/probe.cpp"
        rm -f "$work/libprobe.a"
        "$cxx" -std=c++17 -O1 -c "$work/probe.cpp" -o "$work/probe.o"
        ar rcs "$work/libprobe.a" "$work/probe.o"
        if output=$(check_archive "$work/libprobe.a"); then
            if [ "$expected" != clean ]; then
                echo "self-test: a $expected call was not rejected:"
                printf '%s\n' "$body"
                failures=1
            fi
        elif [ "$expected" = clean ] || ! grep -q "($expected function)" <<<"$output"; then
            echo "self-test: expected ${expected}, got:"
            printf '%s\n' "$output"
            failures=1
        fi
    done
    [ "$failures" -eq 0 ] && echo "self-test: every probe judged as expected (${#probes[@]} probes)"
    return $failures
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ "${1:-}" = --self-test ]; then
    self_test "${2:?usage: check_symbols.sh --self-test CXX}"
else
    check_archive "${1:?usage: check_symbols.sh LIBRARY.a}"
    echo "check_symbols: $1 calls no I/O, environment, process, time or random functions"
fi
