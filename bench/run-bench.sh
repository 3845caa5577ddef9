#!/bin/sh
# Builds the release preset and times the durable level copy, the backup list refresh and the
# registry lookup against cp + sync, find and grep -F, in the same run. Usage: bench/run-bench.sh [scratch folder]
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
                    printf "\"Extra%d\"=dword:%08x\n", v, v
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
make_registry "$scratch/50MB-game-key.reg" 1000 1800000 0
for reg in prefix 50MB-other-key 50MB-game-key; do
    echo "$reg.reg: $(($(stat -c %s "$scratch/$reg.reg") / 1048576)) MiB"
    "$bench" registry "$scratch/$reg.reg" 7
done
