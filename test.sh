#!/bin/sh
# Builds the developer preset (sanitizers on) and runs every test.
set -eu
cd "$(dirname "$0")"
tools/install-deps.sh --test
# The Windows implementation of the platform layer, cross-compiled and run under Wine in a
# fresh prefix.
cmake --preset mingw-platform >/dev/null
cmake --build --preset mingw-platform
tests/platform/os/with-wine-prefix.sh /usr/lib/wine/wine64 \
    build/mingw/tests/platform/os/tst_platform_os.exe
# The whole program for Windows. The first run on a machine builds Qt for Windows into
# ~/.cache/torvex; later runs reuse it.
tools/build-qt-windows.sh
cmake --preset windows >/dev/null
cmake --build --preset windows
cmake --preset dev >/dev/null
cmake --build --preset dev
ctest --preset dev -j2
# The Windows program under Wine, through its real window.
ctest --preset windows
