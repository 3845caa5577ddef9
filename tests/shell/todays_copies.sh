#!/bin/sh
# The whole program as a player starts it from the desktop menu, with nothing but DISPLAY set
# (no WINEPREFIX, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM), in a home folder that holds today's
# copy of the game as its launcher leaves it: Steam's (bin/AvP_Classic.exe, a Proton prefix
# without the game's key) and Heroic's (no prefix at all). The main window must come up without
# a box, and a copy must land in that copy's avp_rifs.
# Usage: todays_copies.sh TORVEX_EXECUTABLE SOURCE_DIR   (under tests/support/with-xvfb)
set -eu
exe=$1
source=$2
. "$source/tests/support/script-start.sh"

. "$source/tests/support/x11-windows.sh"

# The main window, left in `found`; a box or the game directory dialog coming first (both are
# shown before the main window, by its showing handler) fails.
main_window_up() {
  for id in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
    # Message boxes and the dialog are dialog windows; the splash and main window are not.
    if xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG; then
      fail "$layout: a dialog captioned $(caption "$id") came before the main window"
    fi
  done
  found=$(windows | awk '$2 "x" $3 == "676x393" { print; exit }')
  [ -n "$found" ] && return 0
  kill -0 "$app" 2>/dev/null || fail "$layout: the program ended"
  return 1
}

# The X server of with-xvfb may still be coming up on a loaded machine.
x_answers() { xdotool getdisplaygeometry >/dev/null 2>&1; }
wait_until 10 x_answers || fail "the X server at $DISPLAY does not answer"

for layout in steam heroic; do
  home="$work/$layout"
  mkdir -p "$home"
  # The demo prefix's level files, moved into the copy's own avp_rifs.
  demo="$work/demo-$layout"
  sh "$source/tools/make-demo-prefix.sh" "$demo" >/dev/null
  levels="$demo/drive_c/Program Files (x86)/Fox Interactive/Aliens versus Predator/AvP_Rifs"
  case $layout in
  steam)
    library="$home/.local/share/Steam/steamapps"
    game="$library/common/Aliens versus Predator Classic"
    mkdir -p "$game/bin" "$library/compatdata/3730/pfx/drive_c/windows"
    printf '"AppState"\n{\n\t"appid"\t\t"3730"\n\t"installdir"\t\t"Aliens versus Predator Classic"\n}\n' \
      >"$library/appmanifest_3730.acf"
    : >"$game/bin/AvP_Classic.exe"
    ;;
  heroic)
    game="$home/Games/Heroic/AvP Classic"
    mkdir -p "$game" "$home/.config/heroic/gog_store"
    printf '{"installed": [{"appName": "1207658951", "install_path": "%s"}]}\n' "$game" \
      >"$home/.config/heroic/gog_store/installed.json"
    : >"$game/AvP_Classic.exe"
    ;;
  esac
  mv "$levels" "$game/avp_rifs"
  rm -rf "$demo"

  env -u WINEPREFIX -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_CONFIG_HOME -u XDG_DATA_HOME \
    -u XDG_SESSION_TYPE HOME="$home" "$exe" >"$work/torvex.log" 2>&1 &
  app=$!
  wait_until 30 main_window_up || fail "$layout: no main window came"
  set -- $found
  mainId=$1
  mainX=$4
  mainY=$5
  # The start's boxes are shown by the main window's showing handler, before the window is
  # mapped: by now any would be up.
  others=$(windows | grep -v "^$mainId " || true)
  [ -z "$others" ] || fail "$layout: a box came with the main window: $others"

  # The first level of the ALIEN list over temple.rif: backed up, then copied. The X server
  # hands the program both clicks in order.
  xdotool mousemove $((mainX + 160)) $((mainY + 115)) click 1
  xdotool mousemove $((mainX + 335)) $((mainY + 280)) click 1
  answer_box # BACKING UP TEMPLE
  answer_box # DONE!
  [ "$(cat "$game/avp_rifs/temple.bak")" = "temple.rif" ] || fail "$layout: no backup of temple.rif"
  copied=$(cat "$game/avp_rifs/temple.rif")
  case "$copied" in
  *.rif) [ "$copied" != "temple.rif" ] || fail "$layout: temple.rif was not overwritten" ;;
  *) fail "$layout: temple.rif holds: $copied" ;;
  esac
  kill "$app"
  wait "$app" 2>/dev/null || true
  app=""
  echo "$layout: main window without a box, $copied copied over temple.rif in $game"
done
