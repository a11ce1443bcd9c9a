#!/usr/bin/env python3
"""Tests of the real SDL2 window under Xvfb, driven with xdotool.

Each case starts its own Xvfb (a free display found by Xvfb itself, a fresh
-auth cookie, the screen kept in a file under -fbdir), starts the window probe,
waits until its window shows and holds still, sends real X events and checks
what the probe reports on stdout and what the screen shows. Every wait has a
timeout; nothing here can hang.

  window_test.py --probe PATH --program PATH --case NAME
"""
import argparse
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xvfb  # noqa: E402
from xvfb import STEP_TIMEOUT, Failure, check, send_close_request, wait_until  # noqa: E402


class XServer(xvfb.XServer):
    def __init__(self, width, height):
        super().__init__(width, height, os.path.join(os.path.dirname(os.path.abspath(__file__)), "window_lsan.supp"))

    def screen(self):
        return Screen(self.screen_file)



class Screen:
    """The Xvfb screen as an XWD file: pixels as (red, green, blue)."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        fields = struct.unpack(">25I", data[:100])
        header_size, depth, self.width, self.height = fields[0], fields[3], fields[4], fields[5]
        byte_order, bits_per_pixel, self.bytes_per_line = fields[7], fields[11], fields[12]
        ncolors = fields[19]
        check(depth == 24 and bits_per_pixel == 32, "unexpected screen format")
        self.order = "<I" if byte_order == 0 else ">I"
        self.offset = header_size + ncolors * 12
        self.data = data

    def pixel(self, x, y):
        (v,) = struct.unpack_from(self.order, self.data, self.offset + y * self.bytes_per_line + x * 4)
        return ((v >> 16) & 255, (v >> 8) & 255, v & 255)

    def region(self, x0, y0, w, h):
        return [[self.pixel(x, y) for x in range(x0, x0 + w)] for y in range(y0, y0 + h)]

    # Where red, green and blue sit in a pixel's four bytes.
    @property
    def channel_bytes(self):
        return (2, 1, 0) if self.order == "<I" else (1, 2, 3)

    def line(self, x0, y, w):
        """The raw bytes of w pixels of a line, four a pixel."""
        start = self.offset + y * self.bytes_per_line + x0 * 4
        return self.data[start:start + w * 4]


class Probe:
    def __init__(self, server, program, args=()):
        self.server = server
        self.program = program
        self.proc = subprocess.Popen(server.command(program, *args), env=server.env_for(program),
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        os.set_blocking(self.proc.stdout.fileno(), False)
        self.buffer = b""
        self.lines = []

    def _read(self, timeout):
        ready, _, _ = select.select([self.proc.stdout], [], [], timeout)
        if ready:
            chunk = self.proc.stdout.read()
            if chunk:
                self.buffer += chunk
                *complete, self.buffer = self.buffer.split(b"\n")
                # A Windows program ends its lines with "\r\n".
                self.lines += [line.decode().rstrip("\r") for line in complete]
            return bool(chunk)
        return False

    def expect(self, wanted, timeout=STEP_TIMEOUT):
        """Waits for the next line; it must be `wanted`."""
        deadline = time.monotonic() + timeout
        while not self.lines:
            left = deadline - time.monotonic()
            if left <= 0 or (not self._read(left) and self.proc.poll() is not None and not self.lines):
                raise Failure("expected %r, got nothing (status %s)" % (wanted, self.proc.poll()))
        line = self.lines.pop(0)
        check(line == wanted, "expected %r, got %r" % (wanted, line))

    def ended_with(self):
        """What an ended program said on stderr, for a failure's message."""
        if self.proc.poll() is None:
            return ""
        return ", stderr %r" % self.proc.stderr.read().decode(errors="replace").strip()[-500:]

    def quiet(self, seconds):
        """Nothing more may arrive within this time."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self._read(max(deadline - time.monotonic(), 0))
        check(not self.lines, "unexpected output %r" % self.lines)

    def window(self):
        out = wait_until(lambda: self._search(), STEP_TIMEOUT * (3 if xvfb.under_wine(self.program) else 1),
                         "a window titled Tesselyn")
        return out

    def _search(self):
        result = subprocess.run(["xdotool", "search", "--name", "Tesselyn$"], env=self.server.env,
                                capture_output=True, text=True, timeout=10)
        ids = result.stdout.split()
        return ids[0] if ids else None

    def geometry(self, wid):
        out = self.server.xdotool("getwindowgeometry", "--shell", wid)
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def start(self):
        """Waits for the first pass, the window, and a screen that holds still."""
        # Under Wine the first start in a fresh Wine folder takes seconds more.
        self.expect_prefix("mouse ", timeout=STEP_TIMEOUT * (3 if xvfb.under_wine(self.program) else 1))
        self.expect("ready")
        return self.settle()

    def settle(self):
        wid = self.window()
        x, y, w, h = self.geometry(wid)

        def still():
            a = self.server.screen().region(x, y, w, 4)
            time.sleep(0.05)
            b = self.server.screen().region(x, y, w, 4)
            return a == b
        wait_until(still, STEP_TIMEOUT, "the window to hold still")
        return wid, (x, y, w, h)

    def expect_prefix(self, prefix, timeout=STEP_TIMEOUT):
        deadline = time.monotonic() + timeout
        while not self.lines:
            left = deadline - time.monotonic()
            if left <= 0 or (not self._read(left) and self.proc.poll() is not None and not self.lines):
                raise Failure("expected a line starting %r, got nothing (status %s%s)" % (prefix, self.proc.poll(),
                              self.ended_with()))
        line = self.lines.pop(0)
        check(line.startswith(prefix), "expected a line starting %r, got %r" % (prefix, line))
        return line

    def cpu_and_wakeups(self):
        ticks = wakeups = 0
        task_dir = "/proc/%d/task" % self.proc.pid
        for task in os.listdir(task_dir):
            with open(os.path.join(task_dir, task, "stat")) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            ticks += int(fields[11]) + int(fields[12])  # utime, stime
            with open(os.path.join(task_dir, task, "status")) as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        wakeups += int(line.split()[1])
        return ticks / os.sysconf("SC_CLK_TCK"), wakeups

    def close(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait(5)


WHITE, BLACK = (255, 255, 255), (0, 0, 0)


# The editor's arrow: its outline pixels relative to the tip.
ARROW = ({(0, j) for j in range(15)} | {(1, 13), (2, 12), (3, 11), (4, 10)} | {(i, 10) for i in range(4, 11)}
         | {(k, k) for k in range(1, 11)})


def pointer_shown_at(server, x, y, scale, background=BLACK):
    """Exactly the arrow at window pixel (x, y), each pixel a scale-sized
    block, and nothing else over it: no system cursor either."""
    s = server.screen()
    for j in range(15):
        for i in range(11):
            want = WHITE if (i, j) in ARROW else background
            for dy in range(scale):
                for dx in range(scale):
                    if s.pixel(x + i * scale + dx, y + j * scale + dy) != want:
                        return False
    return True


def pointer_gone_from(server, x, y, scale, background=BLACK):
    s = server.screen()
    return all(s.pixel(x + i * scale, y + j * scale) == background for j in range(15) for i in range(11))


def click_at(server, probe, screen_x, screen_y, expect_x, expect_y, scale, background=BLACK):
    server.xdotool("mousemove", str(screen_x), str(screen_y))
    probe.expect("mouse %d %d 0" % (expect_x, expect_y))
    server.xdotool("click", "1")  # a quick click, no hold
    probe.expect("mouse %d %d 1" % (expect_x, expect_y))
    probe.expect("mouse %d %d 0" % (expect_x, expect_y))
    # The window shows the arrow where the click was, within moments.
    tip_x = screen_x - (screen_x - probe.view_x) % scale
    tip_y = screen_y - (screen_y - probe.view_y) % scale
    wait_until(lambda: pointer_shown_at(server, tip_x, tip_y, scale, background), STEP_TIMEOUT,
               "the pointer at the click")


def case_scale1(args):
    server = XServer(1024, 768)
    probe = Probe(server, args.probe)
    try:
        wid, (x, y, w, h) = probe.start()
        out = subprocess.run(["xwininfo", "-id", wid], env=server.env, capture_output=True, text=True, timeout=10)
        check('"Tesselyn"' in out.stdout, "the window title is not Tesselyn: " + out.stdout)
        check((w, h) == (640, 480), "scale 1 expected on 1024 x 768, window is %dx%d" % (w, h))
        probe.view_x, probe.view_y = x, y
        click_at(server, probe, x + 100, y + 50, 100, 50, 1)
        # At the far corner the editor stops the pointer short of the edges.
        server.xdotool("mousemove", str(x + 639), str(y + 479))
        probe.expect("mouse 629 465 0")
        server.xdotool("click", "1")
        probe.expect("mouse 629 465 1")
        probe.expect("mouse 629 465 0")
        wait_until(lambda: pointer_shown_at(server, x + 629, y + 465, 1), STEP_TIMEOUT, "the pointer in the corner")

        # A register write recolours everything already drawn.
        server.xdotool("key", "p")
        probe.expect("key 112")
        background = (40, 81, 121)  # levels 10, 20, 30 expanded
        wait_until(lambda: server.screen().pixel(x + 300, y + 300) == background, STEP_TIMEOUT,
                   "the new background colour")
        s = server.screen()
        for px, py in ((x, y), (x + 639, y + 479), (x + 20, y + 400)):
            check(s.pixel(px, py) == background, "pixel %d,%d is %s" % (px - x, py - y, s.pixel(px, py)))

        # Letterboxing: a 1000 x 600 window shows the screen at scale 1, centred.
        server.xdotool("windowmove", wid, "0", "0")
        server.xdotool("windowsize", wid, "1000", "600")
        wait_until(lambda: probe.geometry(wid) == (0, 0, 1000, 600), STEP_TIMEOUT, "the resized window")
        wait_until(lambda: server.screen().pixel(179, 300) == BLACK and server.screen().pixel(180, 300) == background,
                   STEP_TIMEOUT, "the letterboxed screen")
        s = server.screen()
        for px, py in ((179, 300), (820, 300), (500, 59), (500, 540)):
            check(s.pixel(px, py) == BLACK, "letterbox bar at %d,%d is %s" % (px, py, s.pixel(px, py)))
        probe.view_x, probe.view_y = 180, 60
        # The resize may re-map the last known position into a reading of its
        # own, under Wine even a while after the window has its new size: wait
        # until the program has been quiet for a moment.
        while probe._read(0.5):
            pass
        probe.lines.clear()
        click_at(server, probe, 180 + 200, 60 + 100, 200, 100, 1, background)
        # A click on a bar lands on the nearest screen edge.
        server.xdotool("mousemove", "10", "300")
        probe.expect("mouse 0 240 0")
        server.xdotool("click", "1")
        probe.expect("mouse 0 240 1")
        probe.expect("mouse 0 240 0")
        probe.quiet(0.2)
    finally:
        probe.close()
        server.close()


def case_scale2(args):
    server = XServer(1400, 1050)
    probe = Probe(server, args.probe)
    try:
        wid, (x, y, w, h) = probe.start()
        check((w, h) == (1280, 960), "scale 2 expected on 1400 x 1050, window is %dx%d" % (w, h))
        probe.view_x, probe.view_y = x, y
        # Both window pixels of a screen pixel map to it.
        click_at(server, probe, x + 2 * 123, y + 2 * 77, 123, 77, 2)
        click_at(server, probe, x + 2 * 300 + 1, y + 2 * 200 + 1, 300, 200, 2)
        # Held buttons: both at once are both reported.
        server.xdotool("mousedown", "1")
        probe.expect("mouse 300 200 1")
        server.xdotool("mousedown", "3")
        probe.expect("mouse 300 200 3")
        server.xdotool("mouseup", "1", "mouseup", "3")
        line = probe.expect_prefix("mouse 300 200 ")
        if line != "mouse 300 200 0":
            check(line == "mouse 300 200 2", "after releasing the left button: %r" % line)
            probe.expect("mouse 300 200 0")
        probe.quiet(0.2)
    finally:
        probe.close()
        server.close()


# xdotool key names and the key texts the editor must receive, in order.
KEY_TABLE = [
    ("ctrl+l", "12"), ("ctrl+shift+s", "19"), ("Delete", "0 83"), ("plus", "43"), ("KP_Add", "43"),
    ("KP_Subtract", "45"), ("KP_Enter", "13"), ("minus", "45"), ("underscore", "95"), ("less", "60"),
    ("greater", "62"), ("F1", "7"), ("F2", "0 60"), ("F10", "0 68"), ("F11", "0 133"), ("F12", "0 134"),
    ("Escape", "27"), ("BackSpace", "8"), ("Tab", "9"), ("Return", "13"), ("Up", "0 72"), ("Left", "0 75"),
    ("Right", "0 77"), ("Down", "0 80"), ("Home", "0 71"), ("End", "0 79"), ("Prior", "0 73"),
    ("Next", "0 81"), ("Insert", "0 82"), ("a", "97"), ("shift+r", "82"), ("space", "32"), ("7", "55"),
    ("eacute", "233"),
]

# Latin-1 letters composed from dead keys reach names as one key each.
COMPOSED = [(("dead_acute", "e"), "233"), (("dead_diaeresis", "o"), "246"), (("dead_circumflex", "A"), "194")]


def case_keys(args):
    server = XServer(1024, 768)
    probe = Probe(server, args.probe)
    try:
        wid, _ = probe.start()
        server.xdotool("windowfocus", "--sync", wid)
        if xvfb.under_wine(args.probe):
            # For a key outside the keyboard map (eacute) xdotool maps it, sends
            # it and maps it back at once; Wine reads the map when it handles
            # the key and, on a loaded machine, can find it changed back. There
            # the keys go one at a time, and a lost one is sent once more.
            for name, codes in KEY_TABLE:
                server.xdotool("key", name)
                try:
                    probe.expect("key " + codes, timeout=2)
                except Failure:
                    print("under Wine: %s sent once more" % name)
                    server.xdotool("key", name)
                    try:
                        probe.expect("key " + codes)
                    except Failure as e:
                        raise Failure("%s: %s" % (name, e))
        else:
            server.xdotool("key", *[name for name, _ in KEY_TABLE])
        for name, codes in KEY_TABLE if not xvfb.under_wine(args.probe) else ():
            try:
                probe.expect("key " + codes)
            except Failure as e:
                raise Failure("%s: %s" % (name, e))
        for names, code in COMPOSED:
            server.xdotool("key", *names)
            try:
                probe.expect("key " + code)
            except Failure as e:
                raise Failure("%s: %s" % (" ".join(names), e))
        probe.quiet(0.3)  # and nothing twice
    finally:
        probe.close()
        server.close()


def case_idle(args):
    server = XServer(1024, 768)
    probe = Probe(server, args.probe)
    try:
        wid, (x, y, _, _) = probe.start()
        server.xdotool("mousemove", str(x + 200), str(y + 200))
        probe.expect("mouse 200 200 0")
        time.sleep(0.3)
        cpu0, wake0 = probe.cpu_and_wakeups()
        time.sleep(2.0)
        cpu1, wake1 = probe.cpu_and_wakeups()
        if xvfb.under_wine(args.probe):
            # Wine's own GetMessage wakes about 30 times a second: the count
            # would measure Wine, not the program, and those wake-ups cost
            # CPU too (up to 0.02 s in 2 s here on a loaded machine), so the bound is Wine's.
            check(cpu1 - cpu0 <= 0.06, "idle for 2 s used %.3f s of CPU under Wine" % (cpu1 - cpu0))
            print("under Wine: %.3f s of CPU and %d wake-ups in 2 s, the wake-ups not checked"
                  % (cpu1 - cpu0, wake1 - wake0))
        else:
            check(cpu1 - cpu0 <= 0.02, "idle for 2 s used %.3f s of CPU" % (cpu1 - cpu0))
            check(wake1 - wake0 <= 2, "idle for 2 s woke %d times" % (wake1 - wake0))
        # And it still answers at once.
        server.xdotool("mousemove", str(x + 201), str(y + 200))
        probe.expect("mouse 201 200 0")
        wait_until(lambda: pointer_shown_at(server, x + 201, y + 200, 1), STEP_TIMEOUT, "the pointer")

        # A pointer hidden before a wait for a key is shown again by the next
        # pass, with the mouse left still.
        server.xdotool("key", "w")
        probe.expect("key 119")
        wait_until(lambda: pointer_gone_from(server, x + 201, y + 200, 1), STEP_TIMEOUT, "the pointer to go")
        server.xdotool("key", "x")
        probe.expect("waited 120")
        wait_until(lambda: pointer_shown_at(server, x + 201, y + 200, 1), STEP_TIMEOUT, "the pointer to come back")

        # Ctrl+C in a terminal ends the program at once.
        probe.proc.send_signal(signal.SIGINT)
        probe.proc.wait(STEP_TIMEOUT)
        if xvfb.under_wine(args.probe):
            # Wine makes SIGINT a Ctrl+C event, which ends the program with
            # status 0 (a Windows window program has no terminal to get one from).
            print("under Wine: SIGINT ended the program with status %s" % probe.proc.returncode)
        else:
            check(probe.proc.returncode == -signal.SIGINT, "SIGINT gave status %s" % probe.proc.returncode)
    finally:
        probe.close()
        server.close()


def case_close(args):
    server = XServer(1024, 768)
    probe = Probe(server, args.probe)
    try:
        wid, (x, y, _, _) = probe.start()
        # Text mode: light grey on black, 80 x 25 cells centred; a close request
        # while it waits for a key is kept for afterwards.
        server.xdotool("key", "t")
        probe.expect("key 116")
        grey = (170, 170, 170)

        def text_shown():
            rows = server.screen().region(x, y + 40, 80, 16)  # "Text mode" in row 1
            colours = {p for row in rows for p in row}
            return colours == {grey, BLACK}
        wait_until(text_shown, STEP_TIMEOUT, "the text-mode page")
        s = server.screen()
        check(all(p == BLACK for p in s.region(x, y, 640, 40)[::8][0]), "text area not centred")
        send_close_request(server, wid)
        probe.quiet(0.3)
        check(probe.proc.poll() is None, "the close request ended the program")
        server.xdotool("key", "x")
        probe.expect("waited 120")
        probe.expect("close")
        probe.proc.wait(STEP_TIMEOUT)
        check(probe.proc.returncode == 0, "probe ended with %s" % probe.proc.returncode)
    finally:
        probe.close()
        server.close()


def case_tone(args):
    server = XServer(1024, 768)
    try:
        # With a sound device (SDL's dummy one) and without any (ALSA finds no
        # card here): the beep never holds up the loop, and says nothing.
        for audio in ("dummy", None):
            if audio is None:
                server.env.pop("SDL_AUDIODRIVER", None)
            probe = Probe(server, args.probe)
            try:
                probe.start()
                server.xdotool("key", "b", "b", "a")
                probe.expect("key 98")
                probe.expect("key 98")
                probe.expect("key 97")
            finally:
                probe.close()
            errors = probe.proc.stderr.read().decode(errors="replace")
            check(errors == "", "messages with audio %s: %r" % (audio, errors))
    finally:
        server.close()


def case_editor(args):
    """The real program: its close button asks the quit question first."""
    server = XServer(1024, 768)
    editor = Probe(server, args.program)
    try:
        wid, (x, y, w, h) = editor.settle()
        check((w, h) == (640, 480), "window is %dx%d" % (w, h))
        bottom_row = lambda: any(p != BLACK for row in server.screen().region(x, y + 464, 640, 16) for p in row)
        check(not bottom_row(), "the bottom row is not empty at start")
        send_close_request(server, wid)
        wait_until(bottom_row, STEP_TIMEOUT, "the quit question on the bottom row")
        time.sleep(0.2)
        check(editor.proc.poll() is None, "the close button ended the program without asking")
        server.xdotool("key", "y")
        editor.proc.wait(STEP_TIMEOUT)
        check(editor.proc.returncode == 0, "status %s after quitting" % editor.proc.returncode)
        errors = editor.proc.stderr.read().decode(errors="replace")
        check(errors == "", "messages: %r" % errors)
    finally:
        editor.close()
        server.close()


def case_no_display(args):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["SDL_VIDEODRIVER"] = "x11"
    wine_folder = tempfile.mkdtemp(prefix="tesselyn-wine-")
    # Under Wine a Wine server of its own, which has met no display.
    env["TESSELYN_WINE_PRIVATE"] = os.path.join(wine_folder, "wine")
    try:
        result = subprocess.run(xvfb.command(args.program), env=xvfb.env_for(env, args.program),
                                capture_output=True, text=True, timeout=20)
    finally:
        subprocess.run(["/usr/lib/wine/wineserver", "-k"], env=dict(env, WINEPREFIX=env["TESSELYN_WINE_PRIVATE"]),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10) \
            if os.path.isdir(env["TESSELYN_WINE_PRIVATE"]) else None
        shutil.rmtree(wine_folder, ignore_errors=True)
    check(result.returncode != 0, "exit status 0 without a display")
    lines = result.stderr.strip().split("\n")
    check(len(lines) == 1 and lines[0].startswith("tesselyn: cannot open a window"),
          "unclear message: %r" % result.stderr)


CASES = {"scale1": case_scale1, "scale2": case_scale2, "keys": case_keys, "idle": case_idle,
         "close": case_close, "tone": case_tone, "editor": case_editor,
         "no_display": case_no_display}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--case", choices=sorted(CASES), action="append")
    args = parser.parse_args()
    failed = 0
    for name in args.case or sorted(CASES):
        try:
            CASES[name](args)
            print("ok", name)
        except Failure as e:
            failed += 1
            print("FAILED %s: %s" % (name, e))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
