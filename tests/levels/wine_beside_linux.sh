#!/bin/sh
# A Linux Torvex and the Windows Torvex under Wine copy and restore in one level folder at
# once, round after round: their locks never meet (flock on Linux, a named mutex in the
# wineserver), so the files alone must keep the game's level. After every round the game's own
# temple.rif is in temple.rif or in temple.bak, a backup holds nothing else, and nothing of the
# copies is left in the folder.
# Run inside with-wine-prefix.sh:
#   with-wine-prefix.sh tests/levels/wine_beside_linux.sh WINDOWS_WORKER.exe LINUX_WORKER [ROUNDS]
set -eu
windows=$1
linux=$2
rounds=${3:-30}
if [ -x /usr/lib/wine/wine64 ]; then wine=/usr/lib/wine/wine64; else wine=wine64; fi
if [ -x /usr/lib/wine/wineserver64 ]; then server=/usr/lib/wine/wineserver64; else server=wineserver; fi
# One server for every round, so that each Windows worker starts in a fraction of a second.
"$server" -p
scratch=$(mktemp -d -t torvex-beside.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
original="game's temple.rif"
failures=0
overlaps=0
total=0

# round WHO-RESTORES: "linux" or "windows" restores temple.bak while the other copies a level
# into temple.rif; "both" makes both copy.
round() {
    who=$1
    folder="$scratch/r$total/AvP_Rifs"
    mkdir -p "$folder"
    printf 'level hangar.rif' >"$folder/temple.rif"
    printf '%s' "$original" >"$folder/temple.bak"
    printf 'level hangar.rif' >"$folder/hangar.rif"
    printf 'level vaults.rif' >"$folder/vaults.rif"
    go="$scratch/go$total"
    case $who in
    linux) linuxJob="restore temple.bak" windowsJob="copy 0 Vaults - P3" ;;
    windows) linuxJob="copy 0 Vaults - P3" windowsJob="restore temple.bak" ;;
    *) linuxJob="copy 0 Vaults - P3" windowsJob="copy 0 Hanger - M6" ;;
    esac
    seed=$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')
    set -f
    # shellcheck disable=SC2086 # the jobs are words; the level's name is the rest
    set -- $linuxJob
    if [ "$1" = copy ]; then
        "$linux" "$folder" "$seed" "after=$go" copy "$2" "$3 $4 $5" >"$scratch/linux.out" 2>&1 &
    else
        "$linux" "$folder" "$seed" "after=$go" restore "$2" >"$scratch/linux.out" 2>&1 &
    fi
    linuxPid=$!
    # shellcheck disable=SC2086
    set -- $windowsJob
    winFolder="Z:$(printf '%s' "$folder" | tr / '\\')"
    if [ "$1" = copy ]; then
        "$wine" "$windows" "$winFolder" "$seed" "after=Z:$(printf '%s' "$go" | tr / '\\')" \
            copy "$2" "$3 $4 $5" >"$scratch/windows.out" 2>&1 &
    else
        "$wine" "$windows" "$winFolder" "$seed" "after=Z:$(printf '%s' "$go" | tr / '\\')" \
            restore "$2" >"$scratch/windows.out" 2>&1 &
    fi
    windowsPid=$!
    set +f
    # Both wait for this file; Wine takes a while to start, so it comes once both say they wait
    # (or one has ended, which its wait below reports).
    waited=0
    until grep -qs '^waiting' "$scratch/linux.out" && grep -qs '^waiting' "$scratch/windows.out"; do
        kill -0 "$linuxPid" 2>/dev/null && kill -0 "$windowsPid" 2>/dev/null || break
        [ "$waited" -lt 600 ] || { echo "round $total: the workers did not start within 60 s"; exit 1; }
        sleep 0.1
        waited=$((waited + 1))
    done
    : >"$go"
    wait "$linuxPid" || { echo "round $total: the Linux worker failed"; cat "$scratch/linux.out"; failures=$((failures + 1)); }
    wait "$windowsPid" || { echo "round $total: the Windows worker failed"; cat "$scratch/windows.out"; failures=$((failures + 1)); }
    slot=$(cat "$folder/temple.rif" 2>/dev/null || echo '<missing>')
    backup=$(cat "$folder/temple.bak" 2>/dev/null || echo '<missing>')
    leftovers=$(ls -A "$folder" | grep -v -x -e temple.rif -e temple.bak -e hangar.rif -e vaults.rif || true)
    if { [ "$slot" != "$original" ] && [ "$backup" != "$original" ]; } ||
        { [ "$backup" != "$original" ] && [ "$backup" != '<missing>' ]; } || [ -n "$leftovers" ]; then
        echo "round $total ($who restores): temple.rif holds '$slot', temple.bak '$backup', left: '$leftovers'"
        echo "Linux:"; cat "$scratch/linux.out"
        echo "Windows:"; tr -d '\r' <"$scratch/windows.out"
        failures=$((failures + 1))
    fi
    # Whether the two were at work at the same time, by the wall clock both read.
    l=$(grep '^worked' "$scratch/linux.out" | tail -n 1)
    w=$(tr -d '\r' <"$scratch/windows.out" | grep '^worked' | tail -n 1)
    if [ -n "$l" ] && [ -n "$w" ]; then
        set -- $l $w
        if [ "$2" -lt "$6" ] && [ "$5" -lt "$3" ]; then overlaps=$((overlaps + 1)); fi
    fi
    total=$((total + 1))
}

i=0
while [ "$i" -lt "$rounds" ]; do
    round linux
    round windows
    round both
    i=$((i + 1))
done
"$server" -k 2>/dev/null || true
echo "$total rounds, $overlaps with both at work at once, $failures failed"
[ "$failures" -eq 0 ] || exit 1
# Otherwise the two never met, and the rounds showed nothing.
[ "$overlaps" -gt $((total / 2)) ] || { echo "the two rarely worked at the same time"; exit 1; }
