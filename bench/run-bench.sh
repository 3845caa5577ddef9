#!/bin/sh
# Builds the release preset and times the durable level copy and the backup list refresh
# against cp + sync and find, in the same run. Usage: bench/run-bench.sh [scratch folder]
# The scratch folder (default: a new one under $TMPDIR) needs about 1.8 GB free.
set -eu
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target torvex_bench >/dev/null
bench=build/release/bench/torvex_bench

scratch=$(mktemp -d "${1:-${TMPDIR:-/tmp}}/torvex-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
echo "scratch folder on $(stat -f -c %T "$scratch"), $(nproc) cores"

for size in 1 64 512; do
    head -c "${size}M" /dev/urandom >"$scratch/level-${size}MiB.rif"
    # Both targets exist beforehand: each copy replaces a file, as a level copy does.
    cp "$scratch/level-${size}MiB.rif" "$scratch/a.rif"
    cp "$scratch/level-${size}MiB.rif" "$scratch/b.rif"
    sync
    case $size in 1) repeats=21 ;; 64) repeats=9 ;; *) repeats=5 ;; esac
    "$bench" copy "$scratch/level-${size}MiB.rif" "$scratch" "$repeats"
    rm -f "$scratch/level-${size}MiB.rif" "$scratch/a.rif" "$scratch/b.rif"
done

list="$scratch/AvP_Rifs"
mkdir "$list"
(
    cd "$list"
    i=0
    while [ $i -lt 20000 ]; do
        if [ $((i % 10)) -eq 0 ]; then
            case $((i % 20)) in 0) : >"level$i.bak" ;; *) : >"LEVEL$i.BAK" ;; esac
        else
            : >"level$i.rif"
        fi
        i=$((i + 1))
    done
)
"$bench" backups "$list" 21
