#!/bin/sh
# Creates, once, a small Wine prefix layout in which Torvex finds a game to work on: the
# game's registry key as a 32-bit program in a win64 prefix sees it, drives c: and z:, the
# Windows directory, and a game folder whose level files each hold their own name.
# Usage: tools/make-demo-prefix.sh DIR
set -eu

if [ $# -ne 1 ]; then
  echo "usage: $0 DIR" >&2
  exit 2
fi
prefix=$1
catalogue="$(cd "$(dirname "$0")/.." && pwd)/src/levels/LevelCatalogue.cpp"

if [ -f "$prefix/system.reg" ]; then
  exit 0
fi

game_windows='C:\\Program Files (x86)\\Fox Interactive\\Aliens versus Predator'
game="$prefix/drive_c/Program Files (x86)/Fox Interactive/Aliens versus Predator"

mkdir -p "$prefix/dosdevices" "$prefix/drive_c/windows" "$game/AvP_Rifs"
ln -sfn ../drive_c "$prefix/dosdevices/c:"
ln -sfn / "$prefix/dosdevices/z:"
: >"$game/avp.exe"

# Every level file and slot file of the catalogue.
grep -o '"[^"]*\.rif"' "$catalogue" | tr -d '"' | sort -u | while read -r name; do
  printf '%s' "$name" >"$game/AvP_Rifs/$name"
done

now=$(date +%s)
# Written last, so that an interrupted run is redone next time.
tmp="$prefix/system.reg.tmp"
{
  printf 'WINE REGISTRY Version 2\n'
  printf ';; All keys relative to \\\\Machine\n\n'
  printf '#arch=win64\n\n'
  printf '[Software\\\\Wow6432Node\\\\Fox Interactive\\\\Aliens versus Predator] %s\n' "$now"
  printf '#time=1d9a0c2b3e4f500\n'
  printf '"Path"="%s"\n' "$game_windows"
  printf '"Version"=dword:00000001\n'
} >"$tmp"
mv "$tmp" "$prefix/system.reg"
