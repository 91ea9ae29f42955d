#!/usr/bin/env bash
# Soak: the autopilot plays headless, run after run on one profile in one process, until HOURS hours
# of game time have passed (default 24; each frame is stepped as fast as the machine goes). The
# process's resident memory is sampled each time another hour of game time is done; the script
# prints the samples and passes when every one lies within 5 % of the first hour's.
#
#   scripts/reliability/soak.sh [HOURS] [BUILD_DIR]         (default 24, build/release)
set -uo pipefail

hours=${1:-24}
build=${2:-build/release}
zavrik="$build/src/app/zavrik"
[[ -x "$zavrik" ]] || { echo "missing $zavrik: build first (cmake --build --preset release)" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/zavrik-soak-XXXXXX")
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
mkfifo "$work/out"

# Each run's line ("..., 123.4 s") arrives as the run ends.
"$zavrik" --bot --headless --runs 100000 --seed 1 --data-dir "$work/data" >"$work/out" 2>/dev/null &
pid=$!
start=$(date +%s)
game=0 hour=1 runs=0 first=0 worst=0
printf '%5s %10s %6s %8s\n' hour rss-kB runs change
while IFS= read -r line; do
  [[ "$line" =~ ,\ ([0-9.]+)\ s$ ]] || continue
  ((runs++))
  game=$(echo "$game + ${BASH_REMATCH[1]}" | bc)
  while (( $(echo "$game >= $hour * 3600" | bc) )); do
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
    ((first == 0)) && first=$rss
    change=$(echo "scale=2; ($rss - $first) * 100 / $first" | bc)
    abs=${change#-}
    (( $(echo "$abs > $worst" | bc) )) && worst=$abs
    printf '%5d %10d %6d %7s%%\n' "$hour" "$rss" "$runs" "$change"
    ((hour++))
  done
  ((hour > hours)) && break
done <"$work/out"
echo "game time: $game s in $(($(date +%s) - start)) s of wall time, $runs runs," \
     "largest change from the first hour: $worst %"
(( $(echo "$worst <= 5" | bc) ))
