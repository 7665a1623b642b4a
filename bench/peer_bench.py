#!/usr/bin/env python3
"""Brisk against Debian's tuxpuck, side by side under one Xvfb with the same input.

Usage: bench/peer_bench.py [build-dir] [--seconds N] [--rounds N] [--starts N] [--display :N]
                           [--no-4k]

build-dir holds brisk_tickprobe and brisk_frameprobe (a build tree, default build-rel, or a
folder with the two programs). Needs Xvfb, xdotool, libX11/libXtst and tuxpuck (/usr/games).

Both programs run at once on a 2560 x 1440 screen; each measurement alternates between them,
phase by phase, so that the machine's other load falls on both alike. CPU use is the process's
user and system time from /proc over the phase. The same input drives both: a sweep of 50 mouse
moves a second over the player's half of each table (bench/sweep_moves.py).

Printed, with the ratio Brisk / tuxpuck where the peer has the figure:
  CPU while playing, Brisk at 300 x 300 and at 1920 x 1080 (tuxpuck at its 640 x 480)
  CPU with nothing moving and no input (Brisk's fresh game, tuxpuck's title menu)
  CPU with Brisk's menu open (the match paused)
  Brisk's start to first frame (tools/frameprobe), median of several starts
  private dirty memory (Private_Dirty of /proc/<pid>/smaps_rollup: what no other process shares
  and the kernel cannot drop) during play, Brisk at 640 x 480 and tuxpuck, with that of a bare
  Qt Widgets window of the same size with a menu bar (bench/qt_floor.cpp), the least a program
  built on Qt Widgets can take, as the floor; beside it the dirty memory each shares with another
  process (Shared_Dirty: pixels the X server reads from shared memory, Brisk's shown frame) and
  peak memory (VmHWM)
  Brisk's accepted tick intervals during play (tools/tickprobe)
  mouse-to-screen latency: a synthetic pointer move (XTest) to the first moment the screen
  around the player's paddle differs, read back from the X server
  Brisk alone, maximised on a 3840 x 2160 screen of its own (a second Xvfb with openbox): its
  private dirty and peak memory during play, CPU in play and the tick intervals with the puck
  moving
"""
import argparse
import ctypes
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HZ = os.sysconf("SC_CLK_TCK")
HERE = os.path.dirname(os.path.abspath(__file__))
TUXPUCK = "/usr/games/tuxpuck"
MENU_HEIGHT = 19  # Brisk's menu bar above the client area


def xdo(*args, check=True):
    out = subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True)
    if check and out.returncode != 0:
        raise RuntimeError(f"xdotool {args}: {out.stderr}")
    return out.stdout.strip()


def cpu_seconds(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / HZ


def peak_kb(pid):
    for line in open(f"/proc/{pid}/status"):
        if line.startswith("VmHWM:"):
            return int(line.split()[1])
    return 0


def rollup_kb(pid, field):
    for line in open(f"/proc/{pid}/smaps_rollup"):
        if line.startswith(field + ":"):
            return int(line.split()[1])
    return 0


def private_dirty_kb(pid):
    return rollup_kb(pid, "Private_Dirty")


def shared_dirty_kb(pid):
    """Dirty pages another process maps too: for Brisk on X, chiefly the shown frame, which
    the X server reads from shared memory."""
    return rollup_kb(pid, "Shared_Dirty")


def sweep(cx, cy, seconds, ax, ay):
    chain = subprocess.run(
        [sys.executable, f"{HERE}/sweep_moves.py", str(cx), str(cy), str(int(seconds * 50)),
         str(ax), str(ay)], capture_output=True, text=True, check=True).stdout.split()
    subprocess.run(["xdotool", *chain], check=True)


def measure(pid, action):
    """CPU use in % of one core while action runs."""
    c0, t0 = cpu_seconds(pid), time.monotonic()
    action()
    c1, t1 = cpu_seconds(pid), time.monotonic()
    return 100 * (c1 - c0) / (t1 - t0)


class Screen:
    """Reads pixels back from the X server and moves the pointer with XTest."""

    def __init__(self, display):
        self.x = ctypes.CDLL("libX11.so.6")
        self.xt = ctypes.CDLL("libXtst.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.c_void_p
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.xt.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                 ctypes.c_int, ctypes.c_ulong]
        self.d = self.x.XOpenDisplay(display.encode())
        if not self.d:
            raise RuntimeError("cannot open the display")
        self.root = self.x.XDefaultRootWindow(self.d)

    def grab(self, x, y, w, h):
        image = self.x.XGetImage(self.d, self.root, x, y, w, h, 0xFFFFFFFF, 2)  # ZPixmap
        data = ctypes.c_void_p.from_address(image + 16).value
        stride = ctypes.c_int.from_address(image + 44).value
        pixels = ctypes.string_at(data, stride * h)
        self.x.XFree(data)
        self.x.XFree(image)
        return pixels

    def move(self, x, y):
        self.xt.XTestFakeMotionEvent(self.d, -1, x, y, 0)
        self.x.XFlush(self.d)

    def latency(self, area, points, trials):
        """Milliseconds from each pointer move to the first changed read of area."""
        out = []
        for i in range(trials):
            self.move(*points[i % 2])
            time.sleep(0.15)
            before = self.grab(*area)
            self.move(*points[(i + 1) % 2])
            start = time.monotonic()
            while time.monotonic() - start < 0.3:
                if self.grab(*area) != before:
                    out.append(1000 * (time.monotonic() - start))
                    break
            time.sleep(random.uniform(0.02, 0.08))
        return out


class Brisk:
    def __init__(self, program, work, name, width, height, left, top, maximize=False):
        self.config = os.path.join(work, name)
        os.makedirs(os.path.join(self.config, "brisk"), exist_ok=True)
        with open(os.path.join(self.config, "brisk", "zirove.ini"), "w") as f:
            f.write(f"[Zirove]\nWindowWidth={width}\nWindowHeight={height}\n"
                    f"Maximize={int(maximize)}\n")
        self.out = open(os.path.join(work, name + ".ticks"), "w")
        env = dict(os.environ, XDG_CONFIG_HOME=self.config)
        self.proc = subprocess.Popen([program], stdout=self.out, stderr=subprocess.DEVNULL, env=env)
        self.window = xdo("search", "--sync", "--pid", self.proc.pid, "--name", "^Brisk!$").split()[0]
        if maximize:
            # The window manager places it; the client area lies below the menu bar.
            time.sleep(1.5)
            geometry = dict(l.strip().split("=") for l in
                            xdo("getwindowgeometry", "--shell", self.window).splitlines())
            left, top = int(geometry["X"]), int(geometry["Y"])
            width, height = int(geometry["WIDTH"]), int(geometry["HEIGHT"]) - MENU_HEIGHT
        else:
            xdo("windowmove", self.window, left, top)
        time.sleep(0.5)
        self.left, self.top, self.width, self.height = left, top, width, height
        self.cx, self.cy = left + width // 2, top + MENU_HEIGHT + height // 2

    def take_control(self):
        # The game pauses while another program has the keyboard focus (tuxpuck takes it for its
        # phases), and without a window manager a click does not move the focus.
        xdo("windowfocus", self.window, check=False)
        xdo("mousemove", self.cx, self.cy, "click", 1)
        time.sleep(0.3)

    def give_back(self):
        xdo("click", 1)
        time.sleep(0.3)

    def open_menu(self):
        xdo("mousemove", self.left + 25, self.top + 8, "click", 1)

    def close_menu(self):
        xdo("key", "Escape")
        time.sleep(0.2)

    def play(self, seconds, ax=150, ay=260, during=None):
        self.take_control()
        sweep(self.cx, self.cy, seconds, ax, ay)
        if during is not None:
            during()
        self.give_back()

    def exit(self):
        """Game > Exit, so that the tick recorder writes its file."""
        for _ in range(3):
            self.open_menu()
            time.sleep(1)
            xdo("mousemove", self.left + 40, self.top + 53, "click", 1)
            try:
                self.proc.wait(timeout=5)
                break
            except subprocess.TimeoutExpired:
                xdo("key", "Escape")
        if self.proc.poll() is None:
            # Under a window manager its close key ends the program as well.
            xdo("windowfocus", self.window, check=False)
            xdo("key", "alt+F4", check=False)
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                pass
        if self.proc.poll() is None:
            print("Brisk did not end through Game > Exit", file=sys.stderr)
            self.proc.kill()
            self.proc.wait()
        self.out.close()

    def ticks(self, spans):
        """Intervals in ms between accepted ticks recorded inside the given monotonic spans,
        both with the puck in motion: while everything stands still the game offers no ticks,
        and the first after such a rest plays one step, so the gaps of a rest are not counted."""
        stamps = []
        for line in open(self.out.name):
            f = line.split()
            if f and f[0] == "tick":
                stamps.append((int(f[1]) / 1e9, f[3] == "1"))
        inside = [(t, moving) for t, moving in stamps if any(s <= t <= e for s, e in spans)]
        self.accepted = len(inside)
        self.moving = sum(1 for _, moving in inside if moving)  # proof that it was played
        out = []
        for (a, a_moving), (b, b_moving) in zip(stamps, stamps[1:]):
            if a_moving and b_moving and any(s <= a and b <= e for s, e in spans):
                out.append(1000 * (b - a))
        return out


class Tuxpuck:
    def __init__(self, work, left, top):
        home = os.path.join(work, "tuxpuck-home")
        os.makedirs(home, exist_ok=True)
        env = dict(os.environ, HOME=home, SDL_AUDIODRIVER="dummy")
        self.proc = subprocess.Popen([TUXPUCK], stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, env=env)
        self.window = xdo("search", "--sync", "--pid", self.proc.pid, "--name", "TuxPuck").split()[0]
        xdo("windowmove", self.window, left, top)
        self.left, self.top = left, top
        # After its opening animation a click shows the title menu.
        time.sleep(10)
        xdo("mousemove", left + 320, top + 240, "click", 1)
        time.sleep(2)

    def start_match(self):
        xdo("windowfocus", self.window, check=False)
        xdo("key", "Return")  # Play Match
        time.sleep(1)
        xdo("key", "Return")  # the first opponent
        time.sleep(3)
        self.hold()

    # While its match runs it holds a grab on the pointer, so that no other window gets any
    # mouse input: between its own phases it stands paused (Escape), which lets the pointer go.
    def hold(self):
        xdo("key", "Escape")
        time.sleep(0.5)

    def resume(self):
        # It pauses while it has no keyboard focus (a new Brisk window takes it).
        xdo("windowfocus", self.window, check=False)
        xdo("key", "Escape")
        time.sleep(0.3)

    def play(self, seconds):
        self.resume()
        # The same sweep, scaled to the lower half of its 640 x 480 table.
        sweep(self.left + 320, self.top + 470, seconds, 150, 70)
        self.dirty = private_dirty_kb(self.proc.pid)  # in play
        self.shared = shared_dirty_kb(self.proc.pid)
        self.hold()

    def stop(self):
        self.proc.kill()
        self.proc.wait()


def start_xvfb(display, size):
    """An Xvfb of SIZE on DISPLAY, made this process's display once it answers."""
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", size + "x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.environ["DISPLAY"] = display
    for _ in range(50):
        if subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True).returncode == 0:
            break
        time.sleep(0.1)
    return xvfb


def end_all(procs, xvfb):
    """Kills what a phase started that is still running, and its X server."""
    for p in procs:
        if p.poll() is None:
            p.kill()
            p.wait()
    xvfb.kill()
    xvfb.wait()


def maximized(program, work, display, seconds, rounds):
    """Brisk alone, maximised under openbox on a 3840 x 2160 screen of its own: memory, CPU and
    tick intervals while it is played."""
    outer = os.environ["DISPLAY"]
    xvfb = start_xvfb(display, "3840x2160")
    procs = []
    try:
        home = os.path.join(work, "wm")
        os.makedirs(home, exist_ok=True)
        wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL,
                              env=dict(os.environ, HOME=home,
                                       XDG_CONFIG_HOME=os.path.join(home, "config")))
        procs.append(wm)
        time.sleep(1)
        big = Brisk(program, work, "b4k", 1280, 720, 0, 0, maximize=True)
        procs.append(big.proc)
        time.sleep(1)
        r = {"size": (big.width, big.height), "cpu": [], "dirty": [], "shared": [], "peak": []}
        spans = []

        def memory():
            r["dirty"].append(private_dirty_kb(big.proc.pid) / 1024)
            r["shared"].append(shared_dirty_kb(big.proc.pid) / 1024)
            r["peak"].append(peak_kb(big.proc.pid) / 1024)

        for _ in range(rounds):
            t0 = time.monotonic()
            r["cpu"].append(measure(big.proc.pid, lambda: big.play(seconds, 600, 500, memory)))
            spans.append((t0 + 0.4, time.monotonic() - 0.4))
        big.exit()
        r["ticks"] = big.ticks(spans)
        r["moving"] = big.moving
        return r
    finally:
        end_all(procs, xvfb)
        os.environ["DISPLAY"] = outer


def frame_times(program, work, starts):
    out = []
    for i in range(starts):
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, f"start-{i}"))
        os.makedirs(env["XDG_CONFIG_HOME"])
        start = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
        done = subprocess.run([program], capture_output=True, text=True, timeout=30, env=env)
        times = dict(l.split() for l in done.stdout.splitlines() if len(l.split()) == 2)
        out.append((int(times["first-frame"]) - start) / 1e6)
        time.sleep(0.3)
    return out


def pct(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(p / 100 * len(values)))]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build", nargs="?", default="build-rel")
    ap.add_argument("--seconds", type=float, default=10)
    ap.add_argument("--rounds", type=int, default=2)
    ap.add_argument("--starts", type=int, default=15)
    ap.add_argument("--display", default=":150")
    ap.add_argument("--display-4k", default=":151")
    ap.add_argument("--no-4k", action="store_true", help="leave out the maximised 3840 x 2160 row")
    ap.add_argument("--only-4k", action="store_true", help="the maximised row alone")
    a = ap.parse_args()

    def program(name, sub):
        for path in (os.path.join(a.build, sub, name), os.path.join(a.build, name)):
            if os.path.exists(path):
                return os.path.abspath(path)
        sys.exit(f"no {name} in {a.build}")

    tickprobe = program("brisk_tickprobe", "tools/tickprobe")
    frameprobe = program("brisk_frameprobe", "tools/frameprobe")
    floor = program("brisk_qt_floor", "bench")
    work = tempfile.mkdtemp(prefix="brisk-peer-")
    if a.only_4k:
        os.environ.setdefault("DISPLAY", a.display)
        k = maximized(tickprobe, work, a.display_4k, a.seconds, a.rounds)
        shutil.rmtree(work, ignore_errors=True)
        kt = k["ticks"] or [float("nan")]
        print(f"client {k['size']}: private dirty {k['dirty']} MB, shared dirty {k['shared']} MB, "
              f"peak {k['peak']} MB, CPU "
              f"{k['cpu']} %, {k['moving']} ticks moving, intervals median "
              f"{statistics.median(kt):.2f} / 99th percentile {pct(kt, 99):.2f} ms")
        return
    load_before = open("/proc/loadavg").read().split()[:3]
    xvfb = start_xvfb(a.display, "2560x1440")
    procs = []
    try:
        r = {}
        S = a.seconds
        idle = lambda: time.sleep(S)

        tux = Tuxpuck(work, 1920, 0)
        procs.append(tux.proc)
        small = Brisk(tickprobe, work, "b300", 300, 300, 700, 700)
        procs.append(small.proc)
        time.sleep(1)

        print("nothing moving, no input", file=sys.stderr)
        r["idle brisk"], r["idle tux"] = [], []
        for _ in range(a.rounds):
            r["idle brisk"].append(measure(small.proc.pid, idle))
            r["idle tux"].append(measure(tux.proc.pid, idle))

        print("menu open", file=sys.stderr)
        r["menu brisk"] = []
        for _ in range(a.rounds):
            small.open_menu()
            time.sleep(0.5)
            r["menu brisk"].append(measure(small.proc.pid, idle))
            small.close_menu()

        print("mouse-to-screen latency", file=sys.stderr)
        screen = Screen(a.display)
        small.take_control()
        y = small.top + MENU_HEIGHT + int(small.height * 0.88)
        band = (small.left, small.top + MENU_HEIGHT + int(small.height * 0.76), small.width,
                int(small.height * 0.22))
        r["latency brisk"] = screen.latency(band, [(small.cx - 40, y), (small.cx + 40, y)], 40)
        small.give_back()
        tux.start_match()
        tux.resume()
        band = (tux.left, tux.top + 240, 640, 240)
        r["latency tux"] = screen.latency(band, [(tux.left + 150, tux.top + 430),
                                                 (tux.left + 250, tux.top + 430)], 40)
        tux.hold()

        print("play at 300 x 300", file=sys.stderr)
        r["play300 brisk"], r["play300 tux"], spans = [], [], []
        for _ in range(a.rounds):
            t0 = time.monotonic()
            r["play300 brisk"].append(measure(small.proc.pid, lambda: small.play(S)))
            spans.append((t0 + 0.4, time.monotonic() - 0.4))
            r["play300 tux"].append(measure(tux.proc.pid, lambda: tux.play(S)))
        small.exit()
        r["ticks"] = small.ticks(spans)
        r["moving"] = small.moving

        print("play at 1920 x 1080", file=sys.stderr)
        big = Brisk(tickprobe, work, "b1080", 1920, 1080, 0, 0)
        procs.append(big.proc)
        time.sleep(1)
        r["play1080 brisk"], r["play1080 tux"] = [], []
        for _ in range(a.rounds):
            r["play1080 brisk"].append(measure(big.proc.pid, lambda: big.play(S)))
            r["play1080 tux"].append(measure(tux.proc.pid, lambda: tux.play(S)))
        big.exit()

        print("peak memory at 640 x 480", file=sys.stderr)
        mid = Brisk(tickprobe, work, "b640", 640, 480, 700, 600)
        procs.append(mid.proc)
        mid.play(S, during=lambda: r.update({"dirty brisk": private_dirty_kb(mid.proc.pid) / 1024,
                                             "shared brisk": shared_dirty_kb(mid.proc.pid) / 1024}))
        r["dirty tux"] = tux.dirty / 1024
        r["shared tux"] = tux.shared / 1024
        r["peak brisk"] = peak_kb(mid.proc.pid) / 1024
        r["peak tux"] = peak_kb(tux.proc.pid) / 1024
        mid.exit()
        tux.stop()
        bare = subprocess.Popen([floor], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                env=dict(os.environ, XDG_CONFIG_HOME=work))
        procs.append(bare)
        xdo("search", "--sync", "--pid", bare.pid, "--name", "^Qt floor$")
        time.sleep(1)
        r["peak floor"] = peak_kb(bare.pid) / 1024
        r["dirty floor"] = private_dirty_kb(bare.pid) / 1024
        r["shared floor"] = shared_dirty_kb(bare.pid) / 1024
        bare.kill()
        bare.wait()

        print("start to first frame", file=sys.stderr)
        r["first frame"] = frame_times(frameprobe, work, a.starts)

        if not a.no_4k:
            print("maximised on a 3840 x 2160 screen", file=sys.stderr)
            r["4k"] = maximized(tickprobe, work, a.display_4k, S, a.rounds)
    finally:
        end_all(procs, xvfb)
        shutil.rmtree(work, ignore_errors=True)

    load_after = open("/proc/loadavg").read().split()[:3]
    mean = statistics.mean
    print(f"load average {' '.join(load_before)} before, {' '.join(load_after)} after; "
          f"{a.rounds} rounds of {S:g} s, Brisk and tuxpuck alternating")
    print("| measure | Brisk | tuxpuck | ratio |")
    print("|---|---|---|---|")

    def row(name, brisk, tux=None, unit="%", digits=2):
        b = f"{brisk:.{digits}f} {unit}"
        if tux is None:
            print(f"| {name} | {b} | | |")
        else:
            ratio = f"{brisk / tux:.2f}" if tux else "–"
            print(f"| {name} | {b} | {tux:.{digits}f} {unit} | {ratio} |")

    def each(values):
        return " / ".join(f"{v:.2f}" for v in values)

    # Each size against the tuxpuck phases interleaved with it.
    for size in ("300", "1080"):
        name = "300 x 300" if size == "300" else "1920 x 1080"
        row(f"CPU playing, Brisk at {name} ({each(r['play' + size + ' brisk'])}; tuxpuck "
            f"{each(r['play' + size + ' tux'])})", mean(r["play" + size + " brisk"]),
            mean(r["play" + size + " tux"]))
    row(f"CPU nothing moving, no input ({each(r['idle brisk'])}; tuxpuck at its title menu)",
        mean(r["idle brisk"]), mean(r["idle tux"]))
    row(f"CPU menu open, match paused ({each(r['menu brisk'])})", mean(r["menu brisk"]))
    row(f"start to first frame, median of {len(r['first frame'])} (max "
        f"{max(r['first frame']):.0f} ms)", statistics.median(r["first frame"]), unit="ms",
        digits=1)
    row("private dirty memory in play, Brisk at 640 x 480", r["dirty brisk"], r["dirty tux"],
        "MB", 1)
    row("dirty memory shared with another process (the X server), Brisk at 640 x 480",
        r["shared brisk"], r["shared tux"], "MB", 1)
    row("dirty memory shared with another process, the bare Qt Widgets window (Brisk / it)",
        r["shared brisk"], r["shared floor"], "MB", 1)
    row("private dirty memory, a bare Qt Widgets window with a menu bar at 640 x 480 (the floor; "
        "Brisk / it)", r["dirty brisk"], r["dirty floor"], "MB", 1)
    row("peak memory (VmHWM), Brisk at 640 x 480", r["peak brisk"], r["peak tux"], "MB", 1)
    row("peak memory, a bare Qt Widgets window with a menu bar at 640 x 480 (Brisk / it)",
        r["peak brisk"], r["peak floor"], "MB", 1)
    t = r["ticks"] or [float("nan")]
    row(f"accepted tick interval median ({len(r['ticks'])} intervals, {r['moving']} ticks "
        "with the puck moving)", statistics.median(t),
        unit="ms")
    row("accepted tick interval 99th percentile", pct(t, 99), unit="ms")
    lb, lt = r["latency brisk"], r["latency tux"]
    row(f"mouse to screen, median ({len(lb)} and {len(lt)} moves)", statistics.median(lb),
        statistics.median(lt), "ms", 1)
    row("mouse to screen, 90th percentile", pct(lb, 90), pct(lt, 90), "ms", 1)
    if "4k" in r:
        k = r["4k"]
        w, h = k["size"]
        # Two window-sized buffers of 32-bit pixels on top of the floor, and 1 MB.
        budget = r["dirty floor"] + 2 * w * h * 4 / 2**20 + 1
        row(f"maximised on 3840 x 2160 (client {w} x {h}): private dirty memory in play "
            f"({each(k['dirty'])}; at most {budget:.1f} MB)", max(k["dirty"]), unit="MB", digits=1)
        row(f"maximised: dirty memory shared with the X server ({each(k['shared'])}); private "
            f"and shared together at most {budget:.1f} MB",
            max(p + s for p, s in zip(k["dirty"], k["shared"])), unit="MB", digits=1)
        row("maximised: peak memory (VmHWM)", max(k["peak"]), unit="MB", digits=1)
        row(f"maximised: CPU playing ({each(k['cpu'])})", mean(k["cpu"]))
        kt = k["ticks"] or [float("nan")]
        row(f"maximised: accepted tick interval median ({len(k['ticks'])} intervals, "
            f"{k['moving']} ticks with the puck moving)", statistics.median(kt), unit="ms")
        row("maximised: accepted tick interval 99th percentile", pct(kt, 99), unit="ms")


if __name__ == "__main__":
    main()
