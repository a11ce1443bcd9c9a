#!/usr/bin/env python3
"""A whole editing session with the keyboard alone, in the real SDL2 window
under Xvfb with real X keys from xdotool: F2 leaves the about panel, the
arrows and Space paint three cells in two colours ([ chooses the second),
Shift+Space twice sets the hot spot (and picks the colour up), L and two
Spaces draw a line,
Ctrl+S saves, Ctrl+Z and Ctrl+Y undo and redo. The saved file and the
true-size preview are checked cell by cell.

  window_keyboard_test.py --program PATH
"""
import argparse
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_test import Probe, XServer  # noqa: E402
from window_undo_test import Window, preview  # noqa: E402
from xvfb import STEP_TIMEOUT, Failure, check, wait_until  # noqa: E402

# The editor's default levels of colours 14 and 15, as the screen shows them.
WHITE, YELLOW = 15, 14


def icon_cells(data):
    """The 32 x 32 cells of a 766-byte icon (None where transparent) and its hot spot."""
    check(len(data) == 766, "the saved icon has %d bytes" % len(data))
    pixels, mask = data[126:126 + 512], data[126 + 512:]
    cells = {}
    for y in range(32):
        row = 31 - y  # bottom row first
        for x in range(32):
            transparent = mask[row * 4 + x // 8] >> (7 - x % 8) & 1
            value = pixels[row * 16 + x // 2] >> (0 if x % 2 else 4) & 15
            cells[x, y] = None if transparent else value
    return cells, (data[10] | data[11] << 8, data[12] | data[13] << 8)


def painted(cells):
    return {xy: v for xy, v in cells.items() if v is not None}


def run(args, folder):
    server = XServer(1024, 768)
    os.chdir(folder)
    editor = Probe(server, args.program)
    try:
        w = Window(server, editor)
        # The pointer out of the grid's way but on the window (Wine gives the
        # keys to the window under it), and then left alone.
        w.move(620, 470)
        keys = lambda *names: server.xdotool("key", "--delay", "30", *names)

        keys("F2")  # the grid comes out
        keys("Right", "Right", "Down", "space")                  # (2, 1) white
        keys("bracketleft", "Right", "space", "Down", "space")  # (3, 1), (3, 2) yellow
        keys("shift+space", "shift+space")                      # the hot spot at (3, 2); yellow picked up
        keys("Down", "shift+Right", "l", "space", "Right", "Right", "Right", "space", "p")  # the line (7..10, 3)
        wanted = {(2, 1): WHITE, (3, 1): YELLOW, (3, 2): YELLOW,
                  (7, 3): YELLOW, (8, 3): YELLOW, (9, 3): YELLOW, (10, 3): YELLOW}
        try:
            wait_until(lambda: painted_preview(w) == wanted, STEP_TIMEOUT, "the cells on the preview")
        except Failure as e:
            raise Failure("%s: the preview shows %r" % (e, painted_preview(w)))

        keys("ctrl+s", "k", "period", "i", "c", "o", "Return")
        saved = os.path.join(folder, "k.ico")
        wait_until(lambda: os.path.exists(saved) and os.path.getsize(saved) == 766, STEP_TIMEOUT, "the saved file")
        cells, hot_spot = icon_cells(open(saved, "rb").read())
        check(painted(cells) == wanted, "saved cells %r" % painted(cells))
        check(hot_spot == (3, 2), "saved hot spot %r" % (hot_spot,))
        keys("Return")  # dismiss "Save complete"
        wait_until(lambda: w.title() == "k.ico - Tesselyn", STEP_TIMEOUT, "the saved title")

        keys("ctrl+z")
        undone = {xy: v for xy, v in wanted.items() if xy[1] != 3}
        wait_until(lambda: painted_preview(w) == undone, STEP_TIMEOUT, "the line undone")
        wait_until(lambda: w.title() == "k.ico * - Tesselyn", STEP_TIMEOUT, "the unsaved mark")
        keys("ctrl+y")
        wait_until(lambda: painted_preview(w) == wanted, STEP_TIMEOUT, "the line redone")
        wait_until(lambda: w.title() == "k.ico - Tesselyn", STEP_TIMEOUT, "the saved title again")
    finally:
        editor.close()
        server.close()


def painted_preview(w):
    """The preview's cells that are not the black the transparent ones show."""
    rows = preview(w.pixels())
    return {(x, y): LEVEL_TO_INDEX.get(rows[y][x], -1) for y in range(32) for x in range(32) if rows[y][x] != (0, 0, 0)}


# The default palette's colours 14 and 15 as 8-bit screen values.
LEVEL_TO_INDEX = {(255, 255, 255): WHITE, (255, 255, 85): YELLOW}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args = parser.parse_args()
    try:
        with tempfile.TemporaryDirectory(prefix="tesselyn-keyboard-") as folder:
            run(args, folder)
    except Failure as e:
        print("FAIL:", e)
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
