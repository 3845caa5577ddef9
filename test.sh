#!/bin/sh
# Builds the developer preset (sanitizers on) and runs every test.
set -eu
cd "$(dirname "$0")"
tools/install-deps.sh --test
# The Windows implementation of the platform layer must at least compile.
cmake --preset mingw-platform >/dev/null
cmake --build --preset mingw-platform
cmake --preset dev >/dev/null
cmake --build --preset dev
ctest --preset dev -j2
