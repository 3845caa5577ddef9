# Finding and answering the program's windows on an X server, and waiting for what a test looks
# for, for the tests that drive the real program. Sourced; the script sets `app` (the program's
# process id) and `mainId` (its main window, once known); `fail` comes from script-start.sh.

# wait_until SECONDS COMMAND...: runs COMMAND until it succeeds; fails (status 1) once SECONDS
# have gone by without.
wait_until() {
  tries=$(($1 * 10))
  shift
  until "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

# Visible windows, one "id width height x y" a line: the program's, or with arguments those
# `xdotool search --onlyvisible` finds with them.
windows() {
  [ $# -gt 0 ] || set -- --pid "$app"
  for id in $(xdotool search --onlyvisible "$@" 2>/dev/null); do
    # A window may go between the search and the question.
    geometry=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null) || continue
    eval "$geometry"
    echo "$id $WIDTH $HEIGHT $X $Y"
  done
}

# The caption (WM_NAME) of window $1; empty when it has none or has gone.
caption() {
  xprop -id "$1" WM_NAME 2>/dev/null | sed -n 's/^WM_NAME([A-Z_]*) = "\(.*\)"$/\1/p'
}

# Waits up to $1 tenths of a second for a window of the size $2 ("676x393") and prints it.
wait_for() {
  tries=$1
  size=$2
  while [ "$tries" -gt 0 ]; do
    found=$(windows | awk -v s="$size" '$2 "x" $3 == s { print; exit }')
    [ -n "$found" ] && { echo "$found"; return 0; }
    kill -0 "$app" 2>/dev/null || fail "the program ended"
    sleep 0.1
    tries=$((tries - 1))
  done
  return 1
}

# Waits for a box beside the main window and leaves it in `box`, "id width height x y".
wait_for_box() {
  box=""
  found_box() { box=$(windows | grep -v "^$mainId " | head -n 1) && [ -n "$box" ]; }
  wait_until 30 found_box || fail "no box came"
}

# Whether window $1 has the keyboard.
has_keyboard() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# The box "id width height x y" given the keyboard, as a window manager would, and answered with
# Return; the next box may only be looked for once this one has gone.
answer() {
  set -- $1
  xdotool windowfocus "$1"
  wait_until 10 has_keyboard "$1" || fail "the box $1 did not get the keyboard"
  xdotool key Return
  box_gone() { ! windows | grep -q "^$1 "; }
  wait_until 30 box_gone "$1" || fail "the box did not close on Return"
}

# The next box beside the main window, answered.
answer_box() {
  wait_for_box
  answer "$box"
}
