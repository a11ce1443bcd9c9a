#!/usr/bin/env python3
"""Launch time, idle memory and idle CPU of window programs under one Xvfb.

    windows.py OUT.json --runs N --idle-runs K --idle SECONDS --screen WxH NAME=COMMAND ...

For each program: N launches, each timed from the spawn to the first MapNotify
of a top-level, not override-redirect window on the root (the X server's own
event, so the figure is not rounded to a polling step); xdotool then confirms
that the program has a visible window. After SETTLE seconds the resident
memory of the program and all its children is read from /proc/PID/status. In
the first K launches the program then idles for SECONDS more while the run
time of every thread (/proc/PID/task/*/schedstat) and its context switches
are summed. Every process started is ended through its own process group.
"""
import ctypes
import json
import os
import secrets
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

SETTLE = 1.5
MAP_TIMEOUT = 15.0


def parse_args(argv):
    out, runs, idle_runs, idle, screen, programs = argv[1], 5, 3, 10.0, "1280x1024", []
    i = 2
    while i < len(argv):
        a = argv[i]
        if a in ("--runs", "--idle-runs", "--idle", "--screen"):
            value = argv[i + 1]
            i += 2
            if a == "--runs":
                runs = int(value)
            elif a == "--idle-runs":
                idle_runs = int(value)
            elif a == "--screen":
                screen = value
            else:
                idle = float(value)
            continue
        name, _, command = a.partition("=")
        programs.append((name, command.split()))
        i += 1
    return out, runs, min(idle_runs, runs), idle, screen, programs


def start_xvfb(workdir, screen):
    auth = os.path.join(workdir, "auth")
    open(auth, "w").close()
    cookie = secrets.token_hex(16)
    rfd, wfd = os.pipe()
    # A number the server picks itself, so that no other display is hit.
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(wfd), "-screen", "0", screen + "x24", "-nolisten", "tcp",
                             "-auth", auth, "-noreset"], pass_fds=(wfd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)
    os.close(wfd)
    number = b""
    deadline = time.monotonic() + 10
    while not number.endswith(b"\n"):
        if not select.select([rfd], [], [], max(deadline - time.monotonic(), 0))[0]:
            stop(xvfb)
            sys.exit("windows.py: Xvfb did not start")
        chunk = os.read(rfd, 16)
        if not chunk:
            sys.exit("windows.py: Xvfb ended at start")
        number += chunk
    os.close(rfd)
    display = ":" + number.decode().strip()
    subprocess.run(["xauth", "-q", "-f", auth, "add", display, ".", cookie], check=True, timeout=10)
    return xvfb, display, auth


def stop(proc):
    """Ends a process started here and everything in its process group."""
    if proc.poll() is None:
        try:
            os.killpg(proc.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            pass
    try:
        os.killpg(proc.pid, signal.SIGKILL)  # children left behind by a program that ended
    except (ProcessLookupError, PermissionError):
        pass
    if proc.poll() is None:
        proc.wait(5)


class X11:
    MAP_NOTIFY, SUBSTRUCTURE_NOTIFY_MASK = 19, 1 << 19

    class MapEvent(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                    ("override_redirect", ctypes.c_int)]

    class Event(ctypes.Union):
        pass

    Event._fields_ = [("map", MapEvent), ("pad", ctypes.c_long * 24)]

    def __init__(self, display):
        x = ctypes.cdll.LoadLibrary("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x = x
        self.dpy = x.XOpenDisplay(display.encode())
        if not self.dpy:
            sys.exit("windows.py: cannot open the Xvfb display")
        x.XSelectInput(self.dpy, x.XDefaultRootWindow(self.dpy), self.SUBSTRUCTURE_NOTIFY_MASK)
        x.XSync(self.dpy, 1)

    def drain(self):
        self.x.XSync(self.dpy, 1)

    def wait_for_map(self, proc, t0):
        """Monotonic time of the first top-level map, or None."""
        fd = self.x.XConnectionNumber(self.dpy)
        deadline = t0 + MAP_TIMEOUT
        while time.monotonic() < deadline:
            while self.x.XPending(self.dpy):
                ev = self.Event()
                self.x.XNextEvent(self.dpy, ctypes.byref(ev))
                if ev.map.type == self.MAP_NOTIFY and not ev.map.override_redirect:
                    return time.monotonic()
            if proc.poll() is not None and not self.x.XPending(self.dpy):
                return None
            select.select([fd], [], [], 0.02)
        return None


def tree(pid):
    """The pid and all its descendants."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                text = f.read()
            ppid = int(text.rsplit(")", 1)[1].split()[1])
            children.setdefault(ppid, []).append(int(entry))
        except (FileNotFoundError, ProcessLookupError, IndexError, ValueError):
            pass
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        out.append(p)
        todo.extend(children.get(p, []))
    return out


def status_kb(pid, key):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith(key + ":"):
                    return int(line.split()[1])
    except (FileNotFoundError, ProcessLookupError):
        pass
    return 0


def counters(pid):
    """Per task: (run time in ns, context switches), over the process tree."""
    out = {}
    for p in tree(pid):
        try:
            tids = os.listdir("/proc/%d/task" % p)
        except (FileNotFoundError, ProcessLookupError):
            continue
        for tid in tids:
            base = "/proc/%d/task/%s/" % (p, tid)
            try:
                with open(base + "schedstat") as f:
                    run_ns = int(f.read().split()[0])
                switches = 0
                with open(base + "status") as f:
                    for line in f:
                        if line.startswith(("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")):
                            switches += int(line.split()[1])
                out[(p, tid)] = (run_ns, switches)
            except (FileNotFoundError, ProcessLookupError, ValueError, IndexError):
                pass
    return out


def visible_windows(pid, env):
    try:
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=env,
                           capture_output=True, text=True, timeout=5)
        return len(r.stdout.split())
    except subprocess.TimeoutExpired:
        return -1


def measure(name, command, runs, idle_runs, idle, x11, base_env, workdir):
    result = {"name": name, "command": " ".join(command), "launch_ms": [], "rss_mb": [], "threads": [],
              "idle_cpu_ms": [], "idle_wakeups": [], "windows": [], "failures": [],
              "anon_mb": [], "file_mb": [], "shmem_mb": []}
    for run in range(runs):
        home = tempfile.mkdtemp(prefix="home-", dir=workdir)
        env = dict(base_env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"), XDG_CACHE_HOME=os.path.join(home, ".cache"))
        x11.drain()
        # Drop what came before this launch.
        while x11.x.XPending(x11.dpy):
            x11.x.XNextEvent(x11.dpy, ctypes.byref(X11.Event()))
        t0 = time.monotonic()
        proc = subprocess.Popen(command, env=env, cwd=home, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, start_new_session=True)
        try:
            t1 = x11.wait_for_map(proc, t0)
            if t1 is None:
                result["failures"].append("run %d: no window (%s)" % (
                    run + 1, "exit %s" % proc.returncode if proc.poll() is not None else "timeout"))
                continue
            result["launch_ms"].append((t1 - t0) * 1000)
            time.sleep(SETTLE)
            if proc.poll() is not None:
                result["failures"].append("run %d: ended after its window mapped (exit %d)" % (run + 1, proc.returncode))
                continue
            result["windows"].append(visible_windows(proc.pid, env))
            pids = tree(proc.pid)
            result["rss_mb"].append(sum(status_kb(p, "VmRSS") for p in pids) / 1024)
            for key, field in (("anon_mb", "RssAnon"), ("file_mb", "RssFile"), ("shmem_mb", "RssShmem")):
                result[key].append(sum(status_kb(p, field) for p in pids) / 1024)
            result["threads"].append(sum(status_kb(p, "Threads") for p in pids))
            if run < idle_runs:
                before = counters(proc.pid)
                time.sleep(idle)
                after = counters(proc.pid)
                if proc.poll() is not None:
                    result["failures"].append("run %d: ended while idle" % (run + 1))
                    continue
                ns = sum(v[0] - before.get(k, (0, 0))[0] for k, v in after.items())
                sw = sum(v[1] - before.get(k, (0, 0))[1] for k, v in after.items())
                result["idle_cpu_ms"].append(ns / 1e6)
                result["idle_wakeups"].append(sw)
        finally:
            stop(proc)
            shutil.rmtree(home, ignore_errors=True)
    for key in ("launch_ms", "rss_mb", "anon_mb", "file_mb", "shmem_mb", "threads", "idle_cpu_ms", "idle_wakeups", "windows"):
        values = result[key]
        result[key + "_median"] = statistics.median(values) if values else None
    return result


def main():
    out, runs, idle_runs, idle, screen, programs = parse_args(sys.argv)
    workdir = tempfile.mkdtemp(prefix="tesselyn-bench-windows-")
    xvfb = None
    try:
        xvfb, display, auth = start_xvfb(workdir, screen)
        os.environ["XAUTHORITY"] = auth
        base_env = dict(os.environ, DISPLAY=display, XAUTHORITY=auth, SDL_VIDEODRIVER="x11",
                        SDL_AUDIODRIVER="dummy", NO_AT_BRIDGE="1", GTK_A11Y="none")
        base_env.pop("WAYLAND_DISPLAY", None)
        base_env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        x11 = X11(display)
        results = []
        for name, command in programs:
            print("  %s: %d launches, %d idle periods of %g s" % (name, runs, idle_runs, idle), file=sys.stderr)
            results.append(measure(name, command, runs, idle_runs, idle, x11, base_env, workdir))
        with open(out, "w") as f:
            json.dump({"runs": runs, "idle_runs": idle_runs, "idle_seconds": idle, "settle_seconds": SETTLE, "screen": screen,
                       "programs": results}, f, indent=1)
    finally:
        if xvfb is not None:
            stop(xvfb)
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
