#!/bin/sh
# Installs the Debian packages that building, running and testing Torvex need, when missing.
# Runs as root, or through sudo for a normal user.
set -eu

# xdg-utils opens the help file and links, xchm is the help file's viewer, and
# fonts-liberation2 stands in for the Windows fonts the windows ask for.
packages="cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools libgl-dev
  xdg-utils xchm fonts-liberation2
  libxcb1-dev xvfb xauth xdotool x11-utils imagemagick fonts-dejavu-core
  g++-mingw-w64-x86-64 fp-utils librsvg2-bin
  doctest-dev wine64 e2fsprogs dpkg-dev perl xz-utils wine"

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
