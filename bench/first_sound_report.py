"""One run's figures from brisk_tickprobe's report, for bench/first_sound_bench.sh.

Prints: the first tick's time after the program's start (its first physics step: a tick that
runs; the game also accepts a tick where it only restarts its clock); the interval from the
tick that played the first sound (the last step before it) to the next tick's step, or "-" when
no sound was played; the 99th percentile and the longest interval between accepted ticks with
the puck in motion, or "-" when there were too few. All in milliseconds.
"""
import sys


def main(path):
    start = None
    ticks = []
    sounds = []
    steps = []
    for line in open(path):
        f = line.split()
        if not f:
            continue
        if f[0] == "start":
            start = int(f[1])
        elif f[0] == "tick":
            ticks.append((int(f[1]), int(f[3])))
        elif f[0] == "sound":
            sounds.append(int(f[1]))
        elif f[0] == "step":
            steps.append(int(f[1]))
    if start is None or not steps:
        print("- - - -")
        return
    first_tick = f"{(steps[0] - start) / 1e6:.1f}"
    sound_tick = "-"
    if sounds:
        before = [i for i, t in enumerate(steps) if t <= sounds[0]]
        if before and before[-1] + 1 < len(steps):
            i = before[-1]
            sound_tick = f"{(steps[i + 1] - steps[i]) / 1e6:.2f}"
    moving = sorted(
        (b[0] - a[0]) / 1e6 for a, b in zip(ticks, ticks[1:]) if a[1] and b[1]
    )
    if len(moving) < 10:
        print(f"{first_tick} {sound_tick} - -")
        return
    p99 = moving[min(len(moving) - 1, int(0.99 * len(moving)))]
    print(f"{first_tick} {sound_tick} {p99:.2f} {moving[-1]:.2f}")


if __name__ == "__main__":
    main(sys.argv[1])
