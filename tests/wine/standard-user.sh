#!/bin/sh
# The program as a standard user runs it: an unprivileged user (through setpriv) whose program
# folder and Windows folder are read-only to them, as C:\Program Files\Torvex and C:\windows
# are on Windows. With the game in the registry it starts with no message, keeps its skins in
# the user's data folder and makes a skin current there. Without it, the folder the player
# chooses in the game directory dialog, which cannot go into the shared configuration file, is
# kept for this user: the next start finds it first, with no message, and a copy and a restore
# work in it.
#
#   tests/wine/standard-user.sh PROGRAM_DIR SCREENSHOT_DIR LEVEL_FILES_EXE
#
# LEVEL_FILES_EXE is the build's torvex_level_files.exe. Runs as root (it hands the program
# to another user).
set -eu

if [ $# -ne 3 ]; then
  echo "usage: $0 PROGRAM_DIR SCREENSHOT_DIR LEVEL_FILES_EXE" >&2
  exit 2
fi
program_dir=$(cd "$1" && pwd)
shots=$2
level_files=$3
. "$(dirname "$0")/lib.sh"

[ "$(id -u)" -eq 0 ] || fail "run as root: the program runs as another, unprivileged user"
command -v setpriv >/dev/null 2>&1 || fail "setpriv is missing (util-linux)"
# A user of its own; Wine works only in a prefix its user owns.
uid=65534
mkdir -p "$work/home" "$work/prefix"
chown "$uid:$uid" "$work/home" "$work/prefix"
as_user="setpriv --reuid=$uid --regid=$uid --clear-groups env HOME=$work/home USER=player"

start_x
make_prefix
make_game 'Games\AvP'
chown -R "$uid:$uid" "$game"
register_game 'Games\AvP'

# The program folder and the Windows folder belong to another user and cannot be written.
program="$drive_c/Games/Torvex"
cp -R "$program_dir" "$program"
chown -R 0:0 "$program" "$drive_c/windows"
chmod -R go-w "$program"
chmod go-w "$drive_c/windows"
$as_user sh -c ': >"$1/x"' sh "$program" 2>/dev/null && fail "the user can write the program folder"

step "starting torvex.exe as the user, the game in the registry"
start_with_user_skins "$program"
skin_file="$data/currentskin.cfg"
choose_skin_by_keyboard hive
quit_program

step "starting without the game's key: the game directory dialog"
$as_user wine reg delete 'HKLM\Software\Fox Interactive\Aliens versus Predator' /f /reg:32 >/dev/null 2>&1 ||
  fail "reg delete failed"
start_program "$program"
main=""
answer_box 10-no-registry TORVEX
answer_box 11-no-config TORVEX
found_dialog() { dialog=$(xdotool search --onlyvisible --name '^Enter Your Avp Directory$' 2>/dev/null | head -n 1) && [ -n "$dialog" ]; }
wait_until 30 found_dialog || fail "the game directory dialog did not come"
# The lists stand on the program's folder, C:\Games\Torvex: up to C:\Games, into AvP, then
# avp.exe in the file list, and OK. Each key is handled, and the lists filled, before the next
# is read.
eval "$(xdotool getwindowgeometry --shell "$dialog")"
xdotool mousemove "$((X + 230))" "$((Y + HEIGHT - 120))" click 1 # the folder list
xdotool key Home Down Return Down Return
picture 12-dialog
xdotool key shift+Tab space
picture 13-avp-exe
xdotool key alt+o
answer_box 14-kept-for-this-user TORVEX
dialog=""
wait_for_main
no_box_with_main
first_line_is "$data/gamedir.cfg" 'C:\Games\AvP\' || fail "the choice was not kept for this user"
[ ! -e "$drive_c/windows/Morvaneutil.cfg" ] || fail "a shared configuration file appeared"
quit_program

step "the next start finds the folder kept for this user first, without a box"
start_program "$program"
main=""
wait_for_main
no_box_with_main
copy_and_restore
quit_program
pass
