#!/usr/bin/env python3
"""CPU of window programs and of the X server for pointer moves under Xvfb.

    interaction.py --screen WxH --runs N NAME=COMMAND ...

For each run (programs interleaved): launch the program, wait for its window
and for the screen to hold still, then send 2,000 XTest pointer moves over
about 5 s inside the window (hover), and a 2,000-move drag with the left
button held over the middle of the window (painting, for the editor), and
sum the CPU of the program's threads and of the X server over each. Prints
one JSON object with the medians.
"""
import ctypes
import json
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "support"))
import xvfb  # noqa: E402

MOVES = 2000
SECONDS = 5.0


def cpu_ns(pid):
    total = 0
    for tid in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
            total += int(f.read().split()[0])
    return total


class XTest:
    def __init__(self, display):
        self.x = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.t = ctypes.cdll.LoadLibrary("libXtst.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.dpy = self.x.XOpenDisplay(display.encode())
        self.t.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
        self.t.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]

    def move(self, x, y):
        self.t.XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        self.x.XFlush(self.dpy)

    def button(self, down):
        self.t.XTestFakeButtonEvent(self.dpy, 1, 1 if down else 0, 0)
        self.x.XFlush(self.dpy)


def sweep(xt, x0, y0, w, h, server_pid, pid, press):
    """MOVES moves along a zigzag inside (x0, y0, w, h); CPU of both in ms."""
    xt.move(x0, y0)
    time.sleep(0.3)
    if press:
        xt.button(True)
        time.sleep(0.1)
    a, s = cpu_ns(pid), cpu_ns(server_pid)
    t0 = time.monotonic()
    for i in range(MOVES):
        px = x0 + (i * 7) % w
        py = y0 + (i * 3 // w * 5 + i // 50) % h
        xt.move(px, py)
        wait = t0 + (i + 1) * SECONDS / MOVES - time.monotonic()
        if wait > 0:
            time.sleep(wait)
    time.sleep(0.3)
    b, t = cpu_ns(pid), cpu_ns(server_pid)
    if press:
        xt.button(False)
        time.sleep(0.2)
    return (b - a) / 1e6, (t - s) / 1e6


def main():
    screen, runs, programs = "1024x768", 5, []
    args = sys.argv[1:]
    while args:
        a = args.pop(0)
        if a == "--screen":
            screen = args.pop(0)
        elif a == "--runs":
            runs = int(args.pop(0))
        else:
            name, _, command = a.partition("=")
            programs.append((name, command.split()))
    w, h = (int(v) for v in screen.split("x"))
    server = xvfb.XServer(w, h, "/dev/null")
    results = {name: {"hover": [], "hover_x": [], "drag": [], "drag_x": []} for name, _ in programs}
    try:
        os.environ["XAUTHORITY"] = server.auth
        xt = XTest(server.display)
        for run in range(runs):
            for name, command in programs:
                proc = subprocess.Popen(command, env=server.env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, cwd="/tmp")
                try:
                    def search():
                        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid)],
                                               env=server.env, capture_output=True, text=True, timeout=10)
                        return found.stdout.split() or None
                    wid = xvfb.wait_until(search, 10, "the window")[0]
                    time.sleep(1.0)
                    geo = dict(line.split("=", 1) for line in server.xdotool("getwindowgeometry", "--shell", wid).split())
                    x, y, ww, wh = (int(geo[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
                    # The editor's grid sits in the middle of its window.
                    gx, gy, gw, gh = x + ww * 160 // 640, y + wh * 60 // 480, ww * 320 // 640, wh * 360 // 480
                    r = results[name]
                    cpu, xcpu = sweep(xt, gx, gy, gw, gh, server.proc.pid, proc.pid, False)
                    r["hover"].append(cpu)
                    r["hover_x"].append(xcpu)
                    cpu, xcpu = sweep(xt, gx, gy, gw, gh, server.proc.pid, proc.pid, True)
                    r["drag"].append(cpu)
                    r["drag_x"].append(xcpu)
                finally:
                    proc.terminate()
                    proc.wait(5)
    finally:
        server.close()
    out = {"screen": screen, "runs": runs, "moves": MOVES,
           "programs": {n: {k: statistics.median(v) for k, v in r.items()} for n, r in results.items()}}
    print(json.dumps(out, indent=1))


if __name__ == "__main__":
    main()
