#!/bin/sh
# Builds Qt for 64-bit Windows (Core, Gui, Widgets and the Windows platform plugin) with
# mingw-w64 from the source of Debian's own qt6-base, the version the host's Qt tools come
# from, and installs it into a cache folder outside the repository. Debian packages no Qt for
# Windows; the cross build needs the host's moc, rcc and uic of exactly the same version.
#
#   tools/build-qt-windows.sh           build unless the cache holds a finished build
#   tools/build-qt-windows.sh --print   print the cached Qt's folder and nothing else
#
# TORVEX_QT_WINDOWS_CACHE overrides the cache folder; TORVEX_JOBS the parallel jobs.
# A finished build is marked by .torvex-complete in the cache folder; an interrupted one
# resumes from its build folder on the next run.
set -eu

repo=$(cd "$(dirname "$0")/.." && pwd)
version=$(dpkg-query -W -f='${source:Upstream-Version}' qt6-base-dev 2>/dev/null || true)
src_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev 2>/dev/null || true)
if [ -z "$version" ]; then
  echo "build-qt-windows: the host's Qt (qt6-base-dev) is not installed" >&2
  exit 1
fi
version=${version%%+*}
cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/torvex
prefix=${TORVEX_QT_WINDOWS_CACHE:-$cache_root/qt-$version-mingw}
work=$prefix-work

if [ "${1:-}" = "--print" ]; then
  echo "$prefix"
  exit 0
fi

say() { echo "build-qt-windows: $*" >&2; }
# replace_line FILE OLD NEW: replaces the line that is exactly OLD with NEW ("\n" in NEW starts
# a new line). Fails at once when FILE has no such line, so that a patch a new Qt source no
# longer takes stops the run here, not in the compile half an hour later.
replace_line() {
  if ! grep -qxF -- "$2" "$1"; then
    say "a patch no longer applies: $1 has no line '$2'"
    exit 1
  fi
  awk -v old="$2" -v new="$3" '$0 == old { print new; next } { print }' "$1" >"$1.patched"
  mv "$1.patched" "$1"
}

if [ -f "$prefix/.torvex-complete" ]; then
  say "Qt $version for Windows is ready in $prefix"
  exit 0
fi

# Two runs at once (two work trees of one user) would build into the same folders.
mkdir -p "$cache_root"
exec 9>"$cache_root/qt-$version-mingw.lock"
if ! flock -n 9; then
  say "another run is building Qt for Windows; waiting for it"
  flock 9
fi
if [ -f "$prefix/.torvex-complete" ]; then
  say "Qt $version for Windows is ready in $prefix"
  exit 0
fi

mkdir -p "$work"
started=$(date +%s)

# Debian's source, fetched with apt's own signature and checksum checks. The machine's source
# lists are read, turned into deb-src entries in a private apt state, and nothing of the
# machine's apt configuration or lists is changed.
if [ ! -f "$work/source/.fetched" ]; then
  say "fetching Debian's qt6-base $src_version source"
  apt_dir=$(mktemp -d)
  trap 'rm -rf "$apt_dir"' EXIT
  mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >"$apt_dir/sources.list"
  else
    : >"$apt_dir/sources.list"
  fi
  for f in /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    case "$f" in
    *.sources) sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/parts/$(basename "$f")" ;;
    *.list) sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >"$apt_dir/parts/$(basename "$f")" ;;
    esac
  done
  set -- -o Dir::Etc::SourceList="$apt_dir/sources.list" \
    -o Dir::Etc::SourceParts="$apt_dir/parts" \
    -o Dir::State::Lists="$apt_dir/lists" \
    -o Dir::Cache="$apt_dir/cache" \
    -o APT::Sandbox::User="$(id -un)" \
    -o Debug::NoLocking=1
  apt-get "$@" -qq update
  rm -rf "$work/source" "$work/fetch"
  mkdir -p "$work/fetch"
  (cd "$work/fetch" && apt-get "$@" -qq source "qt6-base=$src_version")
  rm -rf "$apt_dir"
  trap - EXIT
  unpacked=$(find "$work/fetch" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
  if [ -z "$unpacked" ] || [ ! -f "$unpacked/CMakeLists.txt" ]; then
    say "the qt6-base source did not unpack"
    exit 1
  fi
  mv "$unpacked" "$work/source"
  rm -rf "$work/fetch"
  # Two places where Qt 6.4 assumes features this build leaves out: the Windows plugin uses the
  # DirectWrite font database, which Gui builds only with Direct2D, and the Vista style
  # includes the input dialog's header unconditionally.
  replace_line "$work/source/src/plugins/platforms/windows/qwindowsintegration.cpp" \
    '#if QT_CONFIG(directwrite3)' '#if QT_CONFIG(directwrite3) && QT_CONFIG(direct2d)'
  replace_line "$work/source/src/plugins/styles/windowsvista/qwindowsvistastyle_p_p.h" \
    '#include <qinputdialog.h>' '#if QT_CONFIG(inputdialog)\n#include <qinputdialog.h>\n#endif'
  touch "$work/source/.fetched"
fi

# The toolchain the program itself is built with, plus package lookups inside the target
# root so the cross build never picks up a host library's CMake files.
cat >"$work/toolchain.cmake" <<EOF
include("$repo/cmake/mingw-w64.cmake")
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF

# Every third-party library used comes from Qt's bundled copy: Debian has none for mingw.
# Debian's source leaves out the tablet header wintab.h, hence no tablet events. What the
# program does not use stays out, to keep the build short: the Direct2D platform plugin (a
# second copy of the Windows one), JPEG, GIF and ICO readers (the program reads BMP and PNG),
# Markdown, ODF and PDF writers, FreeType and HarfBuzz (Windows draws text through its own
# font engine), widgets the program has none of, and the modules other than Core, Gui and
# Widgets. Without OpenGL, Qt 6.4 still turns on choosing the OpenGL library at run time
# (dynamicgl) for Windows, and its Windows plugin then fails to compile: it is turned off too.
if [ ! -f "$work/build/build.ninja" ]; then
  # The host Qt's CMake files live in the host's multiarch folder (x86_64-linux-gnu on amd64).
  multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
  host_info="/usr/lib/$multiarch/cmake/Qt6HostInfo"
  if [ ! -d "$host_info" ]; then
    say "the host's Qt has no $host_info (qt6-base-dev installs it)"
    exit 1
  fi
  say "configuring Qt $version for win32-g++"
  cmake -S "$work/source" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr \
    -DQt6HostInfo_DIR="$host_info" \
    -DQT_QMAKE_TARGET_MKSPEC=win32-g++ \
    -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
    -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_doubleconversion=OFF \
    -DFEATURE_tabletevent=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
    -DFEATURE_testlib=OFF -DFEATURE_vulkan=OFF -DFEATURE_zstd=OFF \
    -DFEATURE_direct2d=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF \
    -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF \
    -DFEATURE_textodfwriter=OFF -DFEATURE_pdf=OFF -DFEATURE_freetype=OFF -DFEATURE_harfbuzz=OFF \
    -DFEATURE_graphicsview=OFF -DFEATURE_mdiarea=OFF -DFEATURE_calendarwidget=OFF \
    -DFEATURE_datetimeedit=OFF -DFEATURE_dial=OFF -DFEATURE_lcdnumber=OFF -DFEATURE_fontdialog=OFF \
    -DFEATURE_colordialog=OFF -DFEATURE_wizard=OFF -DFEATURE_keysequenceedit=OFF \
    -DFEATURE_commandlinkbutton=OFF -DFEATURE_fontcombobox=OFF -DFEATURE_columnview=OFF \
    -DFEATURE_undoview=OFF -DFEATURE_errormessage=OFF -DFEATURE_inputdialog=OFF \
    -DFEATURE_progressdialog=OFF \
    >"$work/configure.log" 2>&1 || {
    tail -n 40 "$work/configure.log" >&2
    rm -f "$work/build/build.ninja"
    say "configuring failed; the whole log is $work/configure.log"
    exit 1
  }
fi

jobs=${TORVEX_JOBS:-$(nproc)}
say "building with $jobs jobs (about 40 minutes on two cores)"
cmake --build "$work/build" --parallel "$jobs"
say "installing into $prefix"
cmake --install "$work/build" >"$work/install.log"

for f in bin/Qt6Core.dll bin/Qt6Gui.dll bin/Qt6Widgets.dll plugins/platforms/qwindows.dll \
  lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake; do
  if [ ! -f "$prefix/$f" ]; then
    say "the installed Qt lacks $f"
    exit 1
  fi
done
touch "$prefix/.torvex-complete"
rm -rf "$work"
say "done in $((($(date +%s) - started) / 60)) minutes: $prefix"
