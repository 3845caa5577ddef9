#!/bin/sh
# Builds the fuzz harnesses with clang (the fuzz preset: libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs them: over their seeds only, which ctest does, or for a
# number of seconds on a copy of the seeds. Fails when clang is missing.
# Usage: tests/fuzz/run-fuzz.sh [seconds]   (seconds for each harness)
set -eu
cd "$(dirname "$0")/../.."
seconds=${1:-0}
if ! command -v clang++ >/dev/null 2>&1; then
    echo "run-fuzz.sh: clang++ is missing; tools/install-deps.sh --test installs it" >&2
    exit 1
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
# Each harness with its own seeds: the registry reader, then the launchers' files.
corpus=$(mktemp -d "${TMPDIR:-/tmp}/torvex-fuzz.XXXXXX")
trap 'rm -rf "$corpus"' EXIT
for pair in fuzz_registry:seeds fuzz_launchers:seeds-launchers; do
    harness=build/fuzz/tests/fuzz/${pair%%:*}
    seeds=tests/fuzz/${pair#*:}
    if [ "$seconds" -eq 0 ]; then
        "$harness" -runs=0 "$seeds"/*
        continue
    fi
    rm -rf "${corpus:?}"/*
    cp "$seeds"/* "$corpus"
    "$harness" "$corpus" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1
done
