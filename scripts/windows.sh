#!/usr/bin/env bash
# The core on Windows: cross-builds it, its unit tests and brevane-expand with
# MinGW-w64 (Debian's g++-mingw-w64-x86-64-posix, GoogleTest built from
# /usr/src/googletest with the same compiler), runs them under Wine, and
# checks that brevane-expand prints the same tokens as the Linux build in
# build/release for every file scripts/expand_snapshot.sh covers, line
# endings aside. The build script's own MinGW path is a test of
# impl/tests/build_script.rs.
#   bash scripts/windows.sh        (after build/release is built)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
toolchain="$PWD/impl/cpp/cmake/mingw-w64-x86_64.cmake"
export WINEDEBUG=-all WINEPREFIX="$PWD/build/mingw-wine"
# One Wine server for every run below, stopped on the way out; a new
# prefix is set up quietly first.
mkdir -p "$WINEPREFIX"
wineserver -p
trap 'wineserver -k || true' EXIT
wineboot --init >/dev/null 2>&1

if [ ! -f build/mingw-gtest/install/lib/libgtest.a ]; then
    cmake -S /usr/src/googletest -B build/mingw-gtest -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF \
        -DCMAKE_INSTALL_PREFIX="$PWD/build/mingw-gtest/install" >/dev/null
    cmake --build build/mingw-gtest -j"$jobs" >/dev/null
    cmake --install build/mingw-gtest >/dev/null
fi
cmake -S impl/cpp -B build/mingw -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DBREVANE_WERROR=ON -DGTest_DIR="$PWD/build/mingw-gtest/install/lib/cmake/GTest" >/dev/null
cmake --build build/mingw -j"$jobs" --target brevane_tests brevane-expand

# A bound on the run: a core that hangs on Windows fails this step instead
# of the whole test command's time.
timeout 600 wine build/mingw/brevane_tests.exe --gtest_brief=1

bash scripts/expand_snapshot.sh build/mingw/tokens-linux.txt
BREVANE_EXPAND="timeout 60 wine build/mingw/brevane-expand.exe" \
    bash scripts/expand_snapshot.sh build/mingw/tokens-windows.txt
tr -d '\r' <build/mingw/tokens-windows.txt >build/mingw/tokens-windows-lf.txt
if ! diff -u build/mingw/tokens-linux.txt build/mingw/tokens-windows-lf.txt; then
    echo "brevane-expand prints other tokens on Windows" >&2
    exit 1
fi
files=$(grep -c '^=== ' build/mingw/tokens-linux.txt)
echo "brevane-expand: the same tokens on Windows and Linux for all $files files"
