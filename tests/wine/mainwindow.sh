#!/bin/sh
# Runs the Windows program under Wine, in a fresh prefix that holds the game's registry key and
# a game folder, on a private X server, and works through its real main window: the window
# appears with its elliptic shape, a drag on its background moves it, a copy backs up and
# overwrites the ALIEN slot file and a restore puts the game's file back.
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

for tool in wine wineserver Xvfb xdotool xwininfo import; do
  command -v "$tool" >/dev/null 2>&1 || {
    echo "FAIL: $tool is missing (tools/install-deps.sh installs it)" >&2
    exit 1
  }
done

work=$(mktemp -d)
xvfb=""
cleanup() {
  # Ends the Wine processes of this prefix only, then the X server this script started.
  WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -n "${DISPLAY:-}" ] && import -window root "$shots/failure.png" 2>/dev/null &&
    echo "the screen at the failure: $shots/failure.png" >&2
  exit 1
}
step() { echo "-- $*"; }

# wait_for SECONDS COMMAND...: retries COMMAND every half second until it succeeds.
wait_for() {
  tries=$(($1 * 2))
  shift
  while ! "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.5
  done
}

mkdir -p "$shots"
rm -f "$shots"/*.png

# A private X server on a free display.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
wait_for 30 test -s "$work/display" || fail "Xvfb did not start"
DISPLAY=:$(cat "$work/display")
export DISPLAY

# A fresh 64-bit prefix, without Wine's offers to install Mono and Gecko.
WINEPREFIX="$work/prefix"
WINEARCH=win64
WINEDEBUG=-all
WINEDLLOVERRIDES="mscoree=;mshtml="
export WINEPREFIX WINEARCH WINEDEBUG WINEDLLOVERRIDES
step "creating a Wine prefix"
wine wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot failed: $(tail -n 5 "$work/wineboot.log")"
wineserver -w

# The game: its key in the registry's 32-bit view, where a 32-bit game's installer writes it,
# and a level folder whose files each hold their own name.
game="$WINEPREFIX/drive_c/Games/AVP"
mkdir -p "$game/AvP_Rifs"
: >"$game/avp.exe"
wine "$level_files" >"$work/level-files" 2>"$work/level-files.log" && [ -s "$work/level-files" ] ||
  fail "$level_files printed no file names: $(tail -n 5 "$work/level-files.log")"
tr -d '\r' <"$work/level-files" | while read -r name; do
  printf '%s' "$name" >"$game/AvP_Rifs/$name"
done
wine reg add 'HKLM\Software\Fox Interactive\Aliens versus Predator' /v Path /t REG_SZ \
  /d 'C:\Games\AVP' /f /reg:32 >/dev/null 2>&1 || fail "reg add failed"

# The program in a folder of its own in the prefix, as a user would unpack it.
program="$WINEPREFIX/drive_c/Torvex"
cp -R "$program_dir" "$program"
for f in torvex.exe torvex.chm Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
  libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  [ -f "$program/$f" ] || fail "$f is not beside torvex.exe"
done

step "starting torvex.exe"
(cd "$program" && exec wine torvex.exe) >"$work/torvex.log" 2>&1 &

# window_of_size WIDTH HEIGHT: prints the id of a visible window of that size.
window_of_size() {
  for id in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)" || continue
    if [ "$WIDTH" = "$1" ] && [ "$HEIGHT" = "$2" ]; then
      echo "$id"
      return 0
    fi
  done
  return 1
}
# A message box: a visible window besides the main window, taller than a tooltip and smaller
# than the screen (which some X servers list as a window of its own).
message_box() {
  for id in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do
    [ "$id" = "$main" ] && continue
    eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)" || continue
    if [ "$HEIGHT" -ge 60 ] && [ "$HEIGHT" -lt 600 ]; then
      echo "$id"
      return 0
    fi
  done
  return 1
}
found_main() { main=$(window_of_size 676 393); }
found_box() { box=$(message_box); }
box_gone() { ! xwininfo -id "$box" 2>/dev/null | grep -q IsViewable; }

main=""
wait_for 180 found_main || fail "the 676 x 393 main window did not appear"
eval "$(xdotool getwindowgeometry --shell "$main")"
left=$X
top=$Y
step "main window $main at $left,$top"
# The task bar shows the application title, with nothing appended.
title=$(xdotool getwindowname "$main")
[ "$title" = TORVEX ] || fail "the main window is titled \"$title\", not \"TORVEX\""
sleep 1
import -window root "$shots/1-main-window.png"

# The elliptic region reaches the X server as the window's shape.
xwininfo -shape -id "$main" | grep -q "No window shape defined" &&
  fail "the main window has no shape"

# click X Y: a left click at a point of the main window.
click() {
  xdotool mousemove "$((left + $1))" "$((top + $2))" click 1
  sleep 0.5
}
# answer_box NAME CAPTION: answers the message box with its default button after checking its
# caption; NAME names the screenshot.
answer_box() {
  box=""
  wait_for 30 found_box || fail "no message box for $1"
  sleep 0.5
  import -window root "$shots/$1.png"
  caption=$(xdotool getwindowname "$box")
  echo "   box \"$caption\""
  [ "$caption" = "$2" ] || fail "the box for $1 is captioned \"$caption\", not \"$2\""
  # A click on the box's text gives it the keyboard, which then presses its default button.
  eval "$(xdotool getwindowgeometry --shell "$box")"
  xdotool mousemove "$((X + WIDTH / 2))" "$((Y + HEIGHT / 3))" click 1
  sleep 0.5
  xdotool key Return
  wait_for 20 box_gone || fail "the message box for $1 did not close"
}
file_holds() { [ -f "$1" ] && [ "$(cat "$1")" = "$2" ]; }

rifs="$game/AvP_Rifs"
# ALIEN is selected at start; the first level of its list is "Derelict - M1", derelict.rif.
step "copying Derelict - M1 over the ALIEN slot"
click 117 115
click 335 280
answer_box 2-backing-up TORVEX
answer_box 3-done TORVEX
# The program goes on once a box is closed: give it a moment on a loaded machine.
wait_for 10 file_holds "$rifs/temple.bak" temple.rif || fail "temple.bak does not hold the game's temple.rif"
wait_for 10 file_holds "$rifs/temple.rif" derelict.rif || fail "temple.rif does not hold derelict.rif"
sleep 0.5
import -window root "$shots/4-after-copy.png"

step "restoring temple.bak"
click 461 119
click 499 303
answer_box 5-restored Information
wait_for 10 file_holds "$rifs/temple.rif" temple.rif || fail "temple.rif was not restored"
no_file() { [ ! -e "$1" ]; }
wait_for 10 no_file "$rifs/temple.bak" || fail "temple.bak was not deleted after the restore"
sleep 0.5
import -window root "$shots/6-after-restore.png"

# A left drag on the background moves the window.
step "dragging the window by its background"
xdotool mousemove "$((left + 60))" "$((top + 196))" mousedown 1 \
  mousemove "$((left + 80))" "$((top + 206))" mousemove "$((left + 110))" "$((top + 226))" \
  mouseup 1
moved() {
  eval "$(xdotool getwindowgeometry --shell "$main")"
  [ "$X" = "$((left + 50))" ] && [ "$Y" = "$((top + 30))" ]
}
wait_for 10 moved || fail "the drag did not move the window by 50,30 (it is at $X,$Y)"
left=$X
top=$Y

# The quit picture ends the program.
step "quitting"
click 651 195
no_main() { ! window_of_size 676 393 >/dev/null; }
wait_for 20 no_main || fail "the main window is still there after the quit picture"
echo "PASS: screenshots in $shots"
