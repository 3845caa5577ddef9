#!/bin/sh
# Fails when a committed picture or icon is not what its SVG source renders to: a source
# edited without running tools/art/render.sh, or a picture edited by hand with no source.
# Other versions of librsvg and ImageMagick draw edges and dither a little differently, so the
# pictures are compared within a tolerance, not byte for byte: the same format, size and number
# of frames, and in each frame a root mean square difference over all pixels and channels of at
# most 1% of full scale (an edit that changes what the picture shows is far above that).
set -eu
root=$1
tolerance=0.01
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$root/tools/art/render.sh" "$tmp"

# Prints nothing when the two pictures match within the tolerance, else why not.
differs() {
  made_shape=$(identify -format '%m %w %h\n' "$1" 2>/dev/null) || { echo "unreadable"; return; }
  kept_shape=$(identify -format '%m %w %h\n' "$2" 2>/dev/null) || { echo "unreadable"; return; }
  if [ "$made_shape" != "$kept_shape" ]; then
    echo "format or size: $(echo $kept_shape) against $(echo $made_shape)"
    return
  fi
  frames=$(printf '%s\n' "$made_shape" | wc -l)
  frame=0
  while [ "$frame" -lt "$frames" ]; do
    # compare prints "absolute (normalised)" and exits 1 when the pictures differ at all.
    metric=$(compare -metric RMSE "$1[$frame]" "$2[$frame]" null: 2>&1 >/dev/null) || true
    rmse=$(printf '%s' "$metric" | sed -n 's/.*(\([0-9.e+-]*\)).*/\1/p')
    if [ -z "$rmse" ]; then
      echo "compare failed: $metric"
      return
    fi
    if awk -v d="$rmse" -v t="$tolerance" 'BEGIN { exit !(d > t) }'; then
      echo "frame $frame differs by $rmse (root mean square), more than $tolerance"
      return
    fi
    frame=$((frame + 1))
  done
}

status=0
skins=$(cd "$tmp" && find skins -mindepth 1 -maxdepth 1 -type d | sort)
for dir in pictures icons installer $skins; do
  for made in "$tmp/$dir"/*; do
    name=$(basename "$made")
    kept="$root/resources/$dir/$name"
    if [ ! -e "$kept" ]; then
      echo "resources/$dir/$name is rendered but not committed" >&2
      status=1
      continue
    fi
    why=$(differs "$made" "$kept")
    if [ -n "$why" ]; then
      echo "resources/$dir/$name differs from what its source renders to: $why" >&2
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
[ $status -eq 0 ] && echo "every picture and icon matches its source within $tolerance"
exit $status
