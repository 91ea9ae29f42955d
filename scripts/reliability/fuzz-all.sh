#!/usr/bin/env bash
# Runs every fuzz target of the "fuzz" preset for a fixed number of inputs (default 10^6 each) and
# prints, per target, the inputs run, the time taken and whether it crashed. The targets are built
# first (clang, cmake --preset fuzz); each starts from its seeded corpus in build/fuzz/tests/fuzz.
#
#   scripts/reliability/fuzz-all.sh [RUNS]          JOBS=2: build jobs
# A crash keeps its input as crash-* in build/fuzz/tests/fuzz and makes the script exit 1.
set -uo pipefail

runs=${1:-1000000}
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
cmake --preset fuzz >/dev/null || exit 2
cmake --build --preset fuzz -j "${JOBS:-2}" >/dev/null || { echo "the fuzz build failed" >&2; exit 2; }
dir=build/fuzz/tests/fuzz
dict=tests/fuzz/json.dict

failed=0
printf '%-18s %12s %10s %8s  %s\n' target inputs seconds per-sec result
for exe in "$dir"/fuzz_*; do
  [[ -x "$exe" && -f "$exe" ]] || continue
  name=$(basename "$exe")
  corpus="$dir/corpus/$name"
  mkdir -p "$corpus"
  log=$(mktemp)
  t0=$(date +%s.%N)
  (cd "$dir" && "./$name" -runs="$runs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -dict="$root/$dict" "corpus/$name") >"$log" 2>&1
  code=$?
  t1=$(date +%s.%N)
  inputs=$(grep -ao 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
  secs=$(echo "$t1 - $t0" | bc)
  rate=$( [[ "$inputs" =~ ^[0-9]+$ ]] && echo "$inputs / $secs" | bc || echo '?')
  result=ok
  if ((code != 0)); then
    result="CRASH (see $log)"
    failed=1
  else
    rm -f "$log"
  fi
  printf '%-18s %12s %10.1f %8s  %s\n' "$name" "$inputs" "$secs" "$rate" "$result"
done
exit $failed
