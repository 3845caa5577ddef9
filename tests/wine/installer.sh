#!/bin/sh
# The two Windows downloads under Wine. The zip holds the program folder and nothing else. The
# installer, run silently (/S) in a fresh prefix by a user, puts the program in the user's own
# programs folder with a Start Menu shortcut to it and an entry in the installed programs; the
# installed program comes up with no message, keeps the player's files in the user's data
# folder, and copies and restores a level through its window. While it runs, a silent install
# and a silent uninstall fail and change nothing; once it is closed, installing again works.
# The uninstaller of a copy moved aside leaves the new install's entry and shortcut alone; the
# silent uninstaller removes the program's folder, the shortcut and the entry, and leaves a
# skin the player added.
#
#   tests/wine/installer.sh PACKAGE_DIR PROGRAM_DIR SCREENSHOT_DIR LEVEL_FILES_EXE
#
# PACKAGE_DIR holds torvex-VERSION-win64.zip and torvex-VERSION-win64-setup.exe (the package
# preset's output); PROGRAM_DIR the windows preset's program folder they were made from;
# LEVEL_FILES_EXE the build's torvex_level_files.exe.
set -eu

if [ $# -ne 4 ]; then
  echo "usage: $0 PACKAGE_DIR PROGRAM_DIR SCREENSHOT_DIR LEVEL_FILES_EXE" >&2
  exit 2
fi
packages=$(cd "$1" && pwd)
program_dir=$(cd "$2" && pwd)
shots=$3
level_files=$4
. "$(dirname "$0")/lib.sh"

setup=$(ls "$packages"/torvex-*-win64-setup.exe 2>/dev/null | head -n 1)
[ -n "$setup" ] || fail "no installer in $packages (cpack --preset windows makes it)"
version=$(basename "$setup" | sed 's/^torvex-\(.*\)-win64-setup\.exe$/\1/')
zip="$packages/torvex-$version-win64.zip"
[ -f "$zip" ] || fail "no $(basename "$zip") beside the installer"

step "the zip holds the program folder"
shipped=$(cd "$program_dir" && find . -type f ! -path './skins/default/*' | sed 's|^\./||' | LC_ALL=C sort)
zipped=$(cmake -E tar tf "$zip" | grep -v '/$' | sed "s|^torvex-$version-win64/||" | LC_ALL=C sort)
[ "$zipped" = "$shipped" ] ||
  fail "the zip and the program folder differ: $(printf '%s\n' "$zipped" | diff - "$(printf '%s\n' "$shipped" >"$work/shipped" && echo "$work/shipped")" | grep '^[<>]' | tr '\n' ' ')"

# Windows scales an installer that does not say it is DPI-aware as a blurred bitmap.
strings "$setup" | grep -q '<dpiAware[^>]*>true</dpiAware>' || fail "the installer's manifest declares no DPI awareness"

start_x
make_prefix
make_game 'Games\AvP'
register_game 'Games\AvP'

step "installing silently"
$as_user wine "$setup" /S >"$work/setup.log" 2>&1 || fail "the installer failed: $(tail -n 5 "$work/setup.log")"
$as_user wineserver -w
inst="$appdata/Programs/Torvex"
installed=$(cd "$inst" 2>/dev/null && find . -type f | sed 's|^\./||' | LC_ALL=C sort) ||
  fail "nothing was installed in the user's programs folder"
[ "$installed" = "$(printf '%s\nUninstall.exe\n' "$shipped" | LC_ALL=C sort)" ] ||
  fail "the installed folder differs from the zip: $installed"

lnk="$(dirname "$appdata")/Roaming/Microsoft/Windows/Start Menu/Programs/Torvex.lnk"
[ -f "$lnk" ] || fail "no Start Menu shortcut"
{ strings "$lnk"; strings -el "$lnk"; } | grep -qi 'AppData\\Local\\Programs\\Torvex\\torvex\.exe' ||
  fail "the shortcut does not point at the installed torvex.exe"

key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Torvex'
$as_user wine reg query "$key" >"$work/entry" 2>&1 || fail "no entry in the installed programs"
# One space between the fields of `reg query`'s lines.
tr -d '\r' <"$work/entry" | sed 's/[[:space:]][[:space:]]*/ /g' >"$work/entry.txt"
for line in "DisplayName REG_SZ Torvex" "DisplayVersion REG_SZ $version" \
  "Publisher REG_SZ The Torvex developers" "NoModify REG_DWORD 0x1"; do
  grep -qF "$line" "$work/entry.txt" || fail "the entry lacks \"$line\": $(cat "$work/entry.txt")"
done
grep -qi 'DisplayIcon.*Programs\\Torvex\\torvex\.exe,0' "$work/entry.txt" || fail "the entry has no icon"
grep -q 'QuietUninstallString.*Uninstall\.exe" /S' "$work/entry.txt" || fail "no silent uninstall"
size=$(sed -n 's/.*EstimatedSize REG_DWORD 0x\([0-9a-f]*\).*/\1/p' "$work/entry.txt")
[ -n "$size" ] && [ "$((0x$size))" -gt 1000 ] || fail "the entry gives no size (${size:-none})"

step "starting the installed torvex.exe"
start_with_user_skins "$inst"
[ ! -e "$inst/skins/default" ] || fail "the program wrote a skin into the installed folder"
copy_and_restore

# While Torvex runs, neither touches a file: Windows can neither replace nor delete a program
# file in use, and a silent run skipped those, leaving the folder half old, half new.
snapshot() { (cd "$inst" && find . -type f -exec md5sum {} + | LC_ALL=C sort); }
printf 'an older help file' >"$inst/torvex.chm"
before=$(snapshot)
step "installing silently over the running program"
if $as_user wine "$setup" /S >"$work/setup-running.log" 2>&1; then
  fail "the installer said it succeeded over a running Torvex"
fi
[ "$(snapshot)" = "$before" ] || fail "the installer changed the program's folder while Torvex ran"
step "uninstalling silently while the program runs"
# The uninstaller's exit code reaches its caller only with _?= (it runs from a copy otherwise).
inst_windows=$($as_user wine winepath -w "$inst" 2>/dev/null | tr -d '\r')
if $as_user wine "$inst/Uninstall.exe" /S "_?=$inst_windows" >"$work/uninstall-running.log" 2>&1; then
  fail "the uninstaller said it succeeded while Torvex ran"
fi
[ "$(snapshot)" = "$before" ] || fail "the uninstaller removed files while Torvex ran"
$as_user wine reg query "$key" >/dev/null 2>&1 || fail "the uninstaller removed the entry while Torvex ran"
[ -f "$lnk" ] || fail "the uninstaller removed the shortcut while Torvex ran"
quit_program

step "installing silently again, Torvex closed"
$as_user wine "$setup" /S >"$work/setup-again.log" 2>&1 || fail "installing again failed"
$as_user wineserver -w
cmp -s "$inst/torvex.chm" "$program_dir/torvex.chm" || fail "installing again did not replace torvex.chm"

# A copy moved aside keeps its uninstaller, which must leave the new install's entry and
# shortcut alone.
step "uninstalling a moved copy after installing again"
mv "$inst" "$inst old"
$as_user wine "$setup" /S >"$work/setup-new.log" 2>&1 || fail "installing beside the moved copy failed"
$as_user wineserver -w
$as_user wine "$inst old/Uninstall.exe" /S >"$work/uninstall-old.log" 2>&1 || fail "the moved copy's uninstaller failed"
$as_user wineserver -w
wait_until 30 no_file "$inst old" || fail "the moved copy is still there: $(cd "$inst old" && find . | tr '\n' ' ')"
$as_user wine reg query "$key" >"$work/entry-new" 2>&1 || fail "the moved copy's uninstaller removed the new install's entry"
tr -d '\r' <"$work/entry-new" | grep -q 'InstallLocation.*Programs\\Torvex$' ||
  fail "the entry no longer names the new install: $(cat "$work/entry-new")"
[ -f "$lnk" ] || fail "the moved copy's uninstaller removed the new install's shortcut"
[ -f "$inst/torvex.exe" ] || fail "the new install lost torvex.exe"

step "uninstalling silently, with a skin of the player's"
mkdir -p "$data/skins/mine"
cp "$data/skins/hive/skin.cfg" "$data/skins/mine/skin.cfg"
$as_user wine "$inst/Uninstall.exe" /S >"$work/uninstall.log" 2>&1 || fail "the uninstaller failed"
# The uninstaller works from a copy of itself, which the server's wait includes.
$as_user wineserver -w
wait_until 30 no_file "$inst" || fail "the program's folder is still there: $(cd "$inst" && find . | tr '\n' ' ')"
[ ! -e "$lnk" ] || fail "the Start Menu shortcut is still there"
if $as_user wine reg query "$key" >/dev/null 2>&1; then fail "the installed programs still list Torvex"; fi
[ -f "$data/skins/mine/skin.cfg" ] || fail "the uninstaller removed the player's skin"
pass
