#!/usr/bin/env bash
# Builds the release configuration (the game and zavrik-tool) and starts the game. Extra arguments go
# to the game. JOBS sets the build's parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "${JOBS:-$(nproc)}" --target zavrik zavrik-tool
exec build/release/src/app/zavrik "$@"
