#!/bin/sh
# Builds the release preset and its Debian package, checks the package with lintian (no error,
# no warning), unpacks it with dpkg-deb -x, checks its layout, desktop entry, AppStream data,
# manual page and dependencies, and runs the unpacked program under the X server of with-xvfb
# as a player would start it from the menu of a Wayland desktop whose Qt asks for Wayland
# (QT_QPA_PLATFORM=wayland; X is there through XWayland): no WINEPREFIX, and a home folder with
# a Steam library whose Proton prefix holds the game. The main window must come up through X
# without a message, F1 must open the help file installed in share/torvex, and a copy must land
# in that prefix. Started where no window can be shown, it must say so in one line and end
# with status 3.
# Usage: deb_runs.sh OUTPUT_DIR SOURCE_DIR   (a failure's screenshot goes to OUTPUT_DIR)
set -eu
build=$1
source=$2
. "$source/tests/support/script-start.sh"
failure_shot="$build/deb_runs-failure.png"

# The package, from the release build a player makes.
(cd "$source" && nice cmake --preset release >"$work/build.log" 2>&1 &&
  nice cmake --build --preset release --parallel 2 >>"$work/build.log" 2>&1) ||
  { tail -n 40 "$work/build.log" >&2; fail "release build"; }
cpack -G DEB --config "$source/build/release/CPackConfig.cmake" -B "$work/pkg" \
  >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/pkg/*.deb)
lintian --fail-on error,warning --display-level ">=warning" "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log" >&2; fail "lintian"; }
case "$(dpkg-deb -f "$deb" Depends)" in
  *asan* | *ubsan*) fail "the package was built with the sanitizers" ;;
esac
dpkg-deb -f "$deb" Recommends | grep -q xchm || fail "Recommends lacks xchm"
# The long description, as apt show prints it: the text's own lines, with no list separators.
dpkg-deb -f "$deb" Description | sed 1d >"$work/description"
! grep -q '^ *;' "$work/description" || fail "the description: $(cat "$work/description")"
[ "$(wc -l <"$work/description")" -eq 4 ] && grep -q '^ Torvex copies the level' "$work/description" &&
  grep -q '^ game in its Wine or Proton prefix\.$' "$work/description" ||
  fail "the description: $(cat "$work/description")"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libc6 qt6-qpa-plugins xdg-utils; do
  echo "$depends" | grep -q "$needed" || fail "Depends lacks $needed: $depends"
done
root="$work/root"
dpkg-deb -x "$deb" "$root"

# The Linux layout.
for file in usr/bin/torvex usr/share/torvex/torvex.chm usr/share/applications/torvex.desktop \
  usr/share/metainfo/org.example.torvex.Torvex.metainfo.xml usr/share/man/man1/torvex.1.gz \
  usr/share/doc/torvex/copyright usr/share/doc/torvex/changelog.gz \
  usr/share/icons/hicolor/48x48/apps/torvex.png usr/share/icons/hicolor/256x256/apps/torvex.png; do
  [ -f "$root/$file" ] || fail "missing $file"
done
[ ! -e "$root/usr/bin/torvex.chm" ] || fail "the help file is also in bin/"
desktop-file-validate "$root/usr/share/applications/torvex.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.example.torvex.Torvex.metainfo.xml" \
  >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log" >&2; fail "AppStream data"; }
LC_ALL=C MANWIDTH=200 man --warnings -l "$root/usr/share/man/man1/torvex.1.gz" \
  2>"$work/man.log" >"$work/man.txt"
[ ! -s "$work/man.log" ] || { cat "$work/man.log" >&2; fail "man page warnings"; }

# The manual page documents every option --help lists.
exe="$root/usr/bin/torvex"
for option in $(env -u DISPLAY "$exe" --help | grep -o -- '--[a-z-]*' | sort -u); do
  grep -q -- "$option" "$work/man.txt" || fail "the manual page does not document $option"
done

# --help and --version need no display.
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$exe" --version) ||
  fail "--version"
[ "$version" = "Torvex $(dpkg-deb -f "$deb" Version)" ] || fail "--version printed: $version"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$exe" --help | grep -q -- "--prefix <PATH>" ||
  fail "--help"

# Where no window can be shown: one line that says why, status 3, and nothing written.
nowhere="$work/nowhere"
mkdir -p "$nowhere"
no_window() {
  status=0
  env -u DISPLAY -u WINEPREFIX "$@" HOME="$nowhere" "$exe" >"$work/out.log" 2>"$work/err.log" ||
    status=$?
  [ "$status" -eq 3 ] || fail "$*: status $status, not 3; $(cat "$work/err.log")"
  [ ! -s "$work/out.log" ] || fail "$*: printed on standard output: $(cat "$work/out.log")"
  [ "$(wc -l <"$work/err.log")" -eq 1 ] || fail "$*: not one line: $(cat "$work/err.log")"
  grep -q "$expected" "$work/err.log" || fail "$*: $(cat "$work/err.log")"
  [ -z "$(ls -A "$nowhere")" ] || fail "$*: wrote into the home folder"
}
expected="no display: neither DISPLAY nor WAYLAND_DISPLAY is set"
no_window -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM
if ls /usr/lib/*/qt6/plugins/platforms/libqwayland* >/dev/null 2>&1; then
  echo "note: Qt's Wayland plugin is installed here, so the start on Wayland without it is not tried"
else
  expected="DISPLAY is not set, and Qt's Wayland platform plugin is not installed"
  no_window WAYLAND_DISPLAY=wayland-0 QT_QPA_PLATFORM=wayland
fi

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

# --find-prefix finds that prefix, and only looks: it remembers nothing.
found=$(env -u WINEPREFIX -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u DISPLAY HOME="$home" \
  "$exe" --find-prefix) || fail "--find-prefix: the prefix does not hold the game: $found"
case "$found" in
  "using the Wine prefix $pfx (Steam library ~/.local/share/Steam, app 3730); the game is in C:\\"*", found through the game's registry key") ;;
  *) fail "--find-prefix printed: $found" ;;
esac
[ ! -e "$home/.config/torvex" ] || fail "--find-prefix wrote $(ls -R "$home/.config/torvex")"

# A Wayland desktop's session asks Qt for Wayland; Torvex comes up through XWayland's X.
env -u WINEPREFIX -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$home" PATH="$work/bin:$PATH" \
  QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-0 XDG_SESSION_TYPE=wayland \
  "$exe" >"$work/torvex.log" 2>&1 &
app=$!

. "$source/tests/support/x11-windows.sh"
main=$(wait_for 200 676x393) || fail "no main window"
set -- $main
mainId=$1
mainX=$4
mainY=$5
# The start's boxes are shown by the main window's showing handler, before the window is mapped:
# by now any would be up.
others=$(windows | grep -v "^$mainId " || true)
[ -z "$others" ] || fail "a box came with the main window: $others"
grep -q "using the Wine prefix $pfx (Steam library ~/.local/share/Steam, app 3730)" \
  "$work/torvex.log" || fail "the terminal does not say which prefix"
[ "$(cat "$home/.config/torvex/prefix")" = "$pfx" ] || fail "the prefix is not remembered"

# F1 in the level list opens the help file of the installed layout. The X server hands the
# program the click and the key in order: the list has the keyboard when F1 comes.
xdotool mousemove $((mainX + 160)) $((mainY + 115)) click 1
xdotool key F1
wait_until 30 test -s "$work/opened" || true
[ "$(cat "$work/opened" 2>/dev/null)" = "$root/usr/share/torvex/torvex.chm" ] ||
  fail "F1 opened: $(cat "$work/opened" 2>/dev/null)"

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
