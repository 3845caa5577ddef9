#!/bin/sh
# Builds Torvex and starts it.
set -eu
cd "$(dirname "$0")"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "torvex: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); start it from a desktop session." >&2
  exit 1
fi
tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
# Without a prefix of the user's own, Torvex works on a demo game in a prefix of its own.
if [ -z "${WINEPREFIX:-}" ]; then
  tools/make-demo-prefix.sh build/demo-prefix
  WINEPREFIX="$(pwd)/build/demo-prefix"
  export WINEPREFIX
  echo "torvex: WINEPREFIX is not set; using the demo prefix in build/demo-prefix" >&2
fi
exec build/release/src/shell/torvex
