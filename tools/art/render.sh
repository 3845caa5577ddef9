#!/bin/sh
# Regenerates every built-in picture, the shipped skins' pictures and the application icons from
# the SVG sources in resources/art. Needs rsvg-convert (librsvg2-bin), ImageMagick and the DejaVu fonts.
# The generated files are committed, so building the program does not need this.
# Usage: tools/art/render.sh [output folder, default resources/]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
art="$root/resources/art"
out=${1:-"$root/resources"}
pic="$out/pictures"
icons="$out/icons"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$pic" "$icons"

# 24-bit uncompressed BMP at the SVG's own size.
bmp24() {
  rsvg-convert "$art/$1.svg" -o "$tmp/$1.png"
  convert "$tmp/$1.png" -background black -alpha remove -alpha off -type TrueColor -compress None "BMP3:$pic/$1.bmp"
}

for name in background copy_released copy_pressed restore_released restore_pressed about menu quit \
            about_background wizard_background wizard_back_up wizard_back_pressed \
            wizard_next_up wizard_next_pressed wizard_cancel_up wizard_cancel_pressed; do
  bmp24 "$name"
done

# The splash is a 256-colour picture.
rsvg-convert "$art/splash.svg" -o "$tmp/splash.png"
convert "$tmp/splash.png" -background black -alpha remove -alpha off -dither FloydSteinberg -colors 256 \
  -type Palette -compress None "BMP3:$pic/splash.bmp"

# The skins that ship beside the program: each folder of resources/art/skins becomes a folder of
# resources/skins holding the same names as BMPs (its skin.cfg is written by hand).
for source in "$art"/skins/*/; do
  skin=$(basename "$source")
  mkdir -p "$out/skins/$skin"
  for svg in "$source"*.svg; do
    name=$(basename "$svg" .svg)
    rsvg-convert "$svg" -o "$tmp/skin.png"
    convert "$tmp/skin.png" -background black -alpha remove -alpha off -type TrueColor -compress None \
      "BMP3:$out/skins/$skin/$name.bmp"
  done
done

# The Windows installer's Finish page (cmake/windows/NSIS.template.in): 164 x 314, 24-bit.
mkdir -p "$out/installer"
rsvg-convert "$art/installer.svg" -o "$tmp/installer.png"
convert "$tmp/installer.png" -background black -alpha remove -alpha off -type TrueColor -compress None \
  "BMP3:$out/installer/finish.bmp"

# Icons: the small sizes have their own simplified drawing.
for size in 16 24; do
  rsvg-convert -w $size -h $size "$art/icon-small.svg" -o "$icons/torvex-$size.png"
done
for size in 32 48 64 128 256; do
  rsvg-convert -w $size -h $size "$art/icon.svg" -o "$icons/torvex-$size.png"
done
convert "$icons/torvex-16.png" "$icons/torvex-24.png" "$icons/torvex-32.png" "$icons/torvex-48.png" \
  "$icons/torvex-64.png" "$icons/torvex-256.png" "$icons/torvex.ico"
# The title bar's and task bar's sizes that the program reads itself: BMPs with alpha, which
# Qt reads without loading the PNG library.
for size in 16 64; do
  convert "$icons/torvex-$size.png" -define bmp:format=bmp4 "$icons/torvex-$size.bmp"
done
