#!/bin/sh
# Builds the developer preset (sanitizers on) and the Windows program, and runs every test:
# the Linux ones natively, the Windows ones under Wine.
set -eu
cd "$(dirname "$0")"
tools/install-deps.sh --test
# Paths below the checkout are hashed as relative ones, so that a second clone or work tree
# reuses what the compiler cache holds.
CCACHE_BASEDIR=$(pwd)
export CCACHE_BASEDIR
# Qt for Windows, built from Debian's source into a cache folder the first time (long: see the
# README), found there at once afterwards.
tools/build-qt-windows.sh
# The Windows implementation of the platform layer, cross-compiled and run under Wine in a
# fresh prefix.
cmake --preset mingw-platform >/dev/null
cmake --build --preset mingw-platform
tests/platform/os/with-wine-prefix.sh --wine build/mingw/tests/platform/os/tst_platform_os.exe
# The whole Windows program.
cmake --preset windows >/dev/null
cmake --build --preset windows
cmake --preset dev >/dev/null
cmake --build --preset dev
# The Windows copy and restore under Wine beside the Linux ones in one level folder, their
# locks never meeting.
tests/platform/os/with-wine-prefix.sh tests/levels/wine_beside_linux.sh \
    build/mingw/tests/levels/windows/swap_worker.exe build/dev/tests/levels/swap_worker
ctest --preset dev -j2
# The Windows downloads (zip and installer), then the Windows program under Wine through its
# real windows: from its folder, as a standard user, and installed and uninstalled.
cpack --preset windows
ctest --preset windows
