#!/bin/sh
# Fails when a committed picture or icon is not what its SVG source renders to: a source
# edited without running tools/art/render.sh, or a picture edited by hand with no source.
set -eu
root=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$root/tools/art/render.sh" "$tmp"
status=0
for dir in pictures icons; do
  for made in "$tmp/$dir"/*; do
    name=$(basename "$made")
    if ! cmp -s "$made" "$root/resources/$dir/$name"; then
      echo "resources/$dir/$name differs from what its source renders to" >&2
      status=1
    fi
  done
  for kept in "$root/resources/$dir"/*; do
    [ -e "$tmp/$dir/$(basename "$kept")" ] || { echo "resources/$dir/$(basename "$kept") has no source" >&2; status=1; }
  done
done
[ $status -eq 0 ] && echo "every picture and icon matches its source"
exit $status
