#!/bin/sh
# The installer run silently by a standard user (an unprivileged user, through setpriv) into a
# folder they may not write, C:\Program Files\Torvex2 (C:\Program Files belongs to another
# user, as on Windows): it ends with a non-zero exit code and leaves nothing behind, no folder,
# no installed-programs entry and no Start Menu shortcut.
#
#   tests/wine/installer-standard-user.sh PACKAGE_DIR SCREENSHOT_DIR
#
# PACKAGE_DIR holds torvex-VERSION-win64-setup.exe (the package preset's output). Runs as root
# (it hands the installer to another user).
set -eu

if [ $# -ne 2 ]; then
  echo "usage: $0 PACKAGE_DIR SCREENSHOT_DIR" >&2
  exit 2
fi
packages=$(cd "$1" && pwd)
shots=$2
. "$(dirname "$0")/lib.sh"

setup=$(ls "$packages"/torvex-*-win64-setup.exe 2>/dev/null | head -n 1)
[ -n "$setup" ] || fail "no installer in $packages (cpack --preset windows makes it)"
[ "$(id -u)" -eq 0 ] || fail "run as root: the installer runs as another, unprivileged user"
command -v setpriv >/dev/null 2>&1 || fail "setpriv is missing (util-linux)"
# A user of its own; Wine works only in a prefix its user owns.
uid=65534
mkdir -p "$work/home" "$work/prefix"
chown "$uid:$uid" "$work/home" "$work/prefix"
as_user="setpriv --reuid=$uid --regid=$uid --clear-groups env HOME=$work/home USER=player"
# The user reads the installer from a folder of theirs.
cp "$setup" "$work/home/setup.exe"
chown "$uid:$uid" "$work/home/setup.exe"

start_x
make_prefix
programs="$drive_c/Program Files"
chown 0:0 "$programs"
chmod 755 "$programs"
$as_user sh -c ': >"$1/x"' sh "$programs" 2>/dev/null && fail "the user can write C:\\Program Files"

step "installing silently into C:\\Program Files\\Torvex2"
# Through cmd, as a player would type it: NSIS takes /D= unquoted, spaces and all, as the
# command line's last word, and Wine would quote it when given it as a word of its own.
if $as_user wine cmd /c "Z:$(printf '%s' "$work/home/setup.exe" | tr / '\\') /S /D=C:\Program Files\Torvex2" \
  >"$work/setup.log" 2>&1; then
  fail "the installer said it succeeded in a folder the user may not write"
fi
$as_user wineserver -w
[ ! -e "$programs/Torvex2" ] ||
  fail "the installer left C:\\Program Files\\Torvex2 behind: $(cd "$programs/Torvex2" && find . | tr '\n' ' ')"
if $as_user wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Torvex' >/dev/null 2>&1; then
  fail "the installer wrote an installed-programs entry"
fi
lnk="$(dirname "$appdata")/Roaming/Microsoft/Windows/Start Menu/Programs/Torvex.lnk"
[ ! -e "$lnk" ] || fail "the installer made a Start Menu shortcut"
[ ! -e "$appdata/Programs/Torvex" ] || fail "the installer went to the default folder instead"
pass
