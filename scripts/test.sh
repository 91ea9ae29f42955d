#!/usr/bin/env bash
# Builds the debug configuration (AddressSanitizer + UndefinedBehaviorSanitizer) and runs every test,
# then gives each fuzz target of the data readers a short run.
# JOBS sets the parallel jobs of the build and of the test run (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The tree keeps one format (.clang-format); a file that drifts fails the run and is named.
if ! git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror 2>/tmp/zavrik-format.$$; then
  grep -o '^[^:]*\.\(cpp\|h\):' /tmp/zavrik-format.$$ | sort -u | sed 's/:$/: not clang-formatted/' >&2
  rm -f /tmp/zavrik-format.$$
  exit 1
fi
rm -f /tmp/zavrik-format.$$
cmake --preset debug >/dev/null
jobs="${JOBS:-$(nproc)}"
cmake --build --preset debug -j "$jobs"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Window tests need a display: give them a virtual one when there is none.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset debug -j "$jobs" "$@"
else
  ctest --preset debug -j "$jobs" "$@"
fi
# Then the data readers' fuzz targets (clang, libFuzzer): a short run of each, seeded from the
# shipped files. A crash fails the run and leaves its input as build/fuzz/tests/fuzz/crash-*.
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
ctest --preset fuzz
