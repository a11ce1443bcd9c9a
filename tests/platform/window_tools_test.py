#!/usr/bin/env python3
"""The drawing tools and the system clipboard in the real SDL2 window under
Xvfb, with real X input from xdotool and the clipboard read and written with
xclip: a line (L) dragged and undone in one step, a box (U) doubled by
mirror (X), a selection (M) copied with Ctrl+C as the clipboard's text form
and pasted with Ctrl+V into a second editor, and junk on the clipboard
refused with the picture unchanged. Then every tool in one session, whose
last screen must be the headless platform's replay of it, pixel for pixel.

  window_tools_test.py --program PATH --replay PATH --icon PATH
"""
import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window_waits_test  # noqa: E402
from window_test import Probe, XServer  # noqa: E402
from window_undo_test import cell_pixel, preview  # noqa: E402
from window_waits_test import COLOUR_4, cell, click, drag  # noqa: E402
from xvfb import STEP_TIMEOUT, Failure, check, wait_until  # noqa: E402


def line_cells(x0, y0, x1, y1):
    """Bresenham as the line tool draws it."""
    cells, dx, dy = [], abs(x1 - x0), -abs(y1 - y0)
    sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
    err = dx + dy
    while True:
        cells.append((x0, y0))
        if (x0, y0) == (x1, y1):
            return cells
        e2 = 2 * err
        if e2 >= dy:
            err, x0 = err + dy, x0 + sx
        if e2 <= dx:
            err, y0 = err + dx, y0 + sy


class Editor:
    """One editor's window, moved to its own place on the screen."""

    def __init__(self, server, program, icon, left, known):
        self.server = server
        self.probe = Probe(server, program, [icon])

        def new_window():
            out = subprocess.run(["xdotool", "search", "--name", "Tesselyn$"], env=server.env,
                                 capture_output=True, text=True, timeout=10).stdout.split()
            fresh = [w for w in out if w not in known]
            return fresh[0] if fresh else None
        self.wid = wait_until(new_window, STEP_TIMEOUT, "a new window")
        server.xdotool("windowmove", self.wid, str(left), "0")
        wait_until(lambda: self.probe.geometry(self.wid)[0] == left, STEP_TIMEOUT, "the window moved")
        self.x, self.y, _, _ = self.probe.geometry(self.wid)
        self.focus()
        self.key("Return")  # dismisses "Loaded successfully": the grid comes out
        self.park()

    def pixels(self):
        return self.server.screen().region(self.x, self.y, 640, 480)

    def focus(self):
        self.server.xdotool("windowfocus", "--sync", self.wid)

    def move(self, px, py):
        self.server.xdotool("mousemove", str(self.x + px), str(self.y + py))

    def park(self):
        """The pointer off the grid, the screen at rest."""
        self.move(*cell_pixel(36, 33))
        return self.still()

    def still(self):
        last = [None]

        def same():
            now = self.pixels()
            result = now == last[0]
            last[0] = now
            return result
        wait_until(same, STEP_TIMEOUT, "the window to hold still")
        return last[0]

    def key(self, name):
        self.server.xdotool("key", name)

    def drag(self, a, b):
        self.move(*cell_pixel(*a))
        self.server.xdotool("mousedown", "1")
        self.move(*cell_pixel((a[0] + b[0]) // 2, (a[1] + b[1]) // 2))
        self.move(*cell_pixel(*b))
        self.server.xdotool("mouseup", "1")
        return self.park()

    def after(self, action, what):
        before = self.pixels()
        action()
        self.park()
        wait_until(lambda: self.pixels() != before, STEP_TIMEOUT, what)
        return self.still()

    def title(self):
        return self.server.xdotool("getwindowname", self.wid).strip()


def cells_of(pixels):
    return preview(pixels)


def clipboard(server, text=None):
    if text is None:
        return subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=server.env, capture_output=True,
                              text=True, timeout=10).stdout
    # xclip stays as the clipboard's owner until the server closes.
    subprocess.Popen(["xclip", "-i", "-selection", "clipboard"], env=server.env, stdin=subprocess.PIPE,
                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).communicate(text.encode(), timeout=10)
    return None


def run(args):
    server = XServer(1400, 600)
    editors = []
    try:
        a = Editor(server, args.program, args.icon, 0, [])
        editors.append(a)
        clean = cells_of(a.park())

        a.key("l")
        wait_until(lambda: a.title() == "tesselyn.ico - Line - Tesselyn", STEP_TIMEOUT, "the tool in the title")
        lined = cells_of(a.after(lambda: a.drag((2, 20), (14, 25)), "the line"))
        white = lined[20][2]
        for y in range(32):
            for x in range(32):
                on_line = (x, y) in line_cells(2, 20, 14, 25)
                check(lined[y][x] == (white if on_line else clean[y][x]), "cell %d, %d of the line" % (x, y))
        a.after(lambda: a.key("ctrl+z"), "the line undone")
        check(cells_of(a.pixels()) == clean, "Ctrl+Z left part of the line")
        a.after(lambda: a.key("ctrl+y"), "the line redone")
        check(cells_of(a.pixels()) == lined, "Ctrl+Y did not bring the line back")

        # Caps Lock makes capitals without Shift: U and O stay the outlines.
        a.server.xdotool("key", "Caps_Lock", "u")
        wait_until(lambda: a.title() == "tesselyn.ico * - Box - Tesselyn", STEP_TIMEOUT, "Caps Lock and U: the box")
        a.server.xdotool("key", "shift+o", "Caps_Lock")
        wait_until(lambda: a.title() == "tesselyn.ico * - Filled ellipse - Tesselyn", STEP_TIMEOUT,
                   "Caps Lock and Shift+O: the filled ellipse")

        a.key("x")
        a.key("u")
        boxed = cells_of(a.after(lambda: a.drag((1, 27), (4, 30)), "the mirrored box"))
        for x, y in ((1, 27), (4, 30), (30, 27), (27, 30)):
            check(boxed[y][x] == white, "box cell %d, %d" % (x, y))
        a.key("x")

        a.key("m")
        a.drag((2, 2), (5, 6))
        a.key("ctrl+c")
        text = wait_until(lambda: clipboard(server) or None, STEP_TIMEOUT, "the copied text")
        lines = text.split("\n")
        check(lines[0] == "Tesselyn 4 x 5", "the clipboard's first line: %r" % lines[0])
        check(len(lines) == 8 and lines[7] == "" and len(lines[6].split(" ")) == 16,
              "the clipboard's text form: %r" % text)
        check(all(len(row) == 4 and set(row) <= set("0123456789ABCDEF.") for row in lines[1:6]),
              "the clipboard's rows: %r" % lines[1:6])

        b = Editor(server, args.program, args.icon, 700, [a.wid])
        editors.append(b)
        before = cells_of(b.park())
        pasted = cells_of(b.after(lambda: b.key("ctrl+v"), "the paste in the second editor"))
        for y in range(5):
            check(pasted[y][:4] == boxed[2 + y][2:6], "pasted row %d" % y)
        check(pasted[10:] == before[10:], "the paste reached below its rows")

        b.key("Return")  # puts it down
        now = b.park()
        clipboard(server, "not a picture")
        b.after(lambda: b.key("ctrl+v"), "the refusal's alert")
        b.after(lambda: b.key("Return"), "the alert dismissed")
        check(cells_of(b.pixels()) == cells_of(now), "junk on the clipboard changed the picture")
    finally:
        for e in editors:
            e.probe.close()
        server.close()


def key(name, code):
    return [("key", name, str(code))]


# Every tool once, the mirror, a selection moved and put down, an undo and a redo.
EVERY_TOOL = (key("w", 119) + click(cell(16, 16))
              + key("l", 108) + drag([cell(3, 12), cell(11, 15), cell(20, 18)])
              + key("U", 85) + drag([cell(22, 2), cell(28, 9)])
              + key("o", 111) + drag([cell(2, 20), cell(12, 30)])
              + key("O", 79) + drag([cell(14, 20), cell(24, 27)])
              + click(COLOUR_4) + key("f", 102) + click(cell(30, 30))
              + key("x", 120) + key("p", 112) + drag([cell(1, 1), cell(4, 1)])
              + key("u", 117) + drag([cell(1, 3), cell(3, 5)]) + key("x", 120)
              + key("m", 109) + drag([cell(2, 20), cell(8, 26)]) + drag([cell(4, 22), cell(10, 24)])
              + key("Return", 13) + key("ctrl+z", 26) + key("ctrl+y", 25) + [("move", *cell(36, 33))])


def every_tool(args):
    window_waits_test.WAITS["every_tool"] = EVERY_TOOL
    window_waits_test.run_case(args, "every_tool", 1024, 768, 1)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--replay", required=True)
    parser.add_argument("--icon", required=True)
    args = parser.parse_args()
    try:
        run(args)
        every_tool(args)
    except Failure as e:
        print("FAIL:", e)
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
