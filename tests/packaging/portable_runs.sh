#!/bin/sh
# Makes the portable Linux folder with its one command (the linux-portable workflow preset),
# unpacks it into a folder whose name has a space, and runs it where neither Qt nor any library
# outside the base system is installed: in a mount namespace whose /usr/lib/x86_64-linux-gnu
# holds only the base system's libraries (cmake/portable/base-libraries.txt, with what they
# load themselves and the system's OpenGL driver). There every binary and plugin of the folder
# must resolve its libraries inside the folder or to the base system; --version must answer;
# the main window must come up under the X server of with-xvfb with no message, also where the
# session asks Qt for Wayland; F1 must open the folder's help file; a copy must land in the
# Proton prefix of a Steam library in a player's home; the player's files must go to the XDG
# folders and nothing into the folder; and --install-desktop-entry and --remove-desktop-entry
# must write and take away a valid menu entry that starts this copy, and nothing else.
# Needs root (unshare -m and mount). Usage: portable_runs.sh OUTPUT_DIR SOURCE_DIR
set -eu
build=$1
source=$2
. "$source/tests/support/script-start.sh"
failure_shot="$build/portable_runs-failure.png"

# The download, made as the README says.
started=$(date +%s)
(cd "$source" && CMAKE_BUILD_PARALLEL_LEVEL=2 nice cmake --workflow --preset linux-portable \
  >"$work/build.log" 2>&1) || { tail -n 40 "$work/build.log" >&2; fail "the workflow preset"; }
echo "made in $(($(date +%s) - started)) s"
version=$(sed -n 's/^project(Torvex VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
name="torvex-$version-linux-x86_64"
archive="$source/build/portable/package/$name.tar.gz"
[ -f "$archive" ] || fail "no $archive: $(ls "$source/build/portable/package")"
echo "download: $name.tar.gz, $(stat -c %s "$archive") bytes"
games="$work/Torvex games"
mkdir -p "$games"
tar -xzf "$archive" -C "$games"
folder="$games/$name"
[ "$(ls "$games")" = "$name" ] || fail "the archive does not hold one folder $name"
echo "unpacked: $(du -sk "$folder" | cut -f1) KiB"
for file in torvex bin/torvex bin/qt.conf share/torvex/torvex.chm share/torvex/currentskin.cfg \
  share/applications/torvex.desktop share/icons/hicolor/256x256/apps/torvex.png \
  plugins/platforms/libqxcb.so lib/libQt6Core.so.6 lib/libQt6Widgets.so.6 lib/libQt6XcbQpa.so.6 \
  share/doc/torvex/copyright share/doc/torvex/libraries/libqt6core6.copyright; do
  [ -e "$folder/$file" ] || fail "missing $file"
done
[ -d "$folder/share/torvex/skins" ] || fail "no shipped skins"

# The base system: its libraries by name, with what they load on this machine and the OpenGL
# driver (glvnd loads the vendor's library by name, and that the driver in dri/).
lib=/usr/lib/x86_64-linux-gnu
patterns="$work/base.regex"
grep -v -e '^#' -e '^$' "$source/cmake/portable/base-libraries.txt" >"$patterns"
ls "$lib" | grep -E -f "$patterns" >"$work/base.names"
for vendor in libGLX_mesa.so.0 libEGL_mesa.so.0; do
  [ -e "$lib/$vendor" ] && echo "$vendor" >>"$work/base.names"
done
for library in $(cat "$work/base.names"); do
  ldd "$lib/$library" 2>/dev/null | sed -n 's/^\t[^ ]* => \([^ ]*\) .*/\1/p' | xargs -r -n1 basename
done >"$work/base.loads"
sort -u -o "$work/base.names" "$work/base.names" "$work/base.loads"
grep -q '^libQt6' "$work/base.names" && fail "the base system would hold Qt: $(grep '^libQt6' "$work/base.names")"
# The namespace's library folder: links into a private view of the real one, which nothing in
# the namespace searches.
mkdir "$work/hostlib" "$work/baselib"
for library in $(cat "$work/base.names"); do
  ln -s "$work/hostlib/$library" "$work/baselib/$library"
done
[ -d "$lib/dri" ] && ln -s "$work/hostlib/dri" "$work/baselib/dri"
# Runs a command there. The mounts are made before the library folder is hidden; after that
# only the command, which needs the C library alone until it starts the program, runs.
hide='mount --bind "$1" "$2" && mount --bind "$3" "$1" || exit 125; shift 3; exec "$@"'
without_qt() {
  unshare -m sh -c "$hide" sh "$lib" "$work/hostlib" "$work/baselib" "$@"
}
without_qt /bin/sh -c "[ ! -e $lib/libQt6Core.so.6 ] && [ ! -e $lib/qt6 ] && [ -e $lib/libc.so.6 ]" ||
  fail "the namespace does not hide Qt"

# Every binary and plugin asks only for libraries of the folder or of the base system, and
# ld.so finds all it loads in the folder or among the base system's libraries and theirs.
loader=/lib64/ld-linux-x86-64.so.2
count=0
for file in "$folder/bin/torvex" "$folder"/lib/*.so* "$folder"/plugins/*/*.so; do
  objdump -p "$file" | sed -n 's/^ *NEEDED *//p' | while read -r needed; do
    [ -e "$folder/lib/$needed" ] || echo "$needed" | grep -q -E -f "$patterns" ||
      echo "$file asks for $needed"
  done >"$work/outside.txt"
  [ ! -s "$work/outside.txt" ] || fail "neither in the folder nor the base system: $(cat "$work/outside.txt")"
  without_qt "$loader" --list "$file" >"$work/ldd.txt" 2>&1 || fail "ld.so --list $file: $(cat "$work/ldd.txt")"
  ! grep -q "not found" "$work/ldd.txt" || fail "$file: $(grep "not found" "$work/ldd.txt")"
  sed -n 's/^\t[^ ]* => \(.*\) (0x[0-9a-f]*)$/\1/p' "$work/ldd.txt" | while read -r path; do
    case "$path" in
      "$folder"/*) ;;
      *) grep -qx "$(basename "$path")" "$work/base.names" || echo "$file loads $path" ;;
    esac
  done >"$work/outside.txt"
  [ ! -s "$work/outside.txt" ] || fail "outside the folder and the base system: $(cat "$work/outside.txt")"
  count=$((count + 1))
done
echo "ld.so resolved $count binaries and plugins inside the folder or to the base system"
# The newest C library and C++ library versions that anything in the folder asks for.
for file in "$folder/bin/torvex" "$folder"/lib/*.so* "$folder"/plugins/*/*.so; do
  objdump -T "$file"
done >"$work/symbols.txt"
glibc=$(grep -o 'GLIBC_2\.[0-9]*' "$work/symbols.txt" | sort -u -V | tail -n 1)
glibcxx=$(grep -o 'GLIBCXX_3\.4\.[0-9]*' "$work/symbols.txt" | sort -u -V | tail -n 1)
echo "needs $glibc and $glibcxx"

# A player's home: the game in the Proton prefix of a Steam library, no WINEPREFIX.
home="$work/home"
pfx="$home/.local/share/Steam/steamapps/compatdata/3730/pfx"
mkdir -p "$home"
sh "$source/tools/make-demo-prefix.sh" "$pfx" "$source/build/portable/tools/level-files/torvex_level_files" ||
  fail "the demo prefix"
rifs="$pfx/drive_c/Program Files (x86)/Fox Interactive/Aliens versus Predator/AvP_Rifs"
# xdg-open records what it was asked to open (a shell script: the namespace's sh runs it).
mkdir -p "$work/bin"
cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$1" >>"$work/opened"
EOF
chmod +x "$work/bin/xdg-open"
# A command of the player's, in the namespace without Qt. One chain of exec, so that a program
# started in the background has the pid that $! names.
player() {
  env -u WINEPREFIX -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u QT_PLUGIN_PATH -u LD_LIBRARY_PATH \
    HOME="$home" PATH="$work/bin:$PATH" \
    unshare -m sh -c "$hide" sh "$lib" "$work/hostlib" "$work/baselib" "$@"
}
(cd "$folder" && find . -printf '%p %s %T@ %m\n' | sort) >"$work/folder.before"

answer=$(player "$folder/torvex" --version) || fail "--version: $answer"
[ "$answer" = "Torvex $version" ] || fail "--version printed: $answer"

# The menu entry: written with the absolute path of this copy, valid, and nothing else.
(cd "$home" && find . | sort) >"$work/home.before"
said=$(player "$folder/torvex" --install-desktop-entry) ||
  fail "--install-desktop-entry: $said"
echo "$said"
entry="$home/.local/share/applications/torvex.desktop"
desktop-file-validate "$entry" || fail "the menu entry: $(cat "$entry")"
grep -qx "Exec=\"$folder/bin/torvex\"" "$entry" || fail "Exec does not name this copy: $(cat "$entry")"
grep -qx "TryExec=$folder/bin/torvex" "$entry" || fail "TryExec: $(cat "$entry")"
grep -qx "Icon=torvex" "$entry" || fail "Icon: $(cat "$entry")"
cmp "$folder/share/icons/hicolor/256x256/apps/torvex.png" \
  "$home/.local/share/icons/hicolor/256x256/apps/torvex.png" || fail "the icon"
new=$(cd "$home" && find . -type f | sort | comm -13 "$work/home.before" -)
expected=$(cd "$folder/share" && find icons -name torvex.png | sed 's|^|./.local/share/|' &&
  echo ./.local/share/applications/torvex.desktop)
[ "$new" = "$(echo "$expected" | sort)" ] || fail "--install-desktop-entry wrote: $new"
said=$(player "$folder/torvex" --remove-desktop-entry) ||
  fail "--remove-desktop-entry: $said"
left=$(cd "$home" && find . -type f | sort | comm -13 "$work/home.before" -)
[ -z "$left" ] || fail "--remove-desktop-entry left: $left"

# Started as from that menu entry on a Wayland desktop whose session asks Qt for Wayland (the
# folder has no Wayland plugin): the main window through XWayland's X, with no message.
env -u WINEPREFIX -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u QT_PLUGIN_PATH -u LD_LIBRARY_PATH \
  HOME="$home" PATH="$work/bin:$PATH" \
  QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-0 XDG_SESSION_TYPE=wayland \
  unshare -m sh -c "$hide" sh "$lib" "$work/hostlib" "$work/baselib" "$folder/bin/torvex" \
  >"$work/torvex.log" 2>&1 &
app=$!
. "$source/tests/support/x11-windows.sh"
main=$(wait_for 300 676x393) || fail "no main window"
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

# F1 opens the folder's own help file. The X server hands the program the click
# and the key in order: the list has the keyboard when F1 comes.
xdotool mousemove $((mainX + 160)) $((mainY + 115)) click 1
xdotool key F1
wait_until 30 test -s "$work/opened" || true
[ "$(cat "$work/opened" 2>/dev/null)" = "$folder/share/torvex/torvex.chm" ] ||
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

# The player's files in the XDG folders, none in the unpacked folder.
[ -f "$home/.local/share/torvex/currentskin.cfg" ] || fail "no currentskin.cfg in the data folder"
[ -d "$home/.local/share/torvex/skins" ] || fail "no skins in the data folder"
[ "$(cat "$home/.config/torvex/prefix")" = "$pfx" ] || fail "the prefix is not remembered"
kill "$app"
wait "$app" 2>/dev/null || true
app=""
(cd "$folder" && find . -printf '%p %s %T@ %m\n' | sort) >"$work/folder.after"
cmp -s "$work/folder.before" "$work/folder.after" ||
  fail "the folder changed: $(diff "$work/folder.before" "$work/folder.after")"
echo "copied $copied over temple.rif in $pfx"
