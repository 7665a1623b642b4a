#!/usr/bin/env bash
# Plays Brisk for 20 s under Xvfb and reports its CPU use, the accepted ticks per second and the
# median and 99th percentile interval between accepted ticks with the puck in motion.
#
# Usage: bench/play_bench.sh [build-dir]   (default build-bench; needs Qt, Xvfb, xdotool)
#
# The program is run as brisk_tickprobe: the same main and game libraries as brisk, linked with
# a recorder wrapped around AcceptTick that prints each accepted tick at exit. The game itself
# reads no environment and writes no log, so the tick times are taken at the link instead.
# CPU use comes from /proc/<pid>/stat over the play window. Mouse control is taken with a click
# and the mouse sweeps the player's half so the paddle keeps striking the puck.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=../tests/e2e/lib.sh
. tests/e2e/lib.sh

build=${1:-build-bench}
seconds=${PLAY_SECONDS:-20}

if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRISK_QT=ON \
    -DBRISK_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target brisk_tickprobe -j2 >/dev/null
probe="$build/tools/tickprobe/brisk_tickprobe"

# A folder of its own ($tmp) and the teardown at exit: the program and Xvfb ended, $tmp removed.
begin_script play-bench

start_xvfb 1280x1024 "$tmp" || { echo "Xvfb did not start" >&2; exit 1; }

# A settings directory of its own: the default 300 x 300 window, nothing of the user's touched.
export XDG_CONFIG_HOME="$tmp/config"
mkdir -p "$XDG_CONFIG_HOME"
"$probe" >"$tmp/ticks.txt" 2>"$tmp/game.log" &
game_pid=$!

window=$(xdotool search --sync --name '^Brisk!$' | head -1)
# Down the screen, so the cursor has room above the window for the whole player's half.
left=400
top=580
xdotool windowmove "$window" "$left" "$top"
sleep 0.5
menu_height=19  # the menu bar above the 300 x 300 client area
cx=$((left + 150))
cy=$((top + menu_height + 150))

now_ns() { python3 -c 'import time; print(time.clock_gettime_ns(time.CLOCK_MONOTONIC))'; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }

xdotool mousemove "$cx" "$cy" click 1
sleep 0.3

# One xdotool run for the whole sweep: 50 moves a second along a Lissajous figure over the
# player's half (up to 520 pixels above the centre, 150 to each side).
moves=$((seconds * 50))
chain=$(python3 bench/sweep_moves.py "$cx" "$cy" "$moves")

start_ns=$(now_ns)
start_cpu=$(cpu_ticks)
# shellcheck disable=SC2086
xdotool $chain
end_cpu=$(cpu_ticks)
end_ns=$(now_ns)

# Give the mouse back, then Game > Exit from the menu bar.
xdotool click 1
sleep 0.3
xdotool mousemove $((left + 25)) $((top + 8)) click 1
sleep 0.5
xdotool mousemove $((left + 40)) $((top + 53)) click 1
for _ in $(seq 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game_pid" 2>/dev/null; then
  echo "the game did not end through Game > Exit" >&2
  exit 1
fi
wait "$game_pid" && code=0 || code=$?
game_pid=""
echo "exit code: $code"

python3 - "$tmp/ticks.txt" "$start_ns" "$end_ns" "$start_cpu" "$end_cpu" "$(getconf CLK_TCK)" <<'PY'
import sys
path, start, end, cpu0, cpu1, hz = sys.argv[1], *map(int, sys.argv[2:])
ticks = []
for line in open(path):
    f = line.split()
    if f and f[0] == "tick":
        ticks.append((int(f[1]), int(f[2]), int(f[3])))
play = [t for t in ticks if start <= t[0] <= end]
if len(play) < 2:
    sys.exit("too few accepted ticks recorded")
wall = (end - start) / 1e9
# Between ticks with the puck in motion only: while everything stands still the game offers no
# ticks (the next input brings one), so the gaps of such a rest are not tick intervals.
intervals = sorted((b[0] - a[0]) / 1e6 for a, b in zip(play, play[1:]) if a[2] and b[2])
if not intervals:
    sys.exit("the puck never moved in two ticks running")
def pct(p):
    return intervals[min(len(intervals) - 1, int(p / 100 * len(intervals)))]
moving = sum(t[2] for t in play) / len(play)
print(f"play time:              {wall:.1f} s")
print(f"CPU use:                {100 * (cpu1 - cpu0) / hz / wall:.1f} % of one core")
print(f"accepted ticks:         {len(play)} ({len(play) / wall:.1f} per second)")
print(f"interval median:        {pct(50):.2f} ms")
print(f"interval 99th pct:      {pct(99):.2f} ms")
print(f"interval max:           {intervals[-1]:.2f} ms")
print(f"puck moving:            {100 * moving:.0f} % of ticks")
PY
