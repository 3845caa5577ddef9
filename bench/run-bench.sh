#!/bin/sh
# Builds the release preset and measures, each against a reference in the same run:
#   the durable level copy against the same protocol written plainly and an in-place copy,
#   and that protocol against itself, which shows how noisy the disk is in this run,
#   the backup list against a readdir floor,
#   the registry lookup for the game's key against grep -F, with the peak memory,
#   start-up (to the splash mapped and to its first drawing), its CPU time and the peak memory
#   with the main window up against a bare Qt program that shows one window with one line of
#   text.
#   and the whole program's --find-prefix on a prefix with a 60 MB system.reg against grep -F.
# Usage: bench/run-bench.sh [--registry] [scratch folder]   (the scratch folder needs about
# 3 GB free; with --registry only the registry rows run, which need about 150 MB)
# The copies, start-ups and lists of each round alternate which side goes first; each row
# gives the medians and the min / median / max of the per-round ratio (ours / reference).
set -eu
only=""
if [ "${1:-}" = --registry ]; then
    only=registry
    shift
fi
cd "$(dirname "$0")/.."
tools/install-deps.sh
# The release preset leaves the benchmarks out of the build ./run.sh makes.
cmake --preset release -DTORVEX_BUILD_BENCH=ON >/dev/null
cmake --build --preset release --target torvex torvex_bench bare_window startup_bench \
    torvex_level_files >/dev/null
out=build/release/bench
exe=build/release/src/shell/torvex

scratch=$(mktemp -d "${1:-${TMPDIR:-/tmp}}/torvex-bench.XXXXXX")
xvfb=""
trap '[ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true; rm -rf "$scratch"' EXIT

echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(nproc) cores," \
    "$(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo), Linux $(uname -r)," \
    "scratch on $(df -T "$scratch" | awk 'NR == 2 { print $2 }')"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-26s | %-29s | %-29s | %s\n' "figure" "ours" "reference" "ratio min med max"

if [ -z "$only" ]; then
for size in 1 64 512; do
    head -c "${size}M" /dev/urandom >"$scratch/level-${size}MiB.rif"
    # The targets exist beforehand: each copy replaces a file, as a level copy does.
    for target in a b c d; do cp "$scratch/level-${size}MiB.rif" "$scratch/$target.rif"; done
    sync
    # A multiple of four, so that each side starts a round as often as the others.
    case $size in 1) rounds=20 ;; 64) rounds=8 ;; *) rounds=8 ;; esac
    "$out/torvex_bench" copy "$scratch/level-${size}MiB.rif" "$scratch" "$rounds"
    rm -f "$scratch/level-${size}MiB.rif" "$scratch"/[abcd].rif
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
"$out/torvex_bench" backups "$list" 21
rm -rf "$list"
fi

# A Wine prefix's system.reg: `keys` keys like a real prefix's, the game's key among them with
# `game` values more than its path, and after them one key of `big` values.
make_registry() {
    awk -v keys="$2" -v game="$3" -v big="$4" 'BEGIN {
        print "WINE REGISTRY Version 2"
        print ";; All keys relative to \\\\Machine"
        print ""
        print "#arch=win64"
        print ""
        for (k = 0; k < keys; k++) {
            if (k == int(keys * 0.6)) {
                print "[Software\\\\Wow6432Node\\\\Fox Interactive\\\\Aliens versus Predator] 1700000000"
                print "#time=1d9a"
                print "\"Path\"=\"C:\\\\Program Files (x86)\\\\AvP\""
                for (v = 0; v < game; v++)
                    printf "\"Setting%d\"=dword:%08x\n", v, v
                print ""
            }
            printf "[Software\\\\Classes\\\\CLSID\\\\{%08X-0000-0000-0000-000000000000}] 1700000000\n", k
            printf "#time=1d9a\n@=\"Component %d\"\n\"ThreadingModel\"=\"Both\"\n", k
            printf "\"Path\"=str(2):\"%%SystemRoot%%\\\\system32\\\\c%d.dll\"\n\n", k
        }
        print "[Software\\\\Big] 1700000000"
        for (v = 0; v < big; v++)
            printf "\"Value%d\"=\"some text of a value, number %d\"\n", v, v
    }' >"$1"
}
make_registry "$scratch/prefix.reg" 60000 0 0
make_registry "$scratch/50MB-other-key.reg" 1000 0 1150000
# The game's key itself holding half a million values: only the first is kept.
make_registry "$scratch/game-key-500k-values.reg" 1000 500000 0
for reg in prefix 50MB-other-key game-key-500k-values; do
    echo "$reg.reg: $(($(stat -c %s "$scratch/$reg.reg") / 1048576)) MiB"
    "$out/torvex_bench" registry "$scratch/$reg.reg" 9
    rm -f "$scratch/$reg.reg"
done
# The whole program, from its start to its answer, on a prefix whose system.reg is 60 MB with
# the game's key 60% into it; then its peak memory on the 10 MiB one, to compare.
for keys in 330000 60000 1000; do
    mkdir -p "$scratch/pfx-$keys"
    game=0
    [ "$keys" -ne 1000 ] || game=500000 # the game's key with half a million values
    make_registry "$scratch/pfx-$keys/system.reg" $keys $game 0
    echo "prefix with a $(($(stat -c %s "$scratch/pfx-$keys/system.reg") / 1048576)) MiB system.reg:"
    "$out/torvex_bench" find-prefix "$exe" "$scratch/pfx-$keys" 9
    rm -rf "$scratch/pfx-$keys"
done
[ -z "$only" ] || { echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"; exit 0; }

# Start-up on a private X server, Torvex working on the demo game.
tools/make-demo-prefix.sh "$scratch/prefix" build/release/tools/level-files/torvex_level_files
Xvfb -displayfd 9 -nolisten tcp -screen 0 1280x800x24 9>"$scratch/display" >/dev/null 2>&1 &
xvfb=$!
# Xvfb writes its display number once it accepts clients; one that died or hangs ends the run.
tries=0
while [ ! -s "$scratch/display" ]; do
    if ! kill -0 "$xvfb" 2>/dev/null || [ $tries -ge 100 ]; then
        echo "run-bench.sh: Xvfb did not start within 10 s" >&2
        exit 1
    fi
    tries=$((tries + 1))
    sleep 0.1
done
export DISPLAY=":$(cat "$scratch/display")" QT_QPA_PLATFORM=xcb WINEPREFIX="$scratch/prefix"
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$out/startup_bench" start 15 "$out/bare_window" "$exe"
# The main window is the second window mapped, after the splash (3.6 s).
"$out/startup_bench" memory 5 2 "$out/bare_window" "$exe"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
