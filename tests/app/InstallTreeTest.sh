#!/usr/bin/env bash
# Installs the build into a folder, moves the folder, and plays a few headless frames from there:
# the game must find its assets beside the executable, not where it was built.
set -euo pipefail
build="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/first" >/dev/null
mv "$tmp/first" "$tmp/moved"
out=$("$tmp/moved/bin/zavrik" --headless --frames 5 --data-dir "$tmp/data" 2>&1)
echo "$out" | grep -q "zavrik headless: 5 frames" || { echo "$out"; exit 1; }
"$tmp/moved/bin/zavrik-tool" check-data >/dev/null
test -f "$tmp/data/user.dino"
# Without its assets the game says they are missing, never that they are broken.
rm -rf "$tmp/moved/share/zavrik/assets/data"
if out=$("$tmp/moved/bin/zavrik" --headless --frames 1 --data-dir "$tmp/data" 2>&1); then
  echo "started without its tuning table"; exit 1
fi
echo "$out" | grep -q "missing" || { echo "$out"; exit 1; }
! echo "$out" | grep -q "broken"
echo "install tree ok"
