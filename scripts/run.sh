#!/usr/bin/env bash
# Builds Brisk and starts the game. Usage: scripts/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
build=${BRISK_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRISK_BENCH=OFF
cmake --build "$build" -j "$(nproc)" --target brisk
exec "$build/brisk"
