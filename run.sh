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
# Torvex finds the game's prefix itself (see README). Only when no prefix holds the game does
# it work on a demo game in a prefix of its own, and says so.
exe=build/release/src/shell/torvex
if [ -z "${WINEPREFIX:-}" ] && [ $# -eq 0 ] && ! "$exe" --find-prefix >/dev/null; then
  tools/make-demo-prefix.sh build/demo-prefix
  WINEPREFIX="$(pwd)/build/demo-prefix"
  export WINEPREFIX
  echo "torvex: no Wine prefix of yours holds the game, so this run works on the DEMO game in" \
    "build/demo-prefix; give your game's prefix with ./run.sh --prefix PATH" >&2
fi
exec "$exe" "$@"
