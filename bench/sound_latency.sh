#!/usr/bin/env bash
# The sound's latency, from the call that plays it to its first sample at the sound server, over
# PLAYS plays of the wall's click through the game's wave device and through paplay of the same
# wave; and what the first sound of a run costs the calling thread, before (the module loaded on
# that thread) and now (handed to the output's thread). A server of its own with a null sink
# (tests/e2e/pulse.sh) plays them.
#
# Usage: bench/sound_latency.sh [build-dir] [plays]   (default build-rel, 100)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-rel}
plays=${2:-100}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRISK_QT=ON -DBRISK_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target sound_latency wavgen >/dev/null

# shellcheck source=../tests/e2e/pulse.sh
. tests/e2e/pulse.sh
work=$(mktemp -d /tmp/brisk-sound-bench-XXXXXX)
trap 'stop_pulse "$work/server" || true; rm -rf "$work"' EXIT
# shellcheck disable=SC2154  # set by start_pulse
start_pulse "$work/server" || { echo "no sound server: $pulse_why" >&2; exit 1; }
"$build/tools/wavgen/wavgen" --wav-dir "$work"

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
"$build/bench/sound_latency" latency "$plays" "$work/WallHit.wav"
for _ in 1 2 3; do
    "$build/bench/sound_latency" first old
    "$build/bench/sound_latency" first new
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
