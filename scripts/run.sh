#!/usr/bin/env bash
# Builds the release configuration and starts the game. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target zavrik
exec build/release/src/app/zavrik "$@"
