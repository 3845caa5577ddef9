#!/bin/sh
# Two Torvex on one game, through their real windows under the X server of with-xvfb: while the
# first one's backup notice is open, the second one's COPY into the same slot is refused with a
# box of its own and changes nothing; once the first has finished, the second copies without
# touching the backup the first made.
# Usage: two_torvex.sh TORVEX_EXECUTABLE SOURCE_DIR
set -eu
exe=$1
source=$2
work=$(mktemp -d)
first=""
second=""
cleanup() {
  [ -n "$first" ] && kill "$first" 2>/dev/null || true
  [ -n "$second" ] && kill "$second" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/*.log; do [ -f "$log" ] && sed "s|^|$(basename "$log"): |" "$log" >&2; done
  exit 1
}

pfx="$work/pfx"
sh "$source/tools/make-demo-prefix.sh" "$pfx"
rifs="$pfx/drive_c/Program Files (x86)/Fox Interactive/Aliens versus Predator/AvP_Rifs"
export WINEPREFIX="$pfx" HOME="$work" QT_QPA_PLATFORM=xcb
unset XDG_CONFIG_HOME XDG_DATA_HOME

# Visible windows of a process, one "id width height x y" a line.
windows() {
  for id in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    echo "$id $WIDTH $HEIGHT $X $Y"
  done
}
# Waits for the main window of process $1 and prints "id x y".
main_window() {
  tries=300
  while [ $tries -gt 0 ]; do
    found=$(windows "$1" | awk '$2 "x" $3 == "676x393" { print $1; exit }')
    [ -n "$found" ] && { echo "$found"; return 0; }
    kill -0 "$1" 2>/dev/null || fail "process $1 ended"
    sleep 0.1
    tries=$((tries - 1))
  done
  fail "no main window for process $1"
}
# Waits for a box of process $1 besides its main window $2 and prints "id width height x y".
box_of() {
  tries=300
  while [ $tries -gt 0 ]; do
    box=$(windows "$1" | grep -v "^$2 " | head -n 1)
    [ -n "$box" ] && { echo "$box"; return 0; }
    sleep 0.1
    tries=$((tries - 1))
  done
  fail "no box came for process $1"
}
caption() {
  xprop -id "$1" WM_NAME | sed 's/^WM_NAME(STRING) = "\(.*\)"$/\1/'
}
# Answers the box "id width height x y" with Return, the pointer over it (no window manager gives
# it the focus), and waits until it has gone.
answer() {
  set -- $1
  xdotool mousemove $(($4 + $2 / 2)) $(($5 + $3 / 2))
  sleep 0.2
  xdotool key Return
  tries=300
  while xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -qx "$1" && [ $tries -gt 0 ]; do
    sleep 0.1
    tries=$((tries - 1))
  done
  [ $tries -gt 0 ] || fail "the box did not close on Return"
}
# Selects the first level of the list and presses COPY in the main window $1 at ($2, $3).
copy_first_level() {
  xdotool mousemove $(($2 + 160)) $(($3 + 115)) click 1
  sleep 0.3
  xdotool mousemove $(($2 + 335)) $(($3 + 280)) click 1
}

"$exe" >"$work/first.log" 2>&1 &
first=$!
mainA=$(main_window "$first")
"$exe" >"$work/second.log" 2>&1 &
second=$!
mainB=$(main_window "$second")
# Both come up centred: set them apart.
xdotool windowmove "$mainA" 0 0
xdotool windowmove "$mainB" 600 600
sleep 0.5

copy_first_level "$mainA" 0 0
pid=$first
boxA=$(box_of "$first" "$mainA")
[ "$(caption "${boxA%% *}")" = "TORVEX" ] || fail "the first one's notice is not a plain box"
[ ! -e "$rifs/temple.bak" ] || fail "the backup was made before the notice was answered"

copy_first_level "$mainB" 600 600
pid=$second
boxB=$(box_of "$second" "$mainB")
[ "$(caption "${boxB%% *}")" = "Error" ] ||
  fail "the second one's COPY was not refused: its box is captioned $(caption "${boxB%% *}")"
answer "$boxB"
sleep 0.5
[ -z "$(windows "$second" | grep -v "^$mainB ")" ] || fail "the refusal was followed by a box"
[ "$(cat "$rifs/temple.rif")" = "temple.rif" ] || fail "the second one changed temple.rif"

pid=$first
answer "$boxA" # BACKING UP TEMPLE
answer "$(box_of "$first" "$mainA")" # DONE!
[ "$(cat "$rifs/temple.bak")" = "temple.rif" ] || fail "temple.bak does not hold the game's level"
firstCopy=$(cat "$rifs/temple.rif")
[ "$firstCopy" != "temple.rif" ] || fail "the first one did not copy"

# Now the folder is free: the second one copies, keeping the first one's backup.
copy_first_level "$mainB" 600 600
pid=$second
boxB=$(box_of "$second" "$mainB")
[ "$(caption "${boxB%% *}")" = "TORVEX" ] || fail "the second copy was refused again"
answer "$boxB" # DONE!
[ "$(cat "$rifs/temple.bak")" = "temple.rif" ] || fail "the second copy touched the backup"
echo "the second Torvex was refused while the first one's notice was open, then copied"
