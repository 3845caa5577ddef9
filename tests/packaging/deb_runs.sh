#!/bin/sh
# Builds the Debian package of a build folder, unpacks it with dpkg-deb -x, checks its layout,
# desktop entry, AppStream data and dependencies, and runs the unpacked program under the X
# server of with-xvfb as a player would start it from the menu: no WINEPREFIX, and a home
# folder with a Steam library whose Proton prefix holds the game. The main window must come up
# without a message, F1 must open the help file installed in share/torvex, and a copy must land
# in that prefix.
# Usage: deb_runs.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1
source=$2
work=$(mktemp -d)
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -n "${DISPLAY:-}" ] && import -window root "$build/deb_runs-failure.png" 2>/dev/null &&
    echo "screen saved in $build/deb_runs-failure.png" >&2
  [ -f "$work/torvex.log" ] && sed 's/^/torvex: /' "$work/torvex.log" >&2
  exit 1
}

# The package.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/pkg/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libc6 qt6-qpa-plugins xdg-utils; do
  echo "$depends" | grep -q "$needed" || fail "Depends lacks $needed: $depends"
done
root="$work/root"
dpkg-deb -x "$deb" "$root"

# The Linux layout.
for file in usr/bin/torvex usr/share/torvex/torvex.chm usr/share/applications/torvex.desktop \
  usr/share/metainfo/org.example.torvex.Torvex.metainfo.xml usr/share/man/man1/torvex.1 \
  usr/share/icons/hicolor/48x48/apps/torvex.png usr/share/icons/hicolor/256x256/apps/torvex.png; do
  [ -f "$root/$file" ] || fail "missing $file"
done
[ ! -e "$root/usr/bin/torvex.chm" ] || fail "the help file is also in bin/"
desktop-file-validate "$root/usr/share/applications/torvex.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.example.torvex.Torvex.metainfo.xml" \
  >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log" >&2; fail "AppStream data"; }
man --warnings -l "$root/usr/share/man/man1/torvex.1" 2>"$work/man.log" >/dev/null
[ ! -s "$work/man.log" ] || { cat "$work/man.log" >&2; fail "man page warnings"; }

# --help and --version need no display.
exe="$root/usr/bin/torvex"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$exe" --version) ||
  fail "--version"
[ "$version" = "Torvex $(dpkg-deb -f "$deb" Version)" ] || fail "--version printed: $version"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$exe" --help | grep -q -- "--prefix <PATH>" ||
  fail "--help"

# A player's home: the game in the Proton prefix of a Steam library, no WINEPREFIX.
home="$work/home"
pfx="$home/.local/share/Steam/steamapps/compatdata/3730/pfx"
mkdir -p "$home"
sh "$source/tools/make-demo-prefix.sh" "$pfx"
rifs="$pfx/drive_c/Program Files (x86)/Fox Interactive/Aliens versus Predator/AvP_Rifs"
# xdg-open records what it was asked to open.
mkdir -p "$work/bin"
cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$1" >>"$work/opened"
EOF
chmod +x "$work/bin/xdg-open"

env -u WINEPREFIX -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$home" PATH="$work/bin:$PATH" \
  QT_QPA_PLATFORM=xcb "$exe" >"$work/torvex.log" 2>&1 &
app=$!

# Visible windows of the program with their size, one "id width height" a line.
windows() {
  for id in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    echo "$id $WIDTH $HEIGHT $X $Y"
  done
}
# Waits up to $1 tenths of a second for a window of the given size.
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
main=$(wait_for 200 676x393) || fail "no main window"
set -- $main
mainId=$1
mainX=$4
mainY=$5
sleep 1
others=$(windows | grep -v "^$mainId " || true)
[ -z "$others" ] || fail "a box came with the main window: $others"
grep -q "using the Wine prefix $pfx (Steam library ~/.local/share/Steam, app 3730)" \
  "$work/torvex.log" || fail "the terminal does not say which prefix"
[ "$(cat "$home/.config/torvex/prefix")" = "$pfx" ] || fail "the prefix is not remembered"

# F1 in the level list opens the help file of the installed layout.
xdotool mousemove $((mainX + 160)) $((mainY + 115)) click 1
sleep 0.3
xdotool key F1
tries=300
while [ ! -s "$work/opened" ] && [ $tries -gt 0 ]; do sleep 0.1; tries=$((tries - 1)); done
[ "$(cat "$work/opened" 2>/dev/null)" = "$root/usr/share/torvex/torvex.chm" ] ||
  fail "F1 opened: $(cat "$work/opened" 2>/dev/null)"

# A box: answered with Return, with the pointer over it (no window manager gives it focus).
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
  # The next box may only be looked for once this one has gone.
  tries=300
  while windows | grep -q "^$1 " && [ $tries -gt 0 ]; do
    sleep 0.1
    tries=$((tries - 1))
  done
  [ $tries -gt 0 ] || fail "the box did not close on Return"
}

# The first level of the ALIEN list is selected by the click above; COPY backs up and copies.
xdotool mousemove $((mainX + 335)) $((mainY + 280)) click 1
answer_box # BACKING UP TEMPLE
answer_box # DONE!
[ "$(cat "$rifs/temple.bak")" = "temple.rif" ] || fail "no backup of temple.rif"
copied=$(cat "$rifs/temple.rif")
case "$copied" in
  *.rif) [ "$copied" != "temple.rif" ] || fail "temple.rif was not overwritten" ;;
  *) fail "temple.rif holds: $copied" ;;
esac
others=$(windows | grep -v "^$mainId " || true)
[ -z "$others" ] || fail "a box is still open: $others"
echo "deb: $(basename "$deb"), Depends: $depends"
echo "copied $copied over temple.rif in $pfx"
