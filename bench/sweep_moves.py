# Prints one xdotool command chain that sweeps the mouse over the player's half for the play
# benchmarks: 50 moves a second along a Lissajous figure, up to 2 AY pixels above (cx, cy) and AX
# to each side (by default 520 and 150). Usage: sweep_moves.py CX CY MOVES [AX AY]
import math
import sys

cx, cy, n = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
ax, ay = (int(sys.argv[4]), int(sys.argv[5])) if len(sys.argv) > 5 else (150, 260)
moves = []
for i in range(n):
    t = i / 50.0
    x = cx + int(ax * math.sin(2 * math.pi * 0.37 * t))
    y = cy - int(ay + ay * math.sin(2 * math.pi * 0.9 * t - math.pi / 2))
    moves.append(f"mousemove {x} {y} sleep 0.02")
print(" ".join(moves))
