#!/usr/bin/env python3
"""Pointer moves, painting and clicks of window programs under one Xvfb.

    interaction.py OUT.json --screen WxH --runs N --icon PATH [--callgrind MOVES] NAME=COMMAND ...

Every program starts in a fresh folder holding a copy of the icon as
ship.ico (a command names it so), gets a space key (the editor's start-up
alert; the bare program ignores it) and waits until the screen holds still.
All moves and clicks are XTest events at the same screen points of the
editor's grid, at the window's scale, so every program gets the same events.

Timed mode (default), programs interleaved over N runs:
- clicks: the pointer rests on a grid cell, then the left button goes down;
  the time from sending the press to the change of a pixel of that cell in
  the Xvfb -fbdir screen file (mapped and read in a busy loop) is click to
  pixels; CLICKS cells per run, each a cell not painted before.
- hover: 2,000 moves in about 5 s along rows over the grid, no button;
- drag: the same 2,000 moves with the left button held (painting).
  For both, the run time of the program's threads and of the X server's
  (/proc/PID/task/*/schedstat) from before the first move to 0.3 s after the
  last. Medians over the runs.

--callgrind MOVES: each program once under valgrind --tool=callgrind; the
counters are zeroed once it holds still, MOVES hover moves follow (each sent
when the screen showed the one before, so none piles up behind another), the
counters are dumped, and the same again with the button held. Instructions
per move = the dump's total / MOVES: the whole process, SDL and Xlib
included.
"""
import ctypes
import glob
import json
import mmap
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "support"))
import xvfb  # noqa: E402

MOVES = 2000
SECONDS = 5.0
CLICKS = 13
# The editor's grid in screen pixels (640 x 480): cell (x, y) has its middle
# at ((x + 13.3) * 11.09375, (y + 4.74) * 11.833).
GRID_X, GRID_Y, GRID_W, GRID_H = 150, 60, 336, 360
ROW_MOVES = GRID_W // 7


def cell_middle(x, y):
    return round((x + 13.3) * 11.09375), round((y + 4.74) * 11.833004)


def cpu_ns(pid):
    total = 0
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total


class XTest:
    def __init__(self, display):
        self.x = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.t = ctypes.cdll.LoadLibrary("libXtst.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.dpy = self.x.XOpenDisplay(display.encode())
        if not self.dpy:
            sys.exit("interaction.py: cannot open the Xvfb display")
        self.t.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
        self.t.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.x.XFlush.argtypes = [ctypes.c_void_p]

    def move(self, x, y):
        self.t.XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        self.x.XFlush(self.dpy)

    def button(self, down):
        self.t.XTestFakeButtonEvent(self.dpy, 1, 1 if down else 0, 0)
        self.x.XFlush(self.dpy)


class Framebuffer:
    """The Xvfb screen file (XWD), mapped: one pixel's bytes, or all of them."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.map = mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ)
        fields = struct.unpack(">25I", self.map[:100])
        self.offset = fields[0] + fields[19] * 12
        self.line = fields[12]

    def pixel(self, x, y):
        i = self.offset + y * self.line + x * 4
        return self.map[i:i + 4]

    def all(self):
        return self.map[self.offset:]

    def hold_still(self, timeout=10.0):
        deadline = time.monotonic() + timeout
        last = self.all()
        while time.monotonic() < deadline:
            time.sleep(0.1)
            now = self.all()
            if now == last:
                return
            last = now
        raise xvfb.Failure("the screen did not hold still")


class Window:
    """A program's window: where screen point (sx, sy) of the editor lies."""

    def __init__(self, server, pid, timeout):
        def search():
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                                   env=server.env, capture_output=True, text=True, timeout=10)
            return found.stdout.split() or None

        self.wid = xvfb.wait_until(search, timeout, "the window")[0]
        geo = dict(line.split("=", 1) for line in server.xdotool("getwindowgeometry", "--shell", self.wid).split())
        self.x, self.y = int(geo["X"]), int(geo["Y"])
        self.scale = max(1, int(geo["WIDTH"]) // 640)
        server.xdotool("windowfocus", self.wid)

    def at(self, sx, sy):
        s = self.scale
        return self.x + sx * s + s // 2, self.y + sy * s + s // 2


def path_point(i):
    """Move i: rows over the grid, left to right and back, 9 screen pixels apart."""
    row, k = divmod(i, ROW_MOVES)
    if row % 2:
        k = ROW_MOVES - 1 - k
    return GRID_X + k * 7, GRID_Y + (row * 9) % GRID_H


def sweep(xt, window, server_pid, pid, press):
    """MOVES moves over about SECONDS; CPU of the program and the server in ms."""
    xt.move(*window.at(*path_point(0)))
    time.sleep(0.3)
    if press:
        xt.button(True)
        time.sleep(0.1)
    a, s = cpu_ns(pid), cpu_ns(server_pid)
    t0 = time.monotonic()
    for i in range(MOVES):
        xt.move(*window.at(*path_point(i)))
        wait = t0 + (i + 1) * SECONDS / MOVES - time.monotonic()
        if wait > 0:
            time.sleep(wait)
    time.sleep(0.3)
    b, t = cpu_ns(pid), cpu_ns(server_pid)
    if press:
        xt.button(False)
        time.sleep(0.2)
    return (b - a) / 1e6, (t - s) / 1e6


def clicks(xt, window, fb):
    """Click to pixels in ms for CLICKS fresh cells."""
    out = []
    for k in range(CLICKS):
        cx, cy = cell_middle(3 + 2 * k, 4 + (5 * k) % 24)
        xt.move(*window.at(cx, cy))
        time.sleep(0.15)
        # Up and left of the pointer: the editor's arrow never covers it.
        wx, wy = window.at(cx - 3, cy - 3)
        before = fb.pixel(wx, wy)
        t0 = time.perf_counter_ns()
        xt.button(True)
        deadline = t0 + 1_000_000_000
        while True:
            now = time.perf_counter_ns()
            if fb.pixel(wx, wy) != before:
                out.append((now - t0) / 1e6)
                break
            if now > deadline:
                break  # no change: counted below as a missed click
        time.sleep(0.05)
        xt.button(False)
        time.sleep(0.1)
    return out


def launch(server, command, icon, prefix=()):
    work = tempfile.mkdtemp(prefix="tesselyn-interaction-")
    shutil.copy(icon, os.path.join(work, "ship.ico"))
    proc = subprocess.Popen([*prefix, *command], env=server.env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, cwd=work)
    return proc, work


def end(proc, work):
    proc.terminate()
    try:
        proc.wait(30)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait(5)
    shutil.rmtree(work, ignore_errors=True)


def ready(server, xt, fb, proc, timeout):
    window = Window(server, proc.pid, timeout)
    time.sleep(0.5)
    server.xdotool("key", "space")
    fb.hold_still(timeout)
    return window


def timed(server, xt, fb, programs, runs, icon):
    results = {name: {"hover": [], "hover_x": [], "drag": [], "drag_x": [], "click_ms": [], "missed": 0}
               for name, _ in programs}
    for run in range(runs):
        for name, command in programs:
            print("  run %d/%d: %s" % (run + 1, runs, name), file=sys.stderr)
            proc, work = launch(server, command, icon)
            try:
                window = ready(server, xt, fb, proc, 10)
                r = results[name]
                r["scale"] = window.scale
                got = clicks(xt, window, fb)
                r["missed"] += CLICKS - len(got)
                r["click_ms"].append(statistics.median(got) if got else None)
                for kind, press in (("hover", False), ("drag", True)):
                    cpu, xcpu = sweep(xt, window, server.proc.pid, proc.pid, press)
                    r[kind].append(cpu)
                    r[kind + "_x"].append(xcpu)
            finally:
                end(proc, work)
    out = {}
    for name, r in results.items():
        o = {"scale": r.get("scale"), "missed_clicks": r["missed"], "clicks": runs * CLICKS}
        for key in ("hover", "hover_x", "drag", "drag_x", "click_ms"):
            values = [v for v in r[key] if v is not None]
            o[key] = statistics.median(values) if values else None
            o[key + "_runs"] = values
        out[name] = o
    return out


def counted(dump_dir, pid, before):
    """The total of the callgrind dump that appeared since `before`."""
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        new = sorted(set(glob.glob(os.path.join(dump_dir, "cg.%d.*" % pid))) - before)
        for path in new:
            with open(path) as f:
                for line in f:
                    if line.startswith(("totals:", "summary:")):
                        return int(line.split()[1]), before | {path}
        time.sleep(0.1)
    raise xvfb.Failure("no callgrind dump")


def paced_moves(xt, window, fb, count):
    """Each move sent once the screen showed the one before; the ones that
    changed nothing on screen within a second are counted."""
    still = 0
    for i in range(count):
        before = fb.all()
        xt.move(*window.at(*path_point(i + 1)))
        deadline = time.monotonic() + 1.0
        while fb.all() == before:
            if time.monotonic() > deadline:
                still += 1
                break
            time.sleep(0.001)
        time.sleep(0.002)
    return still


def callgrind(server, xt, fb, programs, moves, icon):
    out = {}
    dump_dir = tempfile.mkdtemp(prefix="tesselyn-callgrind-")
    try:
        for name, command in programs:
            print("  callgrind: %s" % name, file=sys.stderr)
            prefix = ["valgrind", "--tool=callgrind", "--callgrind-out-file=%s/cg.%%p" % dump_dir]
            proc, work = launch(server, command, icon, prefix)
            try:
                window = ready(server, xt, fb, proc, 120)
                seen = set(glob.glob(os.path.join(dump_dir, "cg.%d.*" % proc.pid)))
                r = {"moves": moves, "scale": window.scale}
                xt.move(*window.at(*path_point(0)))
                fb.hold_still(60)
                for kind, press in (("hover", False), ("drag", True)):
                    if press:
                        xt.button(True)
                        fb.hold_still(60)
                    subprocess.run(["callgrind_control", "-z", str(proc.pid)], capture_output=True, timeout=60,
                                   check=True)
                    r[kind + "_unchanged"] = paced_moves(xt, window, fb, moves)
                    fb.hold_still(60)
                    subprocess.run(["callgrind_control", "-d", str(proc.pid)], capture_output=True, timeout=60,
                                   check=True)
                    total, seen = counted(dump_dir, proc.pid, seen)
                    r[kind] = total // moves
                    if press:
                        xt.button(False)
                        fb.hold_still(60)
                out[name] = r
            finally:
                end(proc, work)
    finally:
        shutil.rmtree(dump_dir, ignore_errors=True)
    return out


def main():
    out_path, screen, runs, icon, cg_moves, programs = None, "1024x768", 5, None, 0, []
    args = sys.argv[1:]
    out_path = args.pop(0)
    while args:
        a = args.pop(0)
        if a == "--screen":
            screen = args.pop(0)
        elif a == "--runs":
            runs = int(args.pop(0))
        elif a == "--icon":
            icon = os.path.abspath(args.pop(0))
        elif a == "--callgrind":
            cg_moves = int(args.pop(0))
        else:
            name, _, command = a.partition("=")
            programs.append((name, command.split()))
    if icon is None:
        sys.exit("interaction.py: --icon is needed")
    w, h = (int(v) for v in screen.split("x"))
    server = xvfb.XServer(w, h, "/dev/null", prefix="tesselyn-bench-xvfb-")
    try:
        os.environ["XAUTHORITY"] = server.auth
        xt = XTest(server.display)
        fb = Framebuffer(server.screen_file)
        result = {"screen": screen, "runs": runs, "moves": MOVES, "clicks_per_run": CLICKS}
        if cg_moves:
            result["callgrind"] = callgrind(server, xt, fb, programs, cg_moves, icon)
        else:
            result["programs"] = timed(server, xt, fb, programs, runs, icon)
    finally:
        server.close()
    with open(out_path, "w") as f:
        json.dump(result, f, indent=1)


if __name__ == "__main__":
    main()
