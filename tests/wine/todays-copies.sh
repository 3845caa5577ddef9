#!/bin/sh
# Runs the Windows program under Wine on the game as Steam and GOG sell it today, in a fresh
# prefix that has no key of the game: first a Steam copy (AvP_Classic.exe in bin, avp_rifs
# beside bin), which Steam records in HKCU\Software\Valve\Steam (SteamPath, forward slashes,
# lower case) and the library's appmanifest_3730.acf; then a GOG copy, which GOG records under
# HKLM\Software\GOG.com\Games\<id> in the 32-bit view. Each time the main window must come up
# without a box, and a copy and a restore must work in that copy's avp_rifs.
#
#   tests/wine/todays-copies.sh PROGRAM_DIR SCREENSHOT_DIR LEVEL_FILES_EXE
set -eu

if [ $# -ne 3 ]; then
  echo "usage: $0 PROGRAM_DIR SCREENSHOT_DIR LEVEL_FILES_EXE" >&2
  exit 2
fi
program_dir=$(cd "$1" && pwd)
shots=$2
level_files=$3
. "$(dirname "$0")/lib.sh"

# make_classic FOLDER BIN: today's copy in FOLDER (a program path below C:), its program
# AvP_Classic.exe in bin when BIN is "bin", its level folder named avp_rifs.
make_classic() {
  make_game "$1"
  rm -f "$game/avp.exe"
  mv "$game/AvP_Rifs" "$game/avp_rifs"
  rifs="$game/avp_rifs"
  if [ "$2" = bin ]; then
    mkdir -p "$game/bin"
    : >"$game/bin/AvP_Classic.exe"
  else
    : >"$game/AvP_Classic.exe"
  fi
}

start_x
make_prefix
program="$drive_c/Torvex"
cp -R "$program_dir" "$program"

step "a Steam copy"
make_classic 'Program Files (x86)\Steam\steamapps\common\Aliens versus Predator Classic' bin
printf '"AppState"\n{\n\t"appid"\t\t"3730"\n\t"installdir"\t\t"Aliens versus Predator Classic"\n}\n' \
  >"$drive_c/Program Files (x86)/Steam/steamapps/appmanifest_3730.acf"
$as_user wine reg add 'HKCU\Software\Valve\Steam' /v SteamPath /t REG_SZ \
  /d 'c:/program files (x86)/steam' /f >/dev/null 2>&1 || fail "reg add failed"
start_program "$program"
wait_for_main
no_box_with_main
picture steam-main-window
copy_and_restore
quit_program

step "a GOG copy"
rm -rf "$drive_c/Program Files (x86)/Steam"
$as_user wine reg delete 'HKCU\Software\Valve\Steam' /f >/dev/null 2>&1 || fail "reg delete failed"
make_classic 'GOG Games\Aliens versus Predator Classic 2000' top
key='HKLM\Software\GOG.com\Games\1207658951'
for value in 'path:C:\GOG Games\Aliens versus Predator Classic 2000' \
  'exe:C:\GOG Games\Aliens versus Predator Classic 2000\AvP_Classic.exe' \
  'gameName:Aliens versus Predator Classic 2000'; do
  $as_user wine reg add "$key" /v "${value%%:*}" /t REG_SZ /d "${value#*:}" /f /reg:32 \
    >/dev/null 2>&1 || fail "reg add failed"
done
start_program "$program"
wait_for_main
no_box_with_main
picture gog-main-window
copy_and_restore
quit_program
pass
