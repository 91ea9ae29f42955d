#!/usr/bin/env bash
# Renders a packed atlas over a soft background so it can be looked at (and put in docs/images).
# usage: scripts/art-preview.sh <atlas.png> <out.png> [max-width]
set -euo pipefail
in="$(realpath "$1")"; out="$2"; maxw="${3:-1024}"
size=$(python3 -c "import struct,sys;d=open(sys.argv[1],'rb').read(24);print(*struct.unpack('>II',d[16:24]))" "$in")
w=${size% *}; h=${size#* }
# librsvg only reads images beside (or below) the SVG, so the wrapper sits next to the atlas.
tmp=$(mktemp -p "$(dirname "$in")" --suffix=.svg)
trap 'rm -f "$tmp"' EXIT
cat > "$tmp" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="$w" height="$h">
  <defs><pattern id="c" width="32" height="32" patternUnits="userSpaceOnUse">
    <rect width="32" height="32" fill="#CFE8F3"/><rect width="16" height="16" fill="#BBDDEC"/>
    <rect x="16" y="16" width="16" height="16" fill="#BBDDEC"/></pattern></defs>
  <rect width="$w" height="$h" fill="url(#c)"/>
  <image width="$w" height="$h" xlink:href="$(basename "$in")"/>
</svg>
SVG
if [ "$w" -gt "$maxw" ]; then
  rsvg-convert -w "$maxw" -a "$tmp" -o "$out"
else
  rsvg-convert "$tmp" -o "$out"
fi
