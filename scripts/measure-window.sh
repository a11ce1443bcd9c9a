#!/usr/bin/env bash
# Measures the SDL window programs under Xvfb: time from launch to the mapped
# window (ms, median and best of several launches), resident memory (MB, from
# /proc after start-up settles), and CPU time and wake-ups per thread over 10 s
# of idling (from /proc). Prints a small table.
#
#   scripts/measure-window.sh [BUILD_DIR] [--runs N] [--idle SECONDS] [--screen WxH]
#
# The Xvfb screen is 1024x768 (scale 1) unless --screen says otherwise; at
# 1280x960 and above the window opens at scale 2, with a surface four times
# the size.
# BUILD_DIR defaults to build/ (configure it with -DCMAKE_BUILD_TYPE=RelWithDebInfo
# or Release for meaningful figures). Both the editor (tesselyn) and the window
# probe are measured; a program that ends by itself during the idle time is
# reported as such.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
runs=7
idle=10
screen=1024x768
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --idle) idle=$2; shift 2 ;;
    --screen) screen=$2; shift 2 ;;
    *) build=$1; shift ;;
  esac
done

for tool in Xvfb xauth python3; do
  command -v "$tool" >/dev/null || { echo "measure-window: $tool is not installed" >&2; exit 1; }
done
programs=()
for p in "$build/src/platform/sdl/tesselyn" "$build/src/platform/sdl/tesselyn_window_probe"; do
  [ -x "$p" ] && programs+=("$p")
done
[ ${#programs[@]} -gt 0 ] || { echo "measure-window: no SDL programs in $build (build it first)" >&2; exit 1; }

exec python3 - "$runs" "$idle" "$screen" "${programs[@]}" <<'PYTHON'
import ctypes, os, secrets, select, shutil, statistics, subprocess, sys, tempfile, time

runs, idle, screen, programs = int(sys.argv[1]), float(sys.argv[2]), sys.argv[3], sys.argv[4:]

workdir = tempfile.mkdtemp(prefix="tesselyn-measure-")
auth = os.path.join(workdir, "auth")
open(auth, "w").close()
cookie = secrets.token_hex(16)
subprocess.run(["xauth", "-q", "-f", auth, "add", ":0", ".", cookie], check=True, timeout=10)
rfd, wfd = os.pipe()
xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(wfd), "-screen", "0", screen + "x24", "-nolisten", "tcp",
                         "-auth", auth], pass_fds=(wfd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
os.close(wfd)
number = b""
deadline = time.monotonic() + 10
while not number.endswith(b"\n"):
    if not select.select([rfd], [], [], max(deadline - time.monotonic(), 0))[0]:
        sys.exit("measure-window: Xvfb did not start")
    chunk = os.read(rfd, 16)
    if not chunk:
        sys.exit("measure-window: Xvfb ended at start")
    number += chunk
display = ":" + number.decode().strip()
subprocess.run(["xauth", "-q", "-f", auth, "add", display, ".", cookie], check=True, timeout=10)
env = dict(os.environ, DISPLAY=display, XAUTHORITY=auth, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy")
os.environ["XAUTHORITY"] = auth

x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
x11.XPending.argtypes = [ctypes.c_void_p]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]


class MapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]


class Event(ctypes.Union):
    _fields_ = [("map", MapEvent), ("pad", ctypes.c_long * 24)]


MAP_NOTIFY, SUBSTRUCTURE_NOTIFY_MASK = 19, 1 << 19
dpy = x11.XOpenDisplay(display.encode())
if not dpy:
    sys.exit("measure-window: cannot open the Xvfb display")
root = x11.XDefaultRootWindow(dpy)
x11.XSelectInput(dpy, root, SUBSTRUCTURE_NOTIFY_MASK)
x11.XSync(dpy, 1)


def launch():
    """Starts the program; returns (process, ms to the map of its "Tesselyn" window or None)."""
    t0 = time.monotonic()
    proc = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    fd = x11.XConnectionNumber(dpy)
    deadline = t0 + 10
    while time.monotonic() < deadline:
        while x11.XPending(dpy):
            ev = Event()
            x11.XNextEvent(dpy, ctypes.byref(ev))
            if ev.map.type == MAP_NOTIFY:
                t1 = time.monotonic()
                name = ctypes.c_char_p()
                if x11.XFetchName(dpy, ev.map.window, ctypes.byref(name)) and name.value == b"Tesselyn":
                    return proc, (t1 - t0) * 1000
        if proc.poll() is not None and not x11.XPending(dpy):
            return proc, None
        select.select([fd], [], [], 0.05)
    return proc, None


def stop(proc):
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait(5)


def threads(pid):
    out = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/stat" % (pid, tid)) as f:
                text = f.read()
            name = text[text.index("(") + 1:text.rindex(")")]
            fields = text.rsplit(")", 1)[1].split()
            wake = 0
            with open("/proc/%d/task/%s/status" % (pid, tid)) as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        wake = int(line.split()[1])
            out[tid] = (name, (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK"), wake)
        except (FileNotFoundError, ProcessLookupError):
            pass
    return out


def status(pid, key):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


rows = []
for program in programs:
    name = os.path.basename(program)
    times = []
    for _ in range(runs):
        proc, ms = launch()
        stop(proc)
        if ms is not None:
            times.append(ms)
    proc, ms = launch()
    if ms is None:
        rows.append((name, "no window", "", "", "", ""))
        stop(proc)
        continue
    time.sleep(1.0)
    if proc.poll() is not None:
        rows.append((name, "%.1f / %.1f" % (statistics.median(times), min(times)) if times else "?",
                     "exited (%d)" % proc.returncode, "", "", ""))
        continue
    rss, hwm, nthreads = status(proc.pid, "VmRSS") / 1024, status(proc.pid, "VmHWM") / 1024, status(proc.pid, "Threads")
    before = threads(proc.pid)
    time.sleep(idle)
    ended = proc.poll() is not None
    after = {} if ended else threads(proc.pid)
    stop(proc)
    if ended:
        rows.append((name, "%.1f / %.1f" % (statistics.median(times), min(times)), "%.1f / %.1f" % (rss, hwm),
                     str(nthreads), "exited while idle", ""))
        continue
    per_thread = []
    for tid, (tname, cpu, wake) in sorted(after.items()):
        cpu0, wake0 = before.get(tid, (tname, 0.0, 0))[1:]
        per_thread.append("%s %.0f ms %d wake-ups" % (tname, (cpu - cpu0) * 1000, wake - wake0))
    rows.append((name, "%.1f / %.1f" % (statistics.median(times), min(times)), "%.1f / %.1f" % (rss, hwm),
                 str(nthreads), "; ".join(per_thread), ""))

stop(xvfb)
shutil.rmtree(workdir, ignore_errors=True)
headers = ("program", "launch->map ms (median / best of %d)" % runs, "RSS / peak MB", "threads",
           "idle %g s per thread: CPU, wake-ups" % idle)
widths = [max(len(str(r[i])) for r in rows + [headers]) for i in range(len(headers))]
line = lambda r: "| " + " | ".join(str(r[i]).ljust(widths[i]) for i in range(len(headers))) + " |"
print(line(headers))
print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
for r in rows:
    print(line(r))
PYTHON
