#!/bin/sh
# Builds the fuzz harnesses with clang (the fuzz preset: libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs them: over their seeds only, which ctest does, or for a
# number of seconds on a copy of the seeds. Fails when clang is missing.
# Usage: tests/fuzz/run-fuzz.sh [seconds]
set -eu
cd "$(dirname "$0")/../.."
seconds=${1:-0}
if ! command -v clang++ >/dev/null 2>&1; then
    echo "run-fuzz.sh: clang++ is missing; tools/install-deps.sh --test installs it" >&2
    exit 1
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
harness=build/fuzz/tests/fuzz/fuzz_registry
if [ "$seconds" -eq 0 ]; then
    exec "$harness" -runs=0 tests/fuzz/seeds/*
fi
corpus=$(mktemp -d "${TMPDIR:-/tmp}/torvex-fuzz.XXXXXX")
trap 'rm -rf "$corpus"' EXIT
cp tests/fuzz/seeds/* "$corpus"
"$harness" "$corpus" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1
