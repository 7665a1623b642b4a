#!/usr/bin/env python3
"""Two builds of Brisk against each other, playing at one size, the order alternating by round.

Usage: bench/ab_play.py BEFORE AFTER [--rounds N] [--seconds S] [--size WxH] [--display :N]
                       [--sweep AX,AY]

BEFORE and AFTER are brisk_tickprobe programs (tools/tickprobe in a build tree, copied aside
when one build tree serves both). Each round starts each program alone on one 2560 x 1440
Xvfb, plays with bench/peer_bench.py's sweep and ends it through Game > Exit. A small sweep
(--sweep 100,20) keeps the paddle near its start, away from the puck: the same work every round,
one tick and one frame per mouse move, for comparing the cost of a frame. Prints the CPU
use of every round and the accepted tick intervals of all rounds, per program.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import peer_bench as pb  # noqa: E402  (the sweep, the Xvfb start and the measures are shared)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("before")
    ap.add_argument("after")
    ap.add_argument("--rounds", type=int, default=6)
    ap.add_argument("--seconds", type=float, default=8)
    ap.add_argument("--size", default="1920x1080")
    ap.add_argument("--display", default=":151")
    ap.add_argument("--sweep", default="150,260", help="the sweep's reach AX,AY in pixels")
    a = ap.parse_args()
    width, height = map(int, a.size.split("x"))
    ax, ay = map(int, a.sweep.split(","))
    progs = [("before", os.path.abspath(a.before)), ("after", os.path.abspath(a.after))]
    work = tempfile.mkdtemp(prefix="brisk-ab-")
    xvfb = subprocess.Popen(["Xvfb", a.display, "-screen", "0", "2560x1440x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.environ["DISPLAY"] = a.display
    cpu = {name: [] for name, _ in progs}
    ticks = {name: [] for name, _ in progs}
    running = []
    try:
        for _ in range(50):
            if subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True).returncode == 0:
                break
            time.sleep(0.1)
        for r in range(a.rounds):
            for name, prog in (progs if r % 2 == 0 else progs[::-1]):
                b = pb.Brisk(prog, work, f"{name}{r}", width, height, 0, 0)
                running.append(b.proc)
                time.sleep(1)
                start = time.monotonic()
                cpu[name].append(pb.measure(b.proc.pid, lambda: b.play(a.seconds, ax, ay)))
                end = time.monotonic()
                b.exit()
                ticks[name] += b.ticks([(start, end)])
                # How much the puck moved decides most of the cost: print it with each round.
                print(f"round {r} {name}: CPU {cpu[name][-1]:.2f} %, {b.accepted} ticks, "
                      f"{b.moving} with the puck moving", flush=True)
    finally:
        for p in running:
            if p.poll() is None:
                p.kill()
                p.wait()
        xvfb.kill()
        xvfb.wait()
    print(f"{a.rounds} rounds of {a.seconds:g} s at {width} x {height}; "
          f"load average {' '.join(open('/proc/loadavg').read().split()[:3])} after")
    for name, _ in progs:
        t = sorted(ticks[name])
        line = (f"{name}: CPU {', '.join(f'{v:.2f}' for v in cpu[name])} %; "
                f"median {statistics.median(cpu[name]):.2f} %")
        if t:
            line += (f"; {len(t)} tick intervals, median {statistics.median(t):.2f} ms, "
                     f"99th percentile {pb.pct(t, 99):.2f} ms")
        print(line)


if __name__ == "__main__":
    sys.exit(main())
