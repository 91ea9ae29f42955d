#!/usr/bin/env bash
# Window soak: the autopilot plays in a real window (under Xvfb when there is no display) for MINUTES
# minutes of wall time (default 30), run after run on one profile. The process's resident memory is
# sampled every minute; the script prints the samples and passes when every one from the fifth minute
# on lies within 5 % of the fifth minute's (the first minutes load the art and fill the caches).
#
#   scripts/reliability/window-soak.sh [MINUTES] [BUILD_DIR]      (default 30, build/release)
set -uo pipefail

minutes=${1:-30}
build=${2:-build/release}
zavrik="$build/src/app/zavrik"
[[ -x "$zavrik" ]] || { echo "missing $zavrik: build first (cmake --build --preset release)" >&2; exit 2; }
(( minutes >= 6 )) || { echo "give at least 6 minutes" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/zavrik-window-soak-XXXXXX")
run=("$zavrik" --bot --seed 1 --size 540x960 --mute --data-dir "$work/data")
if [[ -z "${DISPLAY:-}" ]]; then run=(xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}"); fi
"${run[@]}" >"$work/log" 2>&1 &
launcher=$!
trap 'pkill -P "$launcher" 2>/dev/null; kill "$launcher" 2>/dev/null; rm -rf "$work"' EXIT

# The game's own process (xvfb-run starts it as a grandchild).
pid=""
for _ in $(seq 50); do
  pid=$(pgrep -n -f -- "--data-dir $work/data" | head -1)
  [[ -n "$pid" && -r /proc/$pid/status ]] && grep -q zavrik "/proc/$pid/comm" 2>/dev/null && break
  sleep 0.2
done
[[ -n "$pid" ]] || { echo "the game did not start:" >&2; cat "$work/log" >&2; exit 1; }

base=0 worst=0
printf '%6s %10s %8s\n' minute rss-kB change
for m in $(seq 1 "$minutes"); do
  sleep 60
  [[ -r /proc/$pid/status ]] || { echo "the game ended early:" >&2; tail -20 "$work/log" >&2; exit 1; }
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
  change=""
  if (( m == 5 )); then base=$rss; fi
  if (( m >= 5 )); then
    change=$(echo "scale=2; ($rss - $base) * 100 / $base" | bc)
    abs=${change#-}
    (( $(echo "$abs > $worst" | bc) )) && worst=$abs
    change="$change%"
  fi
  printf '%6d %10d %8s\n' "$m" "$rss" "$change"
done
echo "$minutes minutes in the window, largest change from the fifth minute: $worst %"
(( $(echo "$worst <= 5" | bc) ))
