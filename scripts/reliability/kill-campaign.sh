#!/usr/bin/env bash
# Kill campaign: headless autopilot runs (which save the profile on every coin) killed with
# SIGKILL at random moments, one after another on one data folder. After each kill:
#   - the profile reads (zavrik-tool profile show),
#   - it is the state of the write under way or the one before it (the game's write journal),
#   - no temporary file of an earlier, killed process is left once the next one has loaded the
#     profile (the load removes them).
#
#   scripts/reliability/kill-campaign.sh [KILLS] [BUILD_DIR]       (default 1000, build/release)
#   KILL_MIN_MS / KILL_MAX_MS: the range of the moment of the kill after the start (default 300..3000)
# Prints the figures and exits 1 when any kill lost or broke the profile.
set -uo pipefail

kills=${1:-1000}
build=${2:-build/release}
min_ms=${KILL_MIN_MS:-300}
max_ms=${KILL_MAX_MS:-3000}
here=$(cd "$(dirname "$0")" && pwd)
zavrik="$build/src/app/zavrik"
tool="$build/tools/zavrik-tool/zavrik-tool"
for exe in "$zavrik" "$tool"; do
  [[ -x "$exe" ]] || { echo "missing $exe: build first (cmake --build --preset release)" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/zavrik-kills-XXXXXX")
trap 'rm -rf "$work"' EXIT
data="$work/data"
journal="$work/journal"
mkdir -p "$data"

lost=0 unreadable=0 leftovers=0 mid_write=0 no_profile=0
start=$(date +%s)
for ((i = 1; i <= kills; i++)); do
  before=$(grep -c ' user.dino$' "$journal" 2>/dev/null)
  "$zavrik" --bot --headless --runs 100000 --seed "$i" --data-dir "$data" --write-journal "$journal" \
    >/dev/null 2>&1 &
  pid=$!
  delay=$((min_ms + (RANDOM * 32768 + RANDOM) % (max_ms - min_ms + 1)))
  sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  after=$(grep -c ' user.dino$' "$journal" 2>/dev/null)

  if [[ -e "$data/user.dino" ]]; then
    if ! why=$("$tool" profile show "$data/user.dino" 2>&1 >/dev/null); then
      ((unreadable++)); echo "kill $i: the profile does not read: $why"
      cp "$data/user.dino" "${TMPDIR:-/tmp}/zavrik-kill-unreadable-$i.dino"
    fi
  else
    ((no_profile++))
  fi
  if ! why=$(python3 "$here/profile-state.py" "$data/user.dino" "$journal"); then
    ((lost++)); echo "kill $i: $why"
  fi
  for f in "$data"/.user.dino.tmp*; do
    [[ -e "$f" ]] || continue
    owner=${f##*.tmp}; owner=${owner%%_*}
    if [[ "$owner" == "$pid" ]]; then
      ((mid_write++))  # killed during a write: the next start removes it
    elif ((${after:-0} > ${before:-0})); then  # this process loaded the profile, and cleaned up
      ((leftovers++)); echo "kill $i: $f of an earlier process is still there"
    fi
  done
  if ((i % 50 == 0)); then echo "$i kills..."; fi
done
writes=$(grep -c ' user.dino$' "$journal" 2>/dev/null)
echo "kills: $kills, profile writes journalled: $writes, killed during a write: $mid_write," \
     "before the first save: $no_profile"
echo "lost: $lost, unreadable: $unreadable, temporary files left by earlier processes: $leftovers," \
     "seconds: $(($(date +%s) - start))"
((lost == 0 && unreadable == 0 && leftovers == 0))
