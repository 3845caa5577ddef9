#!/bin/sh
# Puts the built-in pictures together as the main window shows them: buttons stretched into
# their panels, stand-in lists and play-mode group, the whole cut to the window's ellipse.
# For looking at the artwork only; the result is not part of the program.
# Usage: tools/art/composite.sh [out.png] [shipped skin, default: the built-in pictures]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-composite.png}
state=${STATE:-released}
if [ -n "${2:-}" ]; then
  dir="$root/resources/skins/$2"
  look=unpressed
  [ "$state" = pressed ] && look=pressed
  background="$dir/bg.bmp" copy="$dir/copy$look.bmp" restore="$dir/restore$look.bmp"
  about="$dir/about.bmp" quit="$dir/quit.bmp" menu="$dir/menu.bmp"
else
  pic="$root/resources/pictures"
  background="$pic/background.bmp" copy="$pic/copy_$state.bmp" restore="$pic/restore_$state.bmp"
  about="$pic/about.bmp" quit="$pic/quit.bmp" menu="$pic/menu.bmp"
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

font=DejaVu-Sans
convert "$background" \
  -fill black -stroke none \
  -draw "rectangle 97,107 234,291" -draw "rectangle 441,111 584,280" -draw "rectangle 248,104 432,216" \
  -font "$font" -pointsize 11 -fill yellow \
  -draw "text 100,120 'Hanger - M6'" -draw "text 100,134 'Temple - A1'" -draw "text 100,148 'Vaults - P3'" \
  -draw "text 444,124 'temple.bak'" -draw "text 444,138 'derelict.bak'" \
  -fill red \
  -draw "text 258,124 '(o) ALIEN'" -draw "text 258,142 '( ) MARINE'" -draw "text 258,160 '( ) PREDATOR'" \
  -draw "text 258,178 '( ) COOP'" -draw "text 258,196 '( ) DEATHMATCH'" \
  "$tmp/base.png"

convert "$tmp/base.png" \
  \( "$copy" -resize 165x75! \) -geometry +253+243 -composite \
  \( "$restore" -resize 132x38! \) -geometry +433+284 -composite \
  \( "$about" -resize 25x28! \) -geometry +598+181 -composite \
  \( "$quit" \) -geometry +640+186 -composite \
  \( "$menu" -crop 49x22+0+0 +repage \) -geometry +312+32 -composite \
  "$tmp/full.png"
convert -size 676x393 xc:black -fill white -draw "ellipse 338,196.5 338,196.5 0,360" "$tmp/mask.png"
convert "$tmp/full.png" "$tmp/mask.png" -alpha off -compose CopyOpacity -composite \
  -background "#3c3c3c" -alpha remove "$out"
echo "$out"
