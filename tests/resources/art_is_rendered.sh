#!/bin/sh
# Fails when a committed picture or icon is not what its SVG source renders to: a source
# edited without running tools/art/render.sh, or a picture edited by hand with no source.
set -eu
root=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$root/tools/art/render.sh" "$tmp"
status=0
skins=$(cd "$tmp" && find skins -mindepth 1 -maxdepth 1 -type d | sort)
for dir in pictures icons $skins; do
  for made in "$tmp/$dir"/*; do
    name=$(basename "$made")
    if ! cmp -s "$made" "$root/resources/$dir/$name"; then
      echo "resources/$dir/$name differs from what its source renders to" >&2
      status=1
    fi
  done
  for kept in "$root/resources/$dir"/*; do
    case "$kept" in */skin.cfg) continue ;; esac
    [ -e "$tmp/$dir/$(basename "$kept")" ] || { echo "resources/$dir/$(basename "$kept") has no source" >&2; status=1; }
  done
done
# A shipped skin folder without a source folder.
for kept in "$root/resources/skins"/*; do
  [ -d "$tmp/skins/$(basename "$kept")" ] || { echo "resources/skins/$(basename "$kept") has no source" >&2; status=1; }
done
[ $status -eq 0 ] && echo "every picture and icon matches its source"
exit $status
