#!/bin/sh
# Rasterises the dinosaur parts to loose PNGs and renders a preview with zavrik-animpreview.
#   tools/dinogen/preview.sh OUT.png [zavrik-animpreview options...]
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD:-$root/build/debug}
png=$build/dino-png/dino
mkdir -p "$png"
for f in "$root"/assets/art/dino/*.svg; do
  n=$(basename "$f" .svg)
  if [ ! -f "$png/$n.png" ] || [ "$f" -nt "$png/$n.png" ]; then rsvg-convert "$f" -o "$png/$n.png"; fi
done
for p in "$png"/*.png; do
  n=$(basename "$p" .png)
  [ -f "$root/assets/art/dino/$n.svg" ] || rm -f "$p"
done
out=$1; shift
"$build/tools/animpreview/zavrik-animpreview" --sprites "$build/dino-png" --out "$out" "$@"
