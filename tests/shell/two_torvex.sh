#!/bin/sh
# Two Torvex on one game, through their real windows under the X server of with-xvfb: while the
# first one's backup notice is open, the second one's COPY into the same slot is refused with a
# box of its own and changes nothing; once the first has finished, the second copies without
# touching the backup the first made.
# Usage: two_torvex.sh TORVEX_EXECUTABLE SOURCE_DIR
set -eu
exe=$1
source=$2
. "$source/tests/support/script-start.sh"
program_logs="$work/first.log $work/second.log"

pfx="$work/pfx"
sh "$source/tools/make-demo-prefix.sh" "$pfx"
rifs="$pfx/drive_c/Program Files (x86)/Fox Interactive/Aliens versus Predator/AvP_Rifs"
export WINEPREFIX="$pfx" HOME="$work" QT_QPA_PLATFORM=xcb
unset XDG_CONFIG_HOME XDG_DATA_HOME

. "$source/tests/support/x11-windows.sh"
# Waits for the main window of process $1 and prints its id.
main_window() {
  app=$1
  found=$(wait_for 300 676x393) || fail "no main window for process $1"
  echo "${found%% *}"
}
# Selects the first level of the list and presses COPY in the main window $1 at ($2, $3). The
# X server hands the program both clicks in order: the list has its level before COPY is read.
copy_first_level() {
  xdotool mousemove $(($2 + 160)) $(($3 + 115)) click 1
  xdotool mousemove $(($2 + 335)) $(($3 + 280)) click 1
}
stands_at() { windows | grep -q "^$1 [0-9]* [0-9]* $2 $3\$"; }
# xdg-open records what it was asked to open.
mkdir -p "$work/bin"
cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$1" >>"$work/opened"
EOF
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

"$exe" >"$work/first.log" 2>&1 &
first=$!
programs=$first
mainA=$(main_window "$first")
"$exe" >"$work/second.log" 2>&1 &
second=$!
programs="$first $second"
mainB=$(main_window "$second")
# Both come up centred: set them apart.
xdotool windowmove "$mainA" 0 0
xdotool windowmove "$mainB" 600 600
app=$first
wait_until 10 stands_at "$mainA" 0 0 || fail "the first one's main window did not move to 0,0"
app=$second
wait_until 10 stands_at "$mainB" 600 600 || fail "the second one's main window did not move to 600,600"

copy_first_level "$mainA" 0 0
app=$first mainId=$mainA
wait_for_box
boxA=$box
[ "$(caption "${boxA%% *}")" = "TORVEX" ] || fail "the first one's notice is not a plain box"
[ ! -e "$rifs/temple.bak" ] || fail "the backup was made before the notice was answered"

copy_first_level "$mainB" 600 600
app=$second mainId=$mainB
wait_for_box
boxB=$box
[ "$(caption "${boxB%% *}")" = "Error" ] ||
  fail "the second one's COPY was not refused: its box is captioned $(caption "${boxB%% *}")"
answer "$boxB"
# A box after the refusal would come from the same click, and would hold the keyboard: once the
# window has answered F1 it can no longer come.
xdotool mousemove $((600 + 160)) $((600 + 115)) click 1
xdotool key F1
wait_until 30 test -s "$work/opened" || true
[ -z "$(windows | grep -v "^$mainB ")" ] || fail "the refusal was followed by a box"
[ -s "$work/opened" ] || fail "the second one did not answer F1 after its refusal"
[ "$(cat "$rifs/temple.rif")" = "temple.rif" ] || fail "the second one changed temple.rif"

app=$first mainId=$mainA
answer "$boxA" # BACKING UP TEMPLE
answer_box # DONE!
[ "$(cat "$rifs/temple.bak")" = "temple.rif" ] || fail "temple.bak does not hold the game's level"
firstCopy=$(cat "$rifs/temple.rif")
[ "$firstCopy" != "temple.rif" ] || fail "the first one did not copy"

# Now the folder is free: the second one copies, keeping the first one's backup.
copy_first_level "$mainB" 600 600
app=$second mainId=$mainB
wait_for_box
[ "$(caption "${box%% *}")" = "TORVEX" ] || fail "the second copy was refused again"
answer "$box" # DONE!
[ "$(cat "$rifs/temple.bak")" = "temple.rif" ] || fail "the second copy touched the backup"
echo "the second Torvex was refused while the first one's notice was open, then copied"
