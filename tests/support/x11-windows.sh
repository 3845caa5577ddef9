# Finding and answering the program's windows on an X server, for the shell tests that drive
# the real program. Sourced; the script sets `app` (the program's process id), `mainId` (its
# main window, once known) and a `fail` function.

# Visible windows of the program, one "id width height x y" a line.
windows() {
  for id in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
    # A window may go between the search and the question.
    geometry=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null) || continue
    eval "$geometry"
    echo "$id $WIDTH $HEIGHT $X $Y"
  done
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

# A box beside the main window: answered with Return with the pointer over it (no window
# manager gives it the focus); the next box may only be looked for once this one has gone.
answer_box() {
  tries=300
  while [ $tries -gt 0 ]; do
    box=$(windows | grep -v "^$mainId " | head -n 1)
    [ -n "$box" ] && break
    sleep 0.1
    tries=$((tries - 1))
  done
  [ -n "$box" ] || fail "no box came"
  set -- $box
  xdotool mousemove $(($4 + $2 / 2)) $(($5 + $3 / 2))
  sleep 0.2
  xdotool key Return
  tries=300
  while windows | grep -q "^$1 " && [ $tries -gt 0 ]; do
    sleep 0.1
    tries=$((tries - 1))
  done
  [ $tries -gt 0 ] || fail "the box did not close on Return"
}
