"""A private Xvfb for tests of the real window, and the checks they share.

Each XServer finds a free display itself (-displayfd), has its own -auth
cookie and keeps its screen in a file under -fbdir. Every wait has a timeout;
nothing here can hang.
"""
import ctypes
import os
import secrets
import select
import shutil
import subprocess
import tempfile
import time

STEP_TIMEOUT = 10.0  # seconds for any one expected reaction

# Windows programs (names ending in .exe) run under Wine through this runner
# (scripts/wine-run), set by the Windows build's tests.
WINE_RUN = os.environ.get("TESSELYN_WINE_RUN", "")


def under_wine(program):
    return program.lower().endswith(".exe")


def command(program, *args):
    """The command line that starts a program, through Wine for a Windows one."""
    if not under_wine(program):
        return [program, *args]
    check(WINE_RUN, "a Windows program needs TESSELYN_WINE_RUN (scripts/wine-run)")
    return [WINE_RUN, program, *args]


def env_for(env, program):
    """Windows SDL has only its own video driver: no SDL_VIDEODRIVER for it."""
    if not under_wine(program):
        return env
    return {k: v for k, v in env.items() if k != "SDL_VIDEODRIVER"}


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_until(predicate, timeout, what):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.01)


class XServer:
    def __init__(self, width, height, lsan_suppressions, prefix="tesselyn-xvfb-"):
        self.dir = tempfile.mkdtemp(prefix=prefix)
        self.auth = os.path.join(self.dir, "auth")
        cookie = secrets.token_hex(16)
        open(self.auth, "w").close()
        subprocess.run(["xauth", "-q", "-f", self.auth, "add", ":0", ".", cookie], check=True, timeout=10)
        read_fd, write_fd = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "%dx%dx24" % (width, height),
             "-fbdir", self.dir, "-ardelay", "3000", "-nolisten", "tcp", "-auth", self.auth,
             # Else the server resets when its last client leaves (an xdotool
             # search before the program has connected), and a program that
             # connects during the reset fails with "x11 not available".
             "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        number = b""
        deadline = time.monotonic() + 10
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_fd], [], [], max(deadline - time.monotonic(), 0))
            chunk = os.read(read_fd, 16) if ready else b""
            if not chunk:
                os.close(read_fd)
                self.close()
                raise Failure("Xvfb did not start")
            number += chunk
        os.close(read_fd)
        self.display = ":" + number.decode().strip()
        subprocess.run(["xauth", "-q", "-f", self.auth, "add", self.display, ".", cookie], check=True, timeout=10)
        self.env = dict(os.environ, DISPLAY=self.display, XAUTHORITY=self.auth,
                        SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy")
        # Under the sanitizers: what the system libraries keep at exit is theirs.
        lsan = self.env.get("LSAN_OPTIONS", "")
        self.env["LSAN_OPTIONS"] = ((lsan + ":" if lsan else "") + "suppressions=" + lsan_suppressions +
                                    ":print_suppressions=0")
        self.width, self.height = width, height
        self.screen_file = os.path.join(self.dir, "Xvfb_screen0")
        # Under Wine: a Wine folder of this server's own, so that its Wine
        # server has met no other display (it keeps the first one's size).
        # Windows SDL has only its own video driver.
        self.wine_folder = os.path.join(self.dir, "wine")
        self.env["TESSELYN_WINE_PRIVATE"] = self.wine_folder
        self.env["SDL_AUDIODRIVER"] = "dummy"

    def command(self, program, *args):
        return command(program, *args)

    def env_for(self, program):
        return env_for(self.env, program)

    def xdotool(self, *args):
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=10)
        check(result.returncode == 0, "xdotool %s failed: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout

    def close(self):
        if os.path.isdir(self.wine_folder):
            subprocess.run(["/usr/lib/wine/wineserver", "-k"], env=dict(os.environ, WINEPREFIX=self.wine_folder),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait(5)
        shutil.rmtree(self.dir, ignore_errors=True)


def send_close_request(server, wid):
    """What a window manager sends for the close button: WM_DELETE_WINDOW."""
    os.environ["XAUTHORITY"] = server.auth
    x = ctypes.cdll.LoadLibrary("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]

    dpy = x.XOpenDisplay(server.display.encode())
    check(dpy, "cannot open the test display")
    ev = Event()
    ev.client.type = 33  # ClientMessage
    ev.client.window = int(wid)
    ev.client.message_type = x.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
    ev.client.format = 32
    ev.client.data[0] = x.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
    x.XSendEvent(dpy, int(wid), 0, 0, ctypes.byref(ev))
    x.XFlush(dpy)
    x.XCloseDisplay(dpy)
