#!/usr/bin/env bash
# Draws the bundle icons from icon.svg (the page's monogram on the dark rounded square):
# PNG sizes with rsvg-convert, icon.ico with ImageMagick, and icon.icns assembled here (an
# "icns" header followed by PNG entries, each with its type code and length).
# Run it after changing icon.svg; the outputs are committed.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

render() { rsvg-convert -w "$1" -h "$1" icon.svg -o "$2"; }
render 32 32x32.png
render 128 128x128.png
render 256 128x128@2x.png
for size in 16 24 48 64 256; do render "$size" "$work/$size.png"; done
convert "$work/16.png" "$work/24.png" 32x32.png "$work/48.png" "$work/64.png" "$work/256.png" icon.ico

# Big-endian 32-bit length written as four bytes.
be32() { printf "\\x$(printf %02x $(($1 >> 24 & 255)))\\x$(printf %02x $(($1 >> 16 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))\\x$(printf %02x $(($1 & 255)))"; }
render 512 "$work/512.png"
render 1024 "$work/1024.png"
entries=(icp4:"$work/16.png" icp5:32x32.png ic07:128x128.png ic08:"$work/256.png"
         ic09:"$work/512.png" ic10:"$work/1024.png")
body=$work/body
: >"$body"
for entry in "${entries[@]}"; do
  type=${entry%%:*} file=${entry#*:}
  printf %s "$type" >>"$body"
  be32 $(($(stat -c %s "$file") + 8)) >>"$body"
  cat "$file" >>"$body"
done
{ printf icns; be32 $(($(stat -c %s "$body") + 8)); cat "$body"; } >icon.icns
