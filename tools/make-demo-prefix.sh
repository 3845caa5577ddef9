#!/bin/sh
# Creates, once, a small Wine prefix layout in which Torvex finds a game to work on: the
# game's registry key as a 32-bit program in a win64 prefix sees it, drives c: and z:, the
# Windows directory, and a game folder whose level files each hold their own name.
# The level files' names come from the build's torvex_level_files, which prints the catalogue's
# files: the one given, else the newest one built in build/ (any preset).
# Usage: tools/make-demo-prefix.sh DIR [TORVEX_LEVEL_FILES]
set -eu

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 DIR [TORVEX_LEVEL_FILES]" >&2
  exit 2
fi
prefix=$1

if [ -f "$prefix/system.reg" ]; then
  exit 0
fi

if [ $# -eq 2 ]; then
  level_files=$2
else
  root="$(cd "$(dirname "$0")/.." && pwd)"
  level_files=$(ls -t "$root"/build/*/tools/level-files/torvex_level_files 2>/dev/null | head -n 1)
fi
if [ -z "$level_files" ] || [ ! -x "$level_files" ]; then
  echo "$0: torvex_level_files is not built (cmake --build --preset release)" >&2
  exit 1
fi

game_windows='C:\\Program Files (x86)\\Fox Interactive\\Aliens versus Predator'
game="$prefix/drive_c/Program Files (x86)/Fox Interactive/Aliens versus Predator"

mkdir -p "$prefix/dosdevices" "$prefix/drive_c/windows" "$game/AvP_Rifs"
ln -sfn ../drive_c "$prefix/dosdevices/c:"
ln -sfn / "$prefix/dosdevices/z:"
: >"$game/avp.exe"

# Every level file and slot file of the catalogue.
names=$("$level_files")
[ -n "$names" ] || { echo "$0: $level_files printed no file names" >&2; exit 1; }
printf '%s\n' "$names" | while read -r name; do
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
