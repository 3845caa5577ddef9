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
cmake --preset dev >/dev/null
cmake --build --preset dev
ctest --preset dev -j2
