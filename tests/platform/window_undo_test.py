#!/usr/bin/env python3
"""Undo and redo in the real SDL2 window under Xvfb, with real X keys from
xdotool: a stroke taken back with Ctrl+Z and done again with Ctrl+Y and
Ctrl+Shift+Z, a flip (F3) taken back; each screen equal to a full redraw
(after the help page) of the same state, and the picture to the one before.

  window_undo_test.py --program PATH --icon PATH
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_test import Probe, XServer  # noqa: E402
from xvfb import STEP_TIMEOUT, Failure, check, wait_until  # noqa: E402


def cell_pixel(x, y):
    """The screen pixel of a point inside grid cell (x, y)."""
    return round((x + 0.5 + 12.8) * 11.09375), round((y + 0.5 + 4.24) * 11.833004)


def preview(pixels):
    """The true-size preview: the icon pixel for pixel."""
    return [row[11:43] for row in pixels[19:51]]


class Window:
    def __init__(self, server, editor):
        self.server, self.editor = server, editor
        self.wid, (self.x, self.y, _, _) = editor.settle()

    def pixels(self):
        return self.server.screen().region(self.x, self.y, 640, 480)

    def move(self, px, py):
        self.server.xdotool("mousemove", str(self.x + px), str(self.y + py))

    def title(self):
        return self.server.xdotool("getwindowname", self.wid).strip()

    def wait_for(self, wanted, what):
        wait_until(lambda: self.pixels() == wanted, STEP_TIMEOUT, what)

    def wait_for_change(self, before, what):
        wait_until(lambda: self.pixels() != before, STEP_TIMEOUT, what)
        # and until it holds still
        last = [None]

        def still():
            now = self.pixels()
            same = now == last[0]
            last[0] = now
            return same
        wait_until(still, STEP_TIMEOUT, what + " to hold still")
        return last[0]

    def full_redraw_shows(self, wanted, what):
        """The help page and back: the editor redraws everything."""
        self.server.xdotool("key", "F1")
        wait_until(lambda: self.pixels() != wanted, STEP_TIMEOUT, "the help page")
        self.server.xdotool("key", "space")
        self.wait_for(wanted, what + ", redrawn in full")


def run(args):
    server = XServer(1024, 768)
    editor = Probe(server, args.program, [args.icon])
    try:
        w = Window(server, editor)
        start = w.pixels()
        w.server.xdotool("key", "Return")  # dismiss "Loaded successfully"; the grid comes out
        park = cell_pixel(28, 28)
        w.move(*park)
        clean = w.wait_for_change(start, "the grid")
        check(not w.title().endswith("* - Tesselyn"), "unsaved mark at start: %r" % w.title())

        x0, y0 = cell_pixel(3, 3)
        w.move(x0, y0)
        server.xdotool("mousedown", "1")
        for dx in (1, 2, 3):
            w.move(*cell_pixel(3 + dx, 3 + dx))
        server.xdotool("mouseup", "1")
        w.move(*park)
        painted = w.wait_for_change(clean, "the stroke")
        wait_until(lambda: w.title().endswith(" * - Tesselyn"), STEP_TIMEOUT, "the unsaved mark")

        # Undo leaves the last-painted outline where it was, so the screen is
        # checked against a full redraw, the picture against the preview.
        for key, wanted, what in (("ctrl+z", clean, "the stroke undone"),
                                  ("ctrl+y", painted, "the stroke redone with Ctrl+Y"),
                                  ("ctrl+z", clean, "the stroke undone again"),
                                  ("ctrl+shift+z", painted, "the stroke redone with Ctrl+Shift+Z"),
                                  ("F3", None, "the flip"),
                                  ("ctrl+z", painted, "the flip undone"),
                                  ("ctrl+z", clean, "everything undone")):
            before = w.pixels()
            server.xdotool("key", key)
            now = w.wait_for_change(before, what)
            if wanted is not None:
                check(preview(now) == preview(wanted), what + ": the preview differs")
            w.full_redraw_shows(now, what)
        wait_until(lambda: not w.title().endswith("* - Tesselyn"), STEP_TIMEOUT, "the unsaved mark gone")
        check(preview(now) != preview(painted), "the stroke still shows")
    finally:
        editor.close()
        server.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--icon", required=True)
    args = parser.parse_args()
    try:
        run(args)
    except Failure as e:
        print("FAIL:", e)
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
