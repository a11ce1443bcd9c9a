#!/usr/bin/env python3
"""Scripted sessions of the real editor under Xvfb, with real X input, whose
final screen must equal the same session replayed on the headless platform,
pixel for pixel, at scale 1 and at scale 4. One case per wait for a key (the
quit question, the overwrite question, the help page) and scale: clicks made
during the wait are sent to the window only, and must change nothing.

  window_waits_test.py --program PATH --replay PATH --icon PATH --case NAME
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window_test  # noqa: E402
import xvfb  # noqa: E402
from window_test import Failure, Probe, XServer, check  # noqa: E402
from xvfb import STEP_TIMEOUT, wait_until  # noqa: E402

# Screen pixels of places on the editor's first screen.
MATRIX_ARROW = (491, 9)
MENU_ARROW = (14, 151)
PALETTE_ARROW = (619, 92)
COLOUR_4 = (569, 179)
ALERT_OK = (310, 215)


def cell(x, y):
    """The middle of grid cell (x, y)."""
    return (round((x + 0.5 + 12.8) * 11.09375), round((y + 0.5 + 4.24) * 11.833004))


# Steps: ("move", x, y), ("down", button), ("up", button), ("key", xdotool name, key codes).
# A step wrapped in ("window only", step) is not replayed: it happens while
# the editor waits for a key.
def click(at, button=1):
    return [("move", *at), ("down", button), ("up", button)]


def drag(points, button=1):
    steps = [("move", *points[0]), ("down", button)]
    steps += [("move", *p) for p in points[1:]]
    return steps + [("up", button)]


def during_wait(steps):
    return [("window only", s) for s in steps]


# Before each wait: the start-up alert dismissed and a few cells painted.
PREFIX = [("key", "space", "32")] + click(MENU_ARROW) + drag([cell(2, 2), cell(5, 3), cell(9, 5), cell(14, 8)])
# Each wait with the clicks made during it, which must all be dropped: a
# click that got through paints a cell, opens a panel or picks colour 4.
WAITS = {
    "quit_question": [("move", *cell(10, 10)), ("key", "Escape", "27")]
    + during_wait(click(cell(10, 10)) + click(PALETTE_ARROW) + click(COLOUR_4)) + [("key", "n", "110")],
    # The "Cancelled" alert that follows is dismissed by a click on its Ok,
    # which would paint the cell under it had a click from the wait
    # dismissed the alert first.
    "overwrite_question": [("key", "ctrl+s", "19"), ("key", "Return", "13")]
    + during_wait(click(MATRIX_ARROW) + click(COLOUR_4) + click(ALERT_OK)) + [("key", "n", "110")]
    + click(ALERT_OK),
    "help_page": [("move", *cell(12, 12)), ("key", "F1", "7")]
    + during_wait(click(cell(12, 12)) + click(cell(12, 12)) + click(COLOUR_4)) + [("key", "x", "120")],
}
# After the wait a click is taken again, in the colour chosen before it.
SUFFIX = click(cell(16, 16)) + [("move", *cell(20, 20))]


def headless_script(steps):
    lines, x, y, buttons = [], 0, 0, 0
    for step in steps:
        if step[0] == "window only":
            continue
        kind = step[0]
        if kind == "key":
            lines.append("key " + step[2])
            continue
        if kind == "move":
            x, y = step[1], step[2]
        elif kind == "down":
            buttons |= 1 if step[1] == 1 else 2
        elif kind == "up":
            buttons &= ~(1 if step[1] == 1 else 2)
        lines.append("mouse %d %d %d" % (x, y, buttons))
    return "\n".join(lines) + "\n"


class Window:
    def __init__(self, server, editor, view, scale):
        self.server, self.editor, self.scale = server, editor, scale
        self.vx, self.vy = view

    def frame(self):
        with open(self.server.screen_file, "rb") as f:
            return f.read()

    def settle(self, before):
        """Waits until the window reacted (or had nothing to show) and holds still."""
        deadline = time.monotonic() + 0.3
        while self.frame() == before and time.monotonic() < deadline:
            time.sleep(0.01)
        deadline = time.monotonic() + STEP_TIMEOUT
        last = self.frame()
        while time.monotonic() < deadline:
            time.sleep(0.04)
            now = self.frame()
            if now == last:
                return
            last = now
        raise Failure("the window did not hold still")

    def run(self, step):
        if step[0] == "window only":
            step = step[1]
        before = self.frame()
        kind = step[0]
        s = self.scale
        if kind == "move":
            self.server.xdotool("mousemove", str(self.vx + step[1] * s + s // 2), str(self.vy + step[2] * s + s // 2))
        elif kind == "down":
            self.server.xdotool("mousedown", str(step[1]))
        elif kind == "up":
            self.server.xdotool("mouseup", str(step[1]))
        else:
            self.server.xdotool("key", step[1])
        self.settle(before)

    def differences(self, rgb):
        """Screen pixels whose window blocks differ from the replay's colours:
        the first of each differing row, for at most six rows."""
        shot = window_test.Screen(self.server.screen_file)
        s, bad = self.scale, []
        for j in range(480):
            if not self.row_matches(shot, rgb, j):
                bad.append(self.first_difference(shot, rgb, j))
            if len(bad) > 5:
                break
        return bad

    def row_matches(self, shot, rgb, j):
        """Compares a replay row with its s window lines one colour channel of
        one pixel of each block at a time, as byte slices (a pixel at a time
        took a third of a scale-4 test)."""
        s = self.scale
        want = [rgb[j * 1920 + c:(j + 1) * 1920:3] for c in range(3)]
        for dy in range(s):
            line = shot.line(self.vx, self.vy + j * s + dy, 640 * s)
            for dx in range(s):
                for c, at in enumerate(shot.channel_bytes):
                    if line[4 * dx + at::4 * s] != want[c]:
                        return False
        return True

    def first_difference(self, shot, rgb, j):
        s = self.scale
        for dy in range(s):
            row = shot.region(self.vx, self.vy + j * s + dy, 640 * s, 1)[0]
            want = rgb[j * 1920:(j + 1) * 1920]
            for i in range(640):
                w = (want[3 * i], want[3 * i + 1], want[3 * i + 2])
                if any(row[i * s + dx] != w for dx in range(s)):
                    return (i, j)
        return (0, j)


def run_case(args, wait, width, height, scale):
    session = PREFIX + WAITS[wait] + SUFFIX
    work = tempfile.mkdtemp(prefix="tesselyn-waits-")
    args = argparse.Namespace(**{k: os.path.abspath(v) if k != "case" else v for k, v in vars(args).items()})
    server = XServer(width, height)
    editor = None
    try:
        shutil.copy(args.icon, os.path.join(work, "ship.ico"))
        replayed = os.path.join(work, "replay.rgb")
        with open(os.path.join(work, "script"), "w") as f:
            f.write("tail ship.ico\n" + headless_script(session) + "screen replay.rgb\n")
        subprocess.run(xvfb.command(args.replay, "script"), cwd=work, check=True, timeout=60,
                       env=server.env_for(args.replay))
        with open(replayed, "rb") as f:
            rgb = f.read()
        check(len(rgb) == 640 * 480 * 3, "unexpected replay output")

        here = os.getcwd()
        os.chdir(work)  # the editor's folder, where ship.ico is
        try:
            editor = Probe(server, args.program, ["ship.ico"])
        finally:
            os.chdir(here)
        wid, (x, y, w, h) = editor.settle()
        check((w, h) == (640 * scale, 480 * scale), "scale %d expected, window is %dx%d" % (scale, w, h))
        # Wine hands a new title to X a moment after the screen is drawn.
        titles = []
        try:
            wait_until(lambda: titles.append(server.xdotool("getwindowname", wid).strip()) or
                       titles[-1] == "ship.ico - Tesselyn", STEP_TIMEOUT, "the window title")
        except Failure:
            raise Failure("window title %r" % titles[-1])
        server.xdotool("windowfocus", "--sync", wid)
        window = Window(server, editor, (x, y), scale)
        for step in session:
            window.run(step)
        bad = window.differences(rgb)
        if bad and os.environ.get("WAITS_DEBUG"):
            shot = window_test.Screen(server.screen_file)
            with open(os.environ["WAITS_DEBUG"], "wb") as f:
                f.write(b"P6\n640 480\n255\n")
                for j in range(480):
                    for (r, g, b) in shot.region(x, y + j * scale, 640 * scale, 1)[0][::scale]:
                        f.write(bytes((r, g, b)))
            shutil.copy(replayed, os.environ["WAITS_DEBUG"] + ".replay.rgb")
        what = wait.replace("_", " ")
        check(not bad, "after the %s the window differs from the headless screen at %s" % (what, bad))
        with open(os.path.join(work, "ship.ico"), "rb") as f, open(args.icon, "rb") as g:
            check(f.read() == g.read(), "after the %s the file changed" % what)
        check(editor.proc.poll() is None, "the editor ended")
    finally:
        if editor is not None:
            editor.close()
        server.close()
        shutil.rmtree(work, ignore_errors=True)


SCREENS = {"scale1": (1024, 768, 1), "scale4": (3840, 2160, 4)}
CASES = {"%s_%s" % (wait, screen): (wait, *size) for wait in WAITS for screen, size in SCREENS.items()}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--replay", required=True)
    parser.add_argument("--icon", required=True)
    parser.add_argument("--case", choices=sorted(CASES), action="append")
    args = parser.parse_args()
    failed = 0
    for name in args.case or sorted(CASES):
        try:
            run_case(args, *CASES[name])
            print("ok", name)
        except Failure as e:
            failed += 1
            print("FAILED %s: %s" % (name, e))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
