#!/bin/sh
# Runs the Windows program under Wine from its portable folder, unpacked into a folder whose
# name lies outside the ANSI code page, in a fresh prefix whose registry names a game folder
# that does too (C:\Игры\AvP), on a private X server, and works through its real main window:
# the folder holds every file the program looks for beside it, the window appears with its
# elliptic shape and no message, a copy backs up and overwrites the ALIEN slot file and a
# restore puts the game's file back, Shift+F10 opens the menu, whose skin chooser lists the
# shipped skins and makes one current, a drag on the background moves the window, F1 opens the
# help file from that folder and says so when it cannot, and the quit picture ends it.
#
#   tests/wine/mainwindow.sh PROGRAM_DIR SCREENSHOT_DIR LEVEL_FILES_EXE
#
# PROGRAM_DIR holds torvex.exe with its libraries as the windows preset lays them out. The
# screenshots of each step go to SCREENSHOT_DIR. LEVEL_FILES_EXE is the build's
# torvex_level_files.exe, which prints the names of the catalogue's files.
set -eu

if [ $# -ne 3 ]; then
  echo "usage: $0 PROGRAM_DIR SCREENSHOT_DIR LEVEL_FILES_EXE" >&2
  exit 2
fi
program_dir=$(cd "$1" && pwd)
shots=$2
level_files=$3
. "$(dirname "$0")/lib.sh"

# What the program looks for beside it, and nothing else: the portable folder as it ships.
expected="currentskin.cfg
libgcc_s_seh-1.dll
libstdc++-6.dll
libwinpthread-1.dll
platforms/qwindows.dll
Qt6Core.dll
Qt6Gui.dll
Qt6Widgets.dll
$(cd "$wine_lib/../../resources" && find skins -type f | sort)
styles/qwindowsvistastyle.dll
torvex.chm
torvex.exe"
sorted() { printf '%s\n' "$1" | LC_ALL=C sort; }
actual=$(cd "$program_dir" && find . -type f ! -path './skins/default/*' | sed 's|^\./||')
[ "$(sorted "$actual")" = "$(sorted "$expected")" ] ||
  fail "the program folder differs from what ships: $(sorted "$actual" | diff - "$(sorted "$expected" >"$work/expected" && echo "$work/expected")" | grep '^[<>]' | tr '\n' ' ')"
# Stripped: no debug sections left in what ships.
for f in torvex.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll; do
  x86_64-w64-mingw32-objdump -h "$program_dir/$f" | grep -q '\.debug_' && fail "$f keeps its debug sections"
done
# The manifest and the version information.
for text in 'level="asInvoker"' '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}' '>true</longPathAware>'; do
  strings "$program_dir/torvex.exe" | grep -qF "$text" || fail "torvex.exe's manifest lacks $text"
done
for text in CompanyName LegalCopyright "The Torvex developers"; do
  strings -el "$program_dir/torvex.exe" | grep -qF "$text" || fail "torvex.exe's version lacks $text"
done

start_x
make_prefix
make_game 'Игры\AvP'
register_game 'Игры\AvP'

# The program in a folder of its own in the prefix, as a user would unpack it.
program="$drive_c/Программы/Torvex"
mkdir -p "$(dirname "$program")"
cp -R "$program_dir" "$program"

step "starting torvex.exe"
start_program "$program"
wait_for_main
# The task bar shows the application title, with nothing appended.
title=$(xdotool getwindowname "$main")
[ "$title" = TORVEX ] || fail "the main window is titled \"$title\", not \"TORVEX\""
no_box_with_main
picture 1-main-window
# The elliptic region reaches the X server as the window's shape.
xwininfo -shape -id "$main" | grep -q "No window shape defined" &&
  fail "the main window has no shape"
# A portable folder keeps its skins beside the executable.
[ -f "$program/skins/default/skin.cfg" ] || fail "the default skin was not written beside torvex.exe"

copy_and_restore

skin_file="$program/currentskin.cfg"
choose_skin_by_keyboard hive

# A left drag on the background moves the window.
step "dragging the window by its background"
xdotool mousemove "$((left + 60))" "$((top + 196))" mousedown 1 \
  mousemove "$((left + 80))" "$((top + 206))" mousemove "$((left + 110))" "$((top + 226))" \
  mouseup 1
moved() {
  eval "$(xdotool getwindowgeometry --shell "$main")"
  [ "$X" = "$((left + 50))" ] && [ "$Y" = "$((top + 30))" ]
}
wait_until 10 moved || fail "the drag did not move the window by 50,30 (it is at $X,$Y)"
left=$X
top=$Y

# F1 opens the help file whatever letters its folder's name holds: hh.exe, which reads its
# command line in the system's code page, reads C:\Программы as C:\????????? and opens nothing.
# A help file that did not open is said so.
step "F1 with a damaged help file"
mv "$program/torvex.chm" "$work/torvex.chm"
printf 'not a help file' >"$program/torvex.chm"
click 117 115 # the level list has the keyboard
xdotool key F1
answer_box 10-help-damaged TORVEX
mv "$work/torvex.chm" "$program/torvex.chm"
step "F1 in the level list opens the help file"
click 117 115
xdotool key F1
found_help() { help=$(xdotool search --onlyvisible --name '^Torvex Help$' 2>/dev/null | head -n 1) && [ -n "$help" ]; }
wait_until 30 found_help || fail "F1 opened no help window"
dialog=$help
# A box from F1 would come once the help window is up, and hold the quit picture below.
no_box_with_main
picture 11-help
# Alt+F4 closes the help window, which has the keyboard and covers the quit picture.
xdotool key alt+F4
help_gone() { ! xwininfo -id "$help" 2>/dev/null | grep -q IsViewable; }
wait_until 20 help_gone || fail "Alt+F4 did not close the help window"
dialog=""

quit_program
pass
