#!/usr/bin/env bash
# Builds what the benchmarks need in a Release build and prints one table of every measured
# figure against its target, with the machine and its load. docs/performance.md keeps the latest.
#
# Usage: bench/run_all.sh [build-dir]   (default build-rel; needs Qt, Xvfb, xdotool, python3)
#
#   per tick           RunOpponent + StepPhysics over a recorded rally (sim_bench), and the
#                      costliest tick, a puck pinned in a corner
#   drawing pass       one tick's erase, draw and repaint at 1920 x 1080 (render_bench)
#   table build        BuildGameTable at 300 x 300, 1920 x 1080 and 3840 x 2160 (render_bench)
#   command line       brisk --version, and a start with no display to its exit code 1, median
#                      of several runs
#   first frame        the real program's start to its first painted and flushed frame under
#                      Xvfb (tools/frameprobe), median of several starts
#   play               CPU use and accepted-tick intervals during 20 s of play (play_bench.sh)
#   peak memory        the real program's largest resident size while playing at 1920 x 1080
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=../tests/e2e/lib.sh
. tests/e2e/lib.sh

build=${1:-build-rel}
starts=${BENCH_STARTS:-15}
memory_seconds=${BENCH_MEMORY_SECONDS:-20}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRISK_QT=ON -DBRISK_BENCH=ON \
  >/dev/null
cmake --build "$build" -j2 --target sim_bench render_bench brisk brisk_frameprobe \
  brisk_tickprobe >/dev/null

# A folder of its own ($tmp) and the teardown at exit: the program and Xvfb ended, $tmp removed.
begin_script bench

echo "benchmarks: simulation" >&2
"$build/bench/sim_bench" --benchmark_filter='BM_RallyTick|BM_PinnedPuckTick' \
  --benchmark_format=json >"$tmp/sim.json" 2>/dev/null
echo "benchmarks: rendering" >&2
"$build/bench/render_bench" --benchmark_filter='BM_DrawingPass|BM_BuildGameTable' \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$tmp/render.json" 2>/dev/null

echo "benchmarks: the command line and a start with no display, $starts runs each" >&2
python3 - "$build/brisk" "$starts" >"$tmp/cli.txt" <<'PY'
import os, subprocess, sys, time
program, runs = sys.argv[1], int(sys.argv[2])
env = {k: v for k, v in os.environ.items()
       if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
# Milliseconds from the start to the exit, for each run of --version and of a start with no
# display at all.
for args in (["--version"], []):
    times = []
    for _ in range(runs):
        start = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
        subprocess.run([program] + args, env=env, capture_output=True, timeout=60)
        times.append((time.clock_gettime_ns(time.CLOCK_MONOTONIC) - start) / 1e6)
    print(" ".join(f"{t:.2f}" for t in times))
PY

# The real program on a screen large enough for a 1920 x 1080 client area.
start_xvfb 2560x1440 "$tmp" || { echo "Xvfb did not start" >&2; exit 1; }

echo "benchmarks: first frame, $starts starts" >&2
: >"$tmp/starts.txt"
for i in $(seq "$starts"); do
  export XDG_CONFIG_HOME="$tmp/config-start-$i"
  mkdir -p "$XDG_CONFIG_HOME"
  python3 - "$build/tools/frameprobe/brisk_frameprobe" >>"$tmp/starts.txt" <<'PY'
import subprocess, sys, time
start = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
done = subprocess.run([sys.argv[1]], capture_output=True, text=True, timeout=30)
times = dict(l.split() for l in done.stdout.splitlines() if len(l.split()) == 2)
if "first-frame" not in times:
    sys.exit("no first frame reported: " + done.stderr[-400:])
# Milliseconds from the start to: libraries loaded, Qt's application set up, first frame shown.
print(" ".join(f"{(int(times[k]) - start) / 1e6:.2f}" for k in
               ["loaded", "application", "first-frame"]))
PY
  sleep 0.3
done

echo "benchmarks: peak memory at 1920 x 1080, $memory_seconds s of play" >&2
export XDG_CONFIG_HOME="$tmp/config-memory"
mkdir -p "$XDG_CONFIG_HOME/brisk"
printf '[Zirove]\nWindowWidth=1920\nWindowHeight=1080\n' >"$XDG_CONFIG_HOME/brisk/zirove.ini"
"$build/brisk" >/dev/null 2>"$tmp/memory-game.log" &
game_pid=$!
window=$(xdotool search --sync --name '^Brisk!$' | head -1)
xdotool windowmove "$window" 0 0
sleep 1
geometry=$(xdotool getwindowgeometry --shell "$window")
eval "$geometry"
# Take the mouse and sweep the player's half, as in play_bench.sh.
cx=$((X + WIDTH / 2))
cy=$((Y + HEIGHT / 2))
xdotool mousemove "$cx" "$cy" click 1
chain=$(python3 bench/sweep_moves.py "$cx" "$cy" "$((memory_seconds * 50))")
# shellcheck disable=SC2086
xdotool $chain
client=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
peak_kb=$(awk '/^VmHWM:/ {print $2}' "/proc/$game_pid/status")
xdotool click 1
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=""
stop_xvfb

echo "benchmarks: 20 s of play (bench/play_bench.sh)" >&2
bench/play_bench.sh "$build" >"$tmp/play.txt"
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

python3 - "$tmp" "$peak_kb" "$client" "$load_before" "$load_after" <<'PY'
import json, statistics, subprocess, sys
work, peak_kb, client, load_before, load_after = sys.argv[1:]

# Medians of the processor time in microseconds, by benchmark name: the machine's other work
# stretches the wall-clock time of a single-threaded benchmark, not its processor time.
def medians(path):
    out = {}
    for b in json.load(open(path))["benchmarks"]:
        if b.get("aggregate_name", "median") == "median":
            scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b["time_unit"]]
            name = b.get("run_name", b["name"]).split("/repeats:")[0]
            out[name] = (b["cpu_time"] * scale, b["real_time"] * scale)
    return out

sim = medians(f"{work}/sim.json")
render = medians(f"{work}/render.json")
phases = [[float(x) for x in line.split()] for line in open(f"{work}/starts.txt")]
version_runs, no_display_runs = ([float(x) for x in line.split()]
                                 for line in open(f"{work}/cli.txt"))
starts = sorted(p[2] for p in phases)
play = {}
for line in open(f"{work}/play.txt"):
    if ":" in line:
        key, value = line.split(":", 1)
        play[key.strip()] = value.strip()

def number(text):
    return float(text.split()[0])

build = "BM_BuildGameTable/"
rows = [
    ("per tick: RunOpponent + StepPhysics, rally", "< 2 us", sim["BM_RallyTick"][0], "us", 2.0),
    ("per tick: StepPhysics, puck pinned in a corner (worst case)", "< 2 us",
     sim["BM_PinnedPuckTick"][0], "us", 2.0),
    ("drawing pass at 1920 x 1080", "< 20 us", render["BM_DrawingPass"][0], "us", 20.0),
    ("BuildGameTable 300 x 300", "", render[build + "300/300"][0] / 1e3, "ms", None),
    ("BuildGameTable 1920 x 1080", "", render[build + "1920/1080"][0] / 1e3, "ms", None),
    ("BuildGameTable 3840 x 2160", "< 16 ms", render[build + "3840/2160"][0] / 1e3, "ms", 16.0),
    (f"brisk --version, start to exit (median of {len(version_runs)})", "< 500 ms",
     statistics.median(version_runs), "ms", 500.0),
    (f"no display: start to exit code 1 (median of {len(no_display_runs)})", "< 500 ms",
     statistics.median(no_display_runs), "ms", 500.0),
    (f"first frame, start to flush (median of {len(starts)}; max {starts[-1]:.0f} ms)",
     "< 150 ms", statistics.median(starts), "ms", 150.0),
    ("CPU use during 20 s of play", "< 5 % of a core", number(play["CPU use"]), "%", 5.0),
    ("tick interval median", "< 6 ms", number(play["interval median"]), "ms", 6.0),
    ("tick interval 99th percentile", "< 10 ms", number(play["interval 99th pct"]), "ms", 10.0),
    (f"peak memory (VmHWM), window {client} in play", "< 100 MB", int(peak_kb) / 1024, "MB", 100.0),
]

def cpu_model():
    for line in subprocess.run(["lscpu"], capture_output=True, text=True).stdout.splitlines():
        if line.startswith("Model name:"):
            return line.split(":", 1)[1].strip()
    return "unknown"

mem_gb = int(open("/proc/meminfo").readline().split()[1]) / 1024 / 1024
cores = subprocess.run(["nproc"], capture_output=True, text=True).stdout.strip()
print(f"Machine: {cpu_model()}, {cores} cores, {mem_gb:.0f} GB memory; "
      f"load average {load_before} before, {load_after} after")
print()
print("| measure | target | measured | |")
print("|---|---|---|---|")
for name, target, value, unit, limit in rows:
    digits = 0 if value >= 100 else 1 if value >= 10 else 2 if value >= 1 else 3
    shown = f"{value:.{digits}f} {unit}"
    verdict = "" if limit is None else ("met" if value < limit else "MISSED")
    print(f"| {name} | {target} | {shown} | {verdict} |")
print()
print("First frame, median ms from the start: libraries loaded "
      f"{statistics.median(p[0] for p in phases):.1f}, Qt application set up "
      f"{statistics.median(p[1] for p in phases):.1f}, first frame "
      f"{statistics.median(starts):.1f}")
print("Benchmarks: median processor time; wall-clock medians, in the same order: " +
      ", ".join(f"{t[1]:.3f}" for t in [sim["BM_RallyTick"], sim["BM_PinnedPuckTick"],
                                      render["BM_DrawingPass"]]) + " us, " +
      ", ".join(f"{render[build + s][1] / 1e3:.3f}" for s in ["300/300", "1920/1080", "3840/2160"])
      + " ms")
print(f"play: {play.get('accepted ticks', '?')} accepted ticks, puck moving "
      f"{play.get('puck moving', '?')}, longest interval {play.get('interval max', '?')}")
PY
