#!/bin/sh
# Takes the README's screenshots from the real program under a private X server, working on
# the demo game. Usage: tools/screenshots.sh (after ./run.sh has built the release preset).
set -eu
cd "$(dirname "$0")/.."
exe=build/release/src/shell/torvex
[ -x "$exe" ] || { echo "build the release preset first (./run.sh)" >&2; exit 1; }
tools/make-demo-prefix.sh build/demo-prefix
shots=$(mktemp -d)
trap 'kill "$app" "$xvfb" 2>/dev/null || true; rm -rf "$shots"' EXIT
Xvfb :93 -screen 0 1280x800x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1
DISPLAY=:93 WINEPREFIX="$(pwd)/build/demo-prefix" "$exe" >/dev/null 2>&1 &
app=$!
# The splash has its full size from about 2 s to 3.6 s.
sleep 2.8
DISPLAY=:93 import -window root "$shots/splash.png"
sleep 2.5
DISPLAY=:93 import -window root "$shots/main.png"
# Both windows are centred on the 1280 x 800 screen.
convert "$shots/splash.png" -crop 505x252+390+275 +repage docs/splash.png
convert "$shots/main.png" -crop 676x393+302+203 +repage docs/main-window.png
echo "wrote docs/splash.png and docs/main-window.png"
