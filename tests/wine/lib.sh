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
  # What Wine and the program said: a crash or a missing DLL shows here, not on the screen.
  [ -s "$work/torvex.log" ] && { echo "the program's output, last lines:" >&2; tail -n 40 "$work/torvex.log" >&2; }
  # Whether a start that shows nothing spins (its time near its age) or waits, and on what.
  echo "Wine's processes:" >&2
  ps -eo pid,ppid,etime,time,stat,wchan:24,args | grep -E '[w]ine|[.]exe' >&2 || true
  [ -n "${DISPLAY:-}" ] && import -window root "$shots/failure.png" 2>/dev/null &&
    echo "the screen at the failure: $shots/failure.png" >&2
  exit 1
}
step() { echo "-- $(($(date +%s) - started))s: $*"; }
# picture NAME: the screen, for people to look at; nothing reads it. No event tells that Wine
# has painted what changed last, so it waits a moment first.
picture() {
  sleep 0.5
  import -window root "$shots/$1.png"
}
pass() { echo "PASS in $(($(date +%s) - started)) s: screenshots in $shots"; }

# wait_until SECONDS COMMAND... and `windows`, listing the visible windows; answer_box below
# answers a box the way Wine's need.
. "$wine_lib/../support/x11-windows.sh"

mkdir -p "$shots"
rm -f "$shots"/*.png

# start_x: a private X server on a free display. It never resets (see with-xvfb): between two
# Wine sessions it has no client, and a reset would close Wine's next connection half made.
start_x() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  wait_until 30 test -s "$work/display" || fail "Xvfb did not start"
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
  # Each library as it loads, with the time: a start that hangs shows how far it got.
  (cd "$1" && WINEDEBUG=-all,+loaddll,+timestamp exec $as_user wine torvex.exe) \
    >>"$work/torvex.log" 2>&1 &
  program_pid=$!
}

# start_with_user_skins FOLDER: starts torvex.exe from FOLDER; its main window comes with no
# message, and the shipped skins and the current skin's file are in the user's data folder,
# `data`.
start_with_user_skins() {
  start_program "$1"
  wait_for_main
  no_box_with_main
  picture 1-main-window
  data="$appdata/Torvex"
  [ -f "$data/skins/default/skin.cfg" ] && [ -f "$data/skins/hive/skin.cfg" ] &&
    [ -f "$data/currentskin.cfg" ] || fail "the player's skins are not in the user's data folder"
}

# Every visible window of the server, one "id width height x y" a line: Wine's windows are
# not known by their process.
all_windows() { windows --name '.*'; }
# window_of_size WIDTH HEIGHT: prints the id of a visible window of that size.
window_of_size() {
  id=$(all_windows | awk -v w="$1" -v h="$2" '$2 == w && $3 == h { print $1; exit }')
  [ -n "$id" ] && echo "$id"
}
# A message box: a visible window besides the main window, a `dialog` the box belongs to and
# the splash, taller than a tooltip and smaller than the screen (which some X servers list as a
# window of its own).
dialog=""
message_box() {
  for id in $(all_windows | awk '$3 >= 60 && $3 < 600 { print $1 }'); do
    [ "$id" = "$main" ] || [ "$id" = "$dialog" ] && continue
    # Wine makes and destroys short-lived windows of its own: one gone since the listing is none.
    name=$(xdotool getwindowname "$id" 2>/dev/null) || continue
    [ "$name" = splash ] && continue
    echo "$id"
    return 0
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
  # A start that ended without its window says so at once, with what it printed.
  main_or_ended() { found_main || ! kill -0 "$program_pid" 2>/dev/null; }
  wait_until 180 main_or_ended || fail "the 676 x 393 main window did not appear"
  [ -n "$main" ] || fail "the program ended before its main window appeared"
  eval "$(xdotool getwindowgeometry --shell "$main")"
  left=$X
  top=$Y
  step "main window $main at $left,$top"
}

# no_box_with_main: no message box beside the main window. The start's boxes are shown by the
# main window's showing handler, before the window is: by the time it is up, any would be too.
no_box_with_main() {
  box=$(message_box) || return 0
  import -window root "$shots/unexpected-box.png"
  fail "an unexpected box \"$(xdotool getwindowname "$box")\" (screenshot unexpected-box.png)"
}

# click X Y: a left click at a point of the main window. Wine hands the program the clicks and
# keys in the order they came: what follows needs no pause.
click() {
  xdotool mousemove "$((left + $1))" "$((top + $2))" click 1
}
# answer_box NAME CAPTION: answers the message box with its default button after checking its
# caption; NAME names the screenshot.
answer_box() {
  box=""
  wait_until 30 found_box || fail "no message box for $1"
  picture "$1"
  caption=$(xdotool getwindowname "$box" 2>/dev/null) || fail "the box for $1 went unanswered"
  echo "   box \"$caption\""
  [ "$caption" = "$2" ] || fail "the box for $1 is captioned \"$caption\", not \"$2\""
  # A click on the box's text gives it the keyboard, which then presses its default button.
  eval "$(xdotool getwindowgeometry --shell "$box")"
  xdotool mousemove "$((X + WIDTH / 2))" "$((Y + HEIGHT / 3))" click 1
  xdotool key Return
  wait_until 20 box_gone || fail "the message box for $1 did not close"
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
  wait_until 10 file_holds "$rifs/temple.bak" temple.rif ||
    fail "temple.bak does not hold the game's temple.rif"
  wait_until 10 file_holds "$rifs/temple.rif" derelict.rif || fail "temple.rif does not hold derelict.rif"
  picture 4-after-copy

  step "restoring temple.bak"
  click 461 119
  click 499 303
  answer_box 5-restored Information
  wait_until 10 file_holds "$rifs/temple.rif" temple.rif || fail "temple.rif was not restored"
  wait_until 10 no_file "$rifs/temple.bak" || fail "temple.bak was not deleted after the restore"
  picture 6-after-restore
}

# choose_skin_by_keyboard NAME: Shift+F10 opens the main menu, S its "&Skins", the chooser
# lists the skins in order ([default], [hive], [thermal]); Down moves to the next one and OK
# makes it current. `skin_file` is the currentskin.cfg that must then name NAME.
choose_skin_by_keyboard() {
  step "Shift+F10, &Skins, the next skin, OK"
  click 60 196 # the background: the window has the keyboard
  xdotool key shift+F10
  menu=""
  found_menu() { menu=$(message_box); }
  wait_until 20 found_menu || fail "Shift+F10 opened no menu"
  picture 7-menu
  xdotool key s
  chooser=""
  found_chooser() { chooser=$(xdotool search --onlyvisible --name '^skinform$' 2>/dev/null | head -n 1) && [ -n "$chooser" ]; }
  wait_until 20 found_chooser || fail "Shift+F10 then S did not open the skin chooser"
  xdotool key Down
  picture 8-chooser
  xdotool key alt+o
  chooser_gone() { ! xwininfo -id "$chooser" 2>/dev/null | grep -q IsViewable; }
  wait_until 20 chooser_gone || fail "OK did not close the skin chooser"
  wait_until 10 first_line_is "$skin_file" "$1" ||
    fail "$skin_file names \"$(cat "$skin_file" 2>/dev/null)\", not $1: the chooser did not list the shipped skins"
  picture "9-skin-$1"
}

# quit_program: the quit picture ends the program.
quit_program() {
  step "quitting"
  click 651 195
  # A box that came unasked holds the main window: the click is the chance it had to show.
  if ! wait_until 20 no_main; then
    found_box && fail "a box \"$(xdotool getwindowname "$box")\" held the quit picture"
    fail "the main window is still there after the quit picture"
  fi
  $as_user wineserver -w
}
