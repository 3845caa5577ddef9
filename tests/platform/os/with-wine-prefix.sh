#!/bin/sh
# Runs a command with a fresh Wine prefix in a temporary folder as WINEPREFIX, in which
# `wine reg add` has put the keys that the registry cases of tst_platform_os read: a different
# value in the 32-bit and the 64-bit view, a key in the 64-bit view alone, and Steam's and GOG's
# records of their copies of the game. The prefix goes
# afterwards.
# Usage: with-wine-prefix.sh COMMAND [ARGUMENT...]
#        with-wine-prefix.sh --wine PROGRAM.exe [ARGUMENT...]   (runs it under the Wine found here)
set -eu
if [ -x /usr/lib/wine/wine64 ]; then
    wine=/usr/lib/wine/wine64
elif command -v wine64 >/dev/null 2>&1; then
    wine=wine64
else
    echo "with-wine-prefix.sh: wine64 is missing (tools/install-deps.sh installs it)" >&2
    exit 1
fi
if [ -x /usr/lib/wine/wineserver64 ]; then
    wineserver=/usr/lib/wine/wineserver64
else
    wineserver=wineserver
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/torvex-wine.XXXXXX")
WINEPREFIX="$scratch/pfx"
WINEDEBUG=-all
WINEARCH=win64
WINEDLLOVERRIDES="mscoree,mshtml="
# One locale whatever the machine's: UTF-8 file names, and the Western code page (1252) that
# the code-page cases expect.
LC_ALL=C.UTF-8
export WINEPREFIX WINEDEBUG WINEARCH WINEDLLOVERRIDES LC_ALL
trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$scratch"' EXIT

"$wine" wineboot -i >/dev/null 2>&1
key='HKLM\Software\Torvex Test'
"$wine" reg add "$key" /ve /d 'C:\Games\AvP' /reg:32 /f >/dev/null
"$wine" reg add "$key" /v View /d 32-bit /reg:32 /f >/dev/null
"$wine" reg add "$key" /v View /d 64-bit /reg:64 /f >/dev/null
# A key in the 64-bit view only, whose text lies outside any Western code page.
"$wine" reg add "$key 64" /ve /d 'D:\Игры\AvP' /reg:64 /f >/dev/null
# Steam and GOG as they record their copies of the game: Steam's folder in the user's key,
# written with forward slashes and in lower case; GOG's games in the 32-bit view, one of them
# left behind by a copy that was removed.
"$wine" reg add 'HKCU\Software\Valve\Steam' /v SteamPath /d 'c:/torvex steam' /f >/dev/null
gog='HKLM\Software\GOG.com\Games'
"$wine" reg add "$gog\1207658951" /v path /d 'C:\GOG Games\AvP Classic' /reg:32 /f >/dev/null
"$wine" reg add "$gog\1207658951" /v exe /d 'C:\GOG Games\AvP Classic\AvP_Classic.exe' \
    /reg:32 /f >/dev/null
"$wine" reg add "$gog\1207658951" /v gameName /d 'Aliens versus Predator Classic 2000' \
    /reg:32 /f >/dev/null
"$wine" reg add "$gog\1207600001" /v path /d 'C:\GOG Games\Removed' /reg:32 /f >/dev/null
# Windows without a display: Wine's null graphics driver, so no X server is needed.
"$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null
# Wine writes system.reg when its server ends.
"$wineserver" -w

if [ "${1:-}" = --wine ]; then
    shift
    set -- "$wine" "$@"
fi
TORVEX_TEST_REGISTRY=1 "$@"
