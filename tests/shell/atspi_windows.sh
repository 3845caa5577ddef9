#!/bin/sh
# Torvex read through the real accessibility bus, as a screen reader reads it: a private D-Bus
# session starts the AT-SPI bus, Torvex runs on the X server of with-xvfb, and Debian's Python
# reads its windows with pyatspi (atspi_read.py).
# Usage: with-xvfb dbus-run-session -- sh atspi_windows.sh TORVEX_EXECUTABLE SOURCE_DIR
set -eu
exe=$1
source=$2
work=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

pfx="$work/pfx"
sh "$source/tools/make-demo-prefix.sh" "$pfx"
export WINEPREFIX="$pfx" HOME="$work" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
unset XDG_CONFIG_HOME XDG_DATA_HOME

"$exe" >"$work/torvex.log" 2>&1 &
pid=$!
if ! /usr/bin/python3 "$source/tests/shell/atspi_read.py" "$pid"; then
  sed 's/^/torvex: /' "$work/torvex.log" >&2
  exit 1
fi
