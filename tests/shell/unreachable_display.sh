#!/bin/sh
# A display that is named but does not answer: the program says so in one line and ends with
# status 3, where Qt alone would abort with a page of advice. An X display number no server
# has, and, with a Wayland platform plugin in Qt's search path, a WAYLAND_DISPLAY that no
# compositor serves. The plugin is a stand-in that cannot load, so Qt gives up on it as it does
# on a compositor that is not there.
# Usage: unreachable_display.sh TORVEX_EXECUTABLE
set -eu
exe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Nothing written anywhere: a home of its own, checked empty after each start.
export HOME="$work/home" WINEPREFIX="$work/pfx"
unset XDG_CONFIG_HOME XDG_DATA_HOME
mkdir -p "$HOME"

no_window() {
  expected=$1
  shift
  status=0
  env "$@" "$exe" >"$work/out.log" 2>"$work/err.log" || status=$?
  [ "$status" -eq 3 ] || fail "$*: status $status, not 3; $(cat "$work/err.log")"
  [ ! -s "$work/out.log" ] || fail "$*: printed on standard output: $(cat "$work/out.log")"
  [ "$(wc -l <"$work/err.log")" -eq 1 ] || fail "$*: not one line: $(cat "$work/err.log")"
  grep -q "^torvex: $expected" "$work/err.log" || fail "$*: $(cat "$work/err.log")"
  [ -z "$(ls -A "$HOME")" ] || fail "$*: wrote into the home folder"
}

# A display number with neither a socket nor a lock file: no server can be listening on it.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done

no_window "no display Torvex can use: the X display :$display (DISPLAY) does not answer" \
  -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=":$display"
# A Wayland session that asks Qt for Wayland, with XWayland's display gone.
no_window "no display Torvex can use: the X display :$display (DISPLAY) does not answer" \
  QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-0 DISPLAY=":$display"

plugins="$work/plugins"
mkdir -p "$plugins"
: >"$plugins/libqwayland-generic.so"
no_window "no display Torvex can use: no Wayland compositor answers on torvex-nowhere-0" \
  -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=torvex-nowhere-0 \
  XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM_PLUGIN_PATH="$plugins"
echo "unreachable displays: one line and status 3"
