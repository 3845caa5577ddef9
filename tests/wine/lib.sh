# Shared by the Wine tests: a private X server, a fresh 64-bit prefix, a game folder, and the
# helpers that find and drive the program's windows. Sourced by the tests, which set `shots`
# (their screenshot folder) first; everything else lives in $work and goes at the end.

for tool in wine wineserver Xvfb xdotool xwininfo import; do
  command -v "$tool" >/dev/null 2>&1 || {
    echo "FAIL: $tool is missing (tools/install-deps.sh installs it)" >&2
    exit 1
  }
done

wine_lib=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
chmod 755 "$work"
xvfb=""
as_user=""
started=$(date +%s)
cleanup() {
  # Ends the Wine processes of this prefix only, then the X server this script started.
  [ -n "${WINEPREFIX:-}" ] && $as_user wineserver -k 2>/dev/null || true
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
step() { echo "-- $(($(date +%s) - started))s: $*"; }
pass() { echo "PASS in $(($(date +%s) - started)) s: screenshots in $shots"; }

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

# start_x: a private X server on a free display.
start_x() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  wait_for 30 test -s "$work/display" || fail "Xvfb did not start"
  DISPLAY=:$(cat "$work/display")
  export DISPLAY
}

# make_prefix: a fresh 64-bit prefix in $work/prefix, without Wine's offers to install Mono
# and Gecko, made by $as_user (the one who runs the program: Wine uses only its own prefixes).
make_prefix() {
  WINEPREFIX="$work/prefix"
  WINEARCH=win64
  WINEDEBUG=-all
  WINEDLLOVERRIDES="mscoree=;mshtml="
  export WINEPREFIX WINEARCH WINEDEBUG WINEDLLOVERRIDES
  step "creating a Wine prefix"
  $as_user wine wineboot -i >"$work/wineboot.log" 2>&1 ||
    fail "wineboot failed: $(tail -n 5 "$work/wineboot.log")"
  $as_user wineserver -w
  drive_c="$WINEPREFIX/drive_c"
  appdata=$(ls -d "$drive_c"/users/*/AppData/Local 2>/dev/null | grep -v /Public/ | head -n 1)
  [ -d "$appdata" ] || fail "the prefix has no user folder"
}

# make_game FOLDER: the game in a folder of the prefix (a program path below C:), its level
# folder's files each holding their own name; `game` is its host path, `rifs` its levels. The
# names come from the build's torvex_level_files.exe (`level_files`), which prints the
# catalogue's files.
make_game() {
  game="$drive_c/$(printf '%s' "$1" | tr '\\' /)"
  rifs="$game/AvP_Rifs"
  mkdir -p "$rifs"
  : >"$game/avp.exe"
  $as_user wine "$level_files" >"$work/level-files" 2>"$work/level-files.log" && [ -s "$work/level-files" ] ||
    fail "$level_files printed no file names: $(tail -n 5 "$work/level-files.log")"
  tr -d '\r' <"$work/level-files" | while read -r name; do
    printf '%s' "$name" >"$rifs/$name"
  done
}

# register_game 'C:\Games\AvP': the game's key in the registry's 32-bit view, where a 32-bit
# game's installer writes it.
register_game() {
  LC_ALL=C.UTF-8 $as_user wine reg add 'HKLM\Software\Fox Interactive\Aliens versus Predator' \
    /v Path /t REG_SZ /d "C:\\$1" /f /reg:32 >/dev/null 2>&1 || fail "reg add failed"
}

# start_program FOLDER: starts torvex.exe from FOLDER (host path) with that as its working
# folder, as Explorer would.
start_program() {
  (cd "$1" && exec $as_user wine torvex.exe) >>"$work/torvex.log" 2>&1 &
}

# start_with_user_skins FOLDER: starts torvex.exe from FOLDER; its main window comes with no
# message, and the shipped skins and the current skin's file are in the user's data folder,
# `data`.
start_with_user_skins() {
  start_program "$1"
  wait_for_main
  no_box_with_main 2
  import -window root "$shots/1-main-window.png"
  data="$appdata/Torvex"
  [ -f "$data/skins/default/skin.cfg" ] && [ -f "$data/skins/hive/skin.cfg" ] &&
    [ -f "$data/currentskin.cfg" ] || fail "the player's skins are not in the user's data folder"
}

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
# A message box: a visible window besides the main window, a `dialog` the box belongs to and
# the splash, taller than a tooltip and smaller than the screen (which some X servers list as a
# window of its own).
dialog=""
message_box() {
  for id in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do
    [ "$id" = "$main" ] || [ "$id" = "$dialog" ] && continue
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" = splash ] && continue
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
no_main() { ! window_of_size 676 393 >/dev/null; }

# wait_for_main: the main window, with `left` and `top` its place.
wait_for_main() {
  main=""
  wait_for 180 found_main || fail "the 676 x 393 main window did not appear"
  eval "$(xdotool getwindowgeometry --shell "$main")"
  left=$X
  top=$Y
  step "main window $main at $left,$top"
}

# no_box_with_main SECONDS: no message box comes within SECONDS of the main window appearing.
no_box_with_main() {
  sleep "$1"
  box=$(message_box) || return 0
  import -window root "$shots/unexpected-box.png"
  fail "an unexpected box \"$(xdotool getwindowname "$box")\" (screenshot unexpected-box.png)"
}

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
# first_line_is FILE TEXT: line 1 of FILE, without its CR LF, is TEXT.
first_line_is() { [ -f "$1" ] && [ "$(head -n 1 "$1" | tr -d '\r')" = "$2" ]; }
no_file() { [ ! -e "$1" ]; }

# copy_and_restore: copies "Derelict - M1" over the ALIEN slot through the main window and
# restores the game's file, checking the level folder at each step.
copy_and_restore() {
  # ALIEN is selected at start; the first level of its list is "Derelict - M1", derelict.rif.
  step "copying Derelict - M1 over the ALIEN slot"
  click 117 115
  click 335 280
  answer_box 2-backing-up TORVEX
  answer_box 3-done TORVEX
  # The program goes on once a box is closed: give it a moment on a loaded machine.
  wait_for 10 file_holds "$rifs/temple.bak" temple.rif ||
    fail "temple.bak does not hold the game's temple.rif"
  wait_for 10 file_holds "$rifs/temple.rif" derelict.rif || fail "temple.rif does not hold derelict.rif"
  sleep 0.5
  import -window root "$shots/4-after-copy.png"

  step "restoring temple.bak"
  click 461 119
  click 499 303
  answer_box 5-restored Information
  wait_for 10 file_holds "$rifs/temple.rif" temple.rif || fail "temple.rif was not restored"
  wait_for 10 no_file "$rifs/temple.bak" || fail "temple.bak was not deleted after the restore"
  sleep 0.5
  import -window root "$shots/6-after-restore.png"
}

# choose_skin_by_keyboard NAME: Shift+F10 opens the main menu, S its "&Skins", the chooser
# lists the skins in order ([default], [hive], [thermal]); Down moves to the next one and OK
# makes it current. `skin_file` is the currentskin.cfg that must then name NAME.
choose_skin_by_keyboard() {
  step "Shift+F10, &Skins, the next skin, OK"
  click 60 196 # the background: the window has the keyboard
  xdotool key shift+F10
  sleep 1
  import -window root "$shots/7-menu.png"
  xdotool key s
  chooser=""
  found_chooser() { chooser=$(xdotool search --onlyvisible --name '^skinform$' 2>/dev/null | head -n 1) && [ -n "$chooser" ]; }
  wait_for 20 found_chooser || fail "Shift+F10 then S did not open the skin chooser"
  sleep 1
  xdotool key Down
  sleep 1
  import -window root "$shots/8-chooser.png"
  xdotool key alt+o
  chooser_gone() { ! xwininfo -id "$chooser" 2>/dev/null | grep -q IsViewable; }
  wait_for 20 chooser_gone || fail "OK did not close the skin chooser"
  wait_for 10 first_line_is "$skin_file" "$1" ||
    fail "$skin_file names \"$(cat "$skin_file" 2>/dev/null)\", not $1: the chooser did not list the shipped skins"
  import -window root "$shots/9-skin-$1.png"
}

# quit_program: the quit picture ends the program.
quit_program() {
  step "quitting"
  click 651 195
  wait_for 20 no_main || fail "the main window is still there after the quit picture"
  $as_user wineserver -w
}
