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
exec build/release/src/shell/torvex
