#!/bin/sh
# Takes the README's screenshots from the real program under a private X server, working on
# the demo game. Usage: tools/screenshots.sh (after ./run.sh has built the release preset).
set -eu
cd "$(dirname "$0")/.."
exe=build/release/src/shell/torvex
[ -x "$exe" ] || { echo "build the release preset first (./run.sh)" >&2; exit 1; }
tools/make-demo-prefix.sh build/demo-prefix
shots=$(mktemp -d)
app=""
xvfb=""
trap '[ -z "$app" ] || kill "$app" 2>/dev/null; [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null; rm -rf "$shots"' EXIT

# A display that is free: Xvfb picks it and writes its number once it accepts clients.
Xvfb -displayfd 9 -nolisten tcp -screen 0 1280x800x24 9>"$shots/display" >/dev/null 2>&1 &
xvfb=$!
# Waits up to $2 tenths of a second for the shell condition $1.
wait_for() {
    tries=0
    until eval "$1"; do
        if [ $tries -ge "$2" ]; then
            echo "screenshots.sh: gave up waiting for: $1" >&2
            exit 1
        fi
        tries=$((tries + 1))
        sleep 0.1
    done
}
wait_for '[ -s "$shots/display" ]' 100
export DISPLAY=":$(cat "$shots/display")"

# A window of the given size (as xwininfo lists it: "505x252+390+275") that is on the screen;
# windows are made before they are shown, so the size alone does not say that.
viewable() {
    for id in $(xwininfo -root -children 2>/dev/null | awk -v size=" $1+" 'index($0, size) { print $1 }'); do
        xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && return 0
    done
    return 1
}
WINEPREFIX="$(pwd)/build/demo-prefix" "$exe" >/dev/null 2>&1 &
app=$!
# The splash grows to its full size, holds it for about 1.6 s, then gives way to the main
# window; both are centred on the 1280 x 800 screen.
wait_for 'viewable 505x252' 100
import -window root "$shots/splash.png"
wait_for 'viewable 676x393 && ! viewable 505x252' 100
# The main window's first drawing follows its mapping.
wait_for 'import -window root "$shots/main.png" && [ "$(convert "$shots/main.png" -crop 676x393+302+203 -format "%[fx:mean>0.02]" info:)" = 1 ]' 50
convert "$shots/splash.png" -crop 505x252+390+275 +repage docs/splash.png
convert "$shots/main.png" -crop 676x393+302+203 +repage docs/main-window.png
echo "wrote docs/splash.png and docs/main-window.png"
