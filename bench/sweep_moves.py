# Prints one xdotool command chain that sweeps the mouse over the player's half for the play
# benchmarks: 50 moves a second along a Lissajous figure, up to 520 pixels above (cx, cy) and
# 150 to each side. Usage: sweep_moves.py CX CY MOVES
import math
import sys

cx, cy, n = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
moves = []
for i in range(n):
    t = i / 50.0
    x = cx + int(150 * math.sin(2 * math.pi * 0.37 * t))
    y = cy - int(260 + 260 * math.sin(2 * math.pi * 0.9 * t - math.pi / 2))
    moves.append(f"mousemove {x} {y} sleep 0.02")
print(" ".join(moves))
