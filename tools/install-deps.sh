#!/bin/sh
# Installs the Debian packages that building and running Torvex need, when missing; with
# --test also those that only the tests need (./test.sh). Runs as root, or through sudo.
# Usage: tools/install-deps.sh [--test]
set -eu

# Building (chmcmd of fp-utils compiles the help file, the xcb headers the benchmarks, patchelf
# gives the portable Linux folder's libraries their run paths) and running:
# Qt's X11 plugin, xdg-utils to open the help file and links, xchm the help file's viewer, and
# fonts-liberation2 in place of the Windows fonts the windows ask for.
packages="cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev
  libxcb-damage0-dev fp-utils patchelf qt6-qpa-plugins xdg-utils xchm fonts-liberation2"
# The tests: an X server and its tools, a window manager for the tests of where windows and
# menus appear, the pictures' checks, the Windows cross-compiler, Wine with the fonts a Wine
# user has (Debian's Wine recommends them), the checks of the package (lintian) and its desktop
# files, what building Qt for Windows from Debian's source takes, clang with its libFuzzer and
# sanitizer runtimes for the fuzz harnesses, NSIS for the Windows installer, clang-format for the
# format check, ccache, which the build uses when it is there (a second work tree, a rebuild),
# mount for the portable folder's test, which hides the system's libraries in a mount
# namespace, and the accessibility bus with Debian's Python bindings, to read the windows as a
# screen reader does.
test_packages="xvfb xauth xdotool x11-utils openbox imagemagick fonts-dejavu-core librsvg2-bin
  g++-mingw-w64-x86-64 doctest-dev wine64 wine fonts-wine e2fsprogs dpkg-dev desktop-file-utils
  appstream man-db lintian perl xz-utils clang libclang-rt-dev nsis clang-format ccache mount
  at-spi2-core dbus python3-pyatspi"

case "${1:-}" in
  --test) packages="$packages $test_packages" ;;
  "") ;;
  *)
    echo "usage: $0 [--test]" >&2
    exit 2
    ;;
esac

missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo=""
elif command -v sudo >/dev/null 2>&1; then
  sudo="sudo"
else
  echo "torvex: these Debian packages are missing and I am not root:$missing" >&2
  exit 1
fi
echo "torvex: installing$missing" >&2
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing >/dev/null
