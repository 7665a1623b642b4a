#!/usr/bin/env bash
# What the sound costs the game's ticks at the start of a run, in the real program: with Sound=1
# and a sound server of its own (tests/e2e/pulse.sh), the time from the program's start to its
# first accepted tick and the interval of the tick that plays the first sound of the run (from
# that tick to the next one), beside the 99th percentile and the longest of all intervals with
# the puck in motion; and, with a server that accepts and never answers, the time to the first
# tick. Each build given is run in turn, RUNS rounds, so that the machine's load falls on all
# alike.
#
# Usage: bench/first_sound_bench.sh RUNS BUILD-DIR...   (each with tools/tickprobe built)
#
# The program is run as brisk_tickprobe (see bench/play_bench.sh), whose report stamps the
# start, each accepted tick and each sound played on CLOCK_MONOTONIC. The strike: mouse control
# taken in the middle of the default 300 x 300 window, then the paddle led round the puck and
# into it, which plays the knock; the run is ended by SIGTERM 1.5 s after the strike.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=../tests/e2e/lib.sh
. tests/e2e/lib.sh
# shellcheck source=../tests/e2e/pulse.sh
. tests/e2e/pulse.sh

need_args 2 "RUNS BUILD-DIR..." "$@"
runs=$1
shift
builds=("$@")
for build in "${builds[@]}"; do
    [ -x "$build/tools/tickprobe/brisk_tickprobe" ] || {
        echo "no $build/tools/tickprobe/brisk_tickprobe (build the target brisk_tickprobe)" >&2
        exit 2
    }
done
require_tools Xvfb xdotool pactl python3

begin_script first-sound
on_teardown() {
    stop_pulse "$tmp/server" || true  # a server already gone fails its last kill
}
# shellcheck disable=SC2154  # set by start_pulse
start_pulse "$tmp/server" || { echo "no sound server: $pulse_why" >&2; exit 1; }
real_server=$PULSE_SERVER
start_xvfb 1280x1024 "$tmp" || { echo "Xvfb did not start" >&2; exit 1; }

# A socket that accepts every connection and never says a word.
python3 tests/e2e/stuck_socket.py "$tmp/stuck" >/dev/null &
track_helper $!
eventually test -S "$tmp/stuck"

# One run of a build: SERVER as PULSE_SERVER, STRIKE yes or no; the report in OUT.
run_once() {  # BUILD SERVER STRIKE OUT
    local config=$tmp/config
    rm -rf "$config"
    mkdir -p "$config/brisk"
    printf '[Zirove]\nSound=1\n' >"$config/brisk/zirove.ini"
    XDG_CONFIG_HOME=$config PULSE_SERVER=$2 "$1/tools/tickprobe/brisk_tickprobe" >"$4" \
        2>>"$tmp/game.log" &
    game_pid=$!
    local window
    # shellcheck disable=SC2034  # read by strike_into_a_wall
    window=$(sync_xdotool search --sync --onlyvisible --name '^Brisk!$' | head -1)
    if [ "$3" = yes ]; then
        sleep 0.5
        strike_into_a_wall
        sleep 1.5
    else
        sleep 2
    fi
    end_processes "$game_pid"
    game_pid=""
}

results=$tmp/results.txt
: >"$results"
for round in $(seq "$runs"); do
    for build in "${builds[@]}"; do
        run_once "$build" "$real_server" yes "$tmp/run.txt"
        echo "$build server $round $(python3 bench/first_sound_report.py "$tmp/run.txt")" \
            >>"$results"
        run_once "$build" "unix:$tmp/stuck" no "$tmp/run.txt"
        echo "$build stuck $round $(python3 bench/first_sound_report.py "$tmp/run.txt")" \
            >>"$results"
    done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
echo "build | server | round | first tick after start (ms) | first sound's tick interval (ms)" \
    "| moving intervals: 99th pct, max (ms)"
sed 's/ / | /g' "$results"
