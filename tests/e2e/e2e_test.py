#!/usr/bin/env python3
"""Whole sessions with the real tesselyn program under Xvfb.

Each case starts its own Xvfb (a display number chosen by Xvfb, a fresh -auth
cookie, the screen kept in a file under -fbdir) and a fresh tesselyn in an
empty working folder, waits until the first screen shows and holds still,
then sends real X mouse and key events with xdotool and checks what the
screen shows and what the program writes. Text is read off the screen by
matching each 8 x 16 cell against the program's own character set. Every
wait polls with a timeout, and the program and Xvfb are ended in all cases.

  e2e_test.py --program PATH [--font PATH/font8x16.cpp] [--case NAME ...]
"""
import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xvfb  # noqa: E402
from xvfb import STEP_TIMEOUT, Failure, check, send_close_request, wait_until  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))

WHITE, BLACK = (255, 255, 255), (0, 0, 0)
TEXT_GREY = (170, 170, 170)  # the help page's text-mode colour
TEXT_MODE_TOP = 40  # the 80 x 25 text area is centred in the 480 rows

DEFAULT_PALETTE = [(0, 0, 0), (0, 0, 168), (0, 168, 0), (0, 168, 168), (168, 0, 0), (168, 0, 168), (168, 84, 0),
                   (168, 168, 168), (84, 84, 84), (84, 84, 255), (84, 255, 84), (84, 255, 255), (255, 84, 84),
                   (255, 84, 255), (255, 255, 84), (255, 255, 255)]

HELP_LINES = {
    1: "HELP:",
    3: "To pop any of the windows in or out, click the corresponding arrow on the edge.",
    6: "icon to draw with the selected colour. Right-clicking on a pixel in the icon",
    11: "If you cannot see the mouse, the program is waiting for you to type a filename.",
    19: "P.S. - SketchPad serves no useful purpose whatsoever; it's just fun.",
    25: "Press any key to exit help",
}
QUIT_QUESTION = "Abandon current icon and exit Tesselyn? _"

# Where the pointer waits while the screen is read: black space between the
# centre panel and the palette panel that no check looks at.
PARK = (34.5, 20.0)


def wait_for_no_difference(describe, timeout, what):
    """Polls describe() until it returns None; on timeout reports its last
    description of what still differs."""
    deadline = time.monotonic() + timeout
    while True:
        difference = describe()
        if difference is None:
            return
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for %s: %s" % (what, difference))
        time.sleep(0.02)


def shown(rgb):
    """What a palette entry looks like on the screen: each level loses its two
    low bits, and the 6-bit level is expanded back to 8 bits."""
    return tuple((v // 4 * 255 + 31) // 63 for v in rgb)


def pixel_column(x):
    return round((x + 12.8) * 11.09375)


def pixel_row(y):
    return round((y + 4.24) * 11.833004)


# --- the character set -------------------------------------------------------

def load_font(path):
    with open(path) as f:
        source = f.read()
    glyphs = {}
    for m in re.finditer(r"\{([0-9xA-Fa-f,\s]+)\},\s*//\s*(\d+)", source):
        glyphs[int(m.group(2))] = tuple(int(v, 16) for v in m.group(1).split(","))
    check(len(glyphs) == 256 and all(len(g) == 16 for g in glyphs.values()), "cannot read the font in " + path)
    by_shape = {}
    # Printable ASCII first, so a blank cell reads as " " rather than code 0.
    for code in list(range(32, 127)) + list(range(0, 32)) + list(range(127, 256)):
        by_shape.setdefault(glyphs[code], chr(code))
    return by_shape


# --- X server, screen, program ------------------------------------------------

class XServer(xvfb.XServer):
    def __init__(self, width, height):
        super().__init__(width, height, os.path.join(HERE, "lsan.supp"), prefix="tesselyn-e2e-xvfb-")

    def image(self):
        """The whole X screen, read from Xvfb's XWD file."""
        with open(self.screen_file, "rb") as f:
            data = f.read()
        fields = struct.unpack(">25I", data[:100])
        header_size, depth, width, height = fields[0], fields[3], fields[4], fields[5]
        byte_order, bits_per_pixel, bytes_per_line, ncolors = fields[7], fields[11], fields[12], fields[19]
        check(depth == 24 and bits_per_pixel == 32, "unexpected screen format")
        offset = header_size + ncolors * 12
        raw = "BGRX" if byte_order == 0 else "XRGB"
        return Image.frombuffer("RGB", (width, height), data[offset:offset + bytes_per_line * height], "raw", raw,
                                bytes_per_line, 1)



class Shot:
    """One reading of the editor's 640 x 480 screen inside the window."""

    def __init__(self, image, view, font):
        self.image, self.font = image, font
        self.x0, self.y0, self.scale = view
        self.px = image.load()

    def pixel(self, x, y):
        return self.px[self.x0 + x * self.scale, self.y0 + y * self.scale]

    def at(self, lx, ly):
        """The pixel at a logical point."""
        return self.pixel(pixel_column(lx), pixel_row(ly))

    def block_uniform(self, x, y):
        """All window pixels of screen pixel (x, y) have one colour."""
        s = self.scale
        first = self.pixel(x, y)
        return all(self.px[self.x0 + x * s + i, self.y0 + y * s + j] == first for j in range(s) for i in range(s))

    def cell_text(self, top, left, ink):
        bits = tuple(sum(0x80 >> i for i in range(8) if self.pixel(left + i, top + j) == ink) for j in range(16))
        return self.font.get(bits, "\ufffd")

    def text(self, row, column, length, ink=WHITE):
        """Text on the graphics screen's 30 x 80 grid, rows and columns from 1."""
        return "".join(self.cell_text(16 * (row - 1), 8 * (column - 1 + k), ink) for k in range(length))

    def text_mode(self, row, column, length):
        """Text on the help page's 25 x 80 grid."""
        top = TEXT_MODE_TOP + 16 * (row - 1)
        return "".join(self.cell_text(top, 8 * (column - 1 + k), TEXT_GREY) for k in range(length))

    def colours(self):
        return {c for _, c in self.image.crop((self.x0, self.y0, self.x0 + 640 * self.scale,
                                               self.y0 + 480 * self.scale)).getcolors(1 << 20)}

    def cell(self, x, y):
        """A grid cell's look: its colour, or "clear" for the checkerboard of a
        transparent cell. Sampled up and left of the cell's middle, where the
        pointer tip (drawn right of and below its hot spot) never covers it
        when it points at the middle of that cell."""
        cx, cy = pixel_column(x + 0.3), pixel_row(y + 0.3)
        a, b = self.pixel(cx, cy), self.pixel(cx + 1, cy)
        want = (WHITE, BLACK) if (cx + cy) % 2 == 0 else (BLACK, WHITE)
        if (a, b) == want:
            return "clear"
        return a if a == b else ("mixed", a, b)

    def grid(self):
        return [[self.cell(x, y) for x in range(32)] for y in range(32)]


class Tesselyn:
    """The program in a window of its own, from a fresh start."""

    def __init__(self, server, program_args, font, options, cwd):
        self.server, self.font = server, font
        self.program = options.program
        self.proc = subprocess.Popen(server.command(options.program, *program_args), cwd=cwd,
                                     env=server.env_for(options.program), stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE)
        self.wid = None
        self.view = None
        self.last_shot = None

    # Window and screen.
    def find_window(self):
        def search():
            if self.proc.poll() is not None:
                raise Failure("tesselyn ended at start with status %s: %s" %
                              (self.proc.returncode, self.proc.stderr.read().decode(errors="replace")))
            result = subprocess.run(["xdotool", "search", "--name", "Tesselyn$"], env=self.server.env,
                                    capture_output=True, text=True, timeout=10)
            ids = result.stdout.split()
            return ids[0] if ids else None
        # Under Wine the first start in a fresh Wine folder takes seconds more.
        wine = xvfb.under_wine(self.program)
        self.wid = wait_until(search, STEP_TIMEOUT * (3 if wine else 1), "a window titled Tesselyn")
        return self.wid

    def geometry(self):
        out = self.server.xdotool("getwindowgeometry", "--shell", self.wid)
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def fit_view(self):
        """Where the screen sits in the window: a whole scale, centred."""
        x, y, w, h = self.geometry()
        scale = max(1, min(w // 640, h // 480))
        self.view = (x + (w - 640 * scale) // 2, y + (h - 480 * scale) // 2, scale)
        return self.view

    def shot(self):
        return Shot(self.server.image(), self.view, self.font)

    def settle(self):
        """Waits for the window, its first screen, and a screen that holds still."""
        self.find_window()
        self.fit_view()

        def still():
            a = self.shot()
            if a.colours() == {BLACK}:
                return False
            time.sleep(0.05)
            b = self.shot()
            return a.image.tobytes() == b.image.tobytes()
        wait_until(still, STEP_TIMEOUT, "the first screen to hold still")
        self.server.xdotool("windowfocus", "--sync", self.wid)
        self.park()

    def expect(self, describe, what, timeout=STEP_TIMEOUT):
        """Polls the screen until describe(shot) finds nothing amiss."""
        def look():
            self.last_shot = self.shot()
            return describe(self.last_shot)
        wait_for_no_difference(look, timeout, what)

    def expect_text(self, row, column, text, ink=WHITE, what=None):
        def describe(s):
            seen = s.text(row, column, len(text), ink)
            return None if seen == text else "row %d, column %d reads %r" % (row, column, seen)
        self.expect(describe, what or repr(text))

    # Input.
    def window_point(self, lx, ly, sub=0):
        x0, y0, s = self.view
        return x0 + s * pixel_column(lx) + min(sub, s - 1), y0 + s * pixel_row(ly) + min(sub, s - 1)

    def move(self, lx, ly, sub=0):
        x, y = self.window_point(lx, ly, sub)
        self.server.xdotool("mousemove", str(x), str(y))

    def park(self):
        self.move(*PARK)
        # The pointer's tip, drawn by exclusive-or on black, shows colour 15.
        wait_until(lambda: self.shot().at(*PARK) != BLACK, STEP_TIMEOUT, "the pointer at its parking place")

    def click(self, lx, ly, button="1", sub=0):
        x, y = self.window_point(lx, ly, sub)
        self.server.xdotool("mousemove", str(x), str(y), "click", button)

    def keys(self, *names):
        self.server.xdotool("key", "--delay", "30", *names)

    def type(self, text):
        self.server.xdotool("type", "--delay", "30", text)

    # Ending.
    def answer_quit(self, question=QUIT_QUESTION, ink=WHITE):
        """The quit question is on the bottom row: Y ends the program cleanly."""
        self.expect_text(30, 1, question, ink=ink, what="the quit question")
        check(self.proc.poll() is None, "the program ended before the question was answered")
        self.keys("y")
        try:
            self.proc.wait(STEP_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end after Y")
        errors = self.proc.stderr.read().decode(errors="replace")
        check(self.proc.returncode == 0, "status %s after quitting, stderr %r" % (self.proc.returncode, errors))
        check(errors == "", "messages on stderr: %r" % errors)

    def close(self):
        # A failed session leaves its last screen behind for a look.
        keep = os.environ.get("TESSELYN_E2E_SHOTS")
        if keep and self.last_shot is not None and sys.exc_info()[0] is not None:
            os.makedirs(keep, exist_ok=True)
            self.last_shot.image.save(os.path.join(keep, "%d.png" % self.proc.pid))
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(5)


# --- checks shared by the sessions ---------------------------------------------

def grid_differences(shot, expected):
    """expected[y][x] is "clear" or an RGB triple; returns None when the grid
    on the screen shows exactly that."""
    wrong = [(x, y, shot.cell(x, y), expected[y][x]) for y in range(32) for x in range(32)
             if shot.cell(x, y) != expected[y][x]]
    if not wrong:
        return None
    return "%d cells differ, first (x, y, seen, wanted): %s" % (len(wrong), wrong[:3])


def blank_grid():
    return [["clear"] * 32 for _ in range(32)]


def read_icon(path):
    """An icon file as Pillow reads it: 32 rows of 32 RGBA pixels."""
    check(os.path.isfile(path), "no file %s was written" % path)
    with open(path, "rb") as f:
        size = len(f.read())
    check(size == 766, "%s has %d bytes, not 766" % (path, size))
    im = Image.open(path)
    check(im.size == (32, 32), "Pillow reads %s as %s" % (path, im.size))
    data = list(im.convert("RGBA").getdata())
    return [data[32 * y:32 * y + 32] for y in range(32)]


def file_shows_as(icon):
    """What the grid must show for an icon file: its opaque pixels' colours
    through the display's levels, its transparent pixels as the checkerboard."""
    return [["clear" if a == 0 else shown((r, g, b)) for (r, g, b, a) in row] for row in icon]


def paint_cells(ed, cells, colour):
    """A left drag through the cells, waiting at each one until it shows the colour."""
    x, y = cells[0]
    ed.move(x + 0.6, y + 0.6)
    ed.server.xdotool("mousedown", "1")
    try:
        for x, y in cells:
            ed.move(x + 0.6, y + 0.6)
            ed.expect(lambda s: None if s.cell(x, y) == colour else "cell shows %s" % (s.cell(x, y),),
                      "cell %d, %d painted" % (x, y))
    finally:
        ed.server.xdotool("mouseup", "1")


def pop_matrix_out(ed, expected_grid):
    ed.click(31.5, -3.5)
    ed.park()
    ed.expect(lambda s: grid_differences(s, expected_grid), "the icon grid")


# --- the sessions ------------------------------------------------------------

def case_paint_and_save(args, font):
    """No argument: about panel; paint, pick, edit a level, save, quit."""
    server = XServer(1024, 768)
    work = tempfile.mkdtemp(prefix="tesselyn-e2e-")
    ed = Tesselyn(server, [], font, args, work)
    try:
        ed.settle()
        grey, red4, blue9 = shown(DEFAULT_PALETTE[8]), shown(DEFAULT_PALETTE[4]), shown(DEFAULT_PALETTE[9])
        ed.expect_text(14, 34, "Tesselyn v1.27", ink=grey, what="the about panel's title")

        def first_screen(s):
            if s.at(38.5, 19) != red4 or s.at(41, 11.5) != blue9:
                return "the palette panel's discs 4 and 9 show %s, %s" % (s.at(38.5, 19), s.at(41, 11.5))
            if s.at(-12.3, 15.5) != WHITE or s.at(-8, 15.5) != BLACK:
                return "the menu is not popped in"
            if s.at(16, 10) != BLACK:
                return "the grid is showing"
            return None
        ed.expect(first_screen, "the first screen")

        pop_matrix_out(ed, blank_grid())
        ed.expect_text(2, 51, " Blank Icon", what="the matrix title")

        # Colour 4 from the palette, a drag along a row and down a column.
        ed.click(38.5, 19)
        ed.park()
        ed.expect_text(25, 72, "R168", what="colour 4's red level")
        model = blank_grid()
        stroke = [(2, 3), (3, 3), (4, 3), (5, 3), (6, 3), (6, 4), (6, 5)]
        paint_cells(ed, stroke, red4)
        # Colour 9 on one cell, then pick colour 4 back up from the grid.
        ed.click(41, 11.5)
        ed.park()
        ed.expect_text(25, 72, "R 84", what="colour 9's red level")
        paint_cells(ed, [(10, 10)], blue9)
        ed.click(4.6, 3.6, button="3")
        ed.park()
        ed.expect(lambda s: None if s.at(39.75, 3.5) == red4 else "swatch shows %s" % (s.at(39.75, 3.5),),
                  "the swatch in colour 4 after the pick")
        ed.expect_text(25, 72, "R168", what="the picked colour's red level")

        # R, Delete, 9, 0: colour 4's red becomes 90, on the screen at once.
        ed.keys("r")
        ed.expect_text(25, 71, "\x11R168\x10", what="the channel markers on the R row")
        ed.keys("Delete", "9", "0")
        ed.expect_text(25, 72, "R 90", what="the new red level")
        red90 = shown((90, 0, 0))
        for x, y in stroke:
            model[y][x] = red90
        model[10][10] = blue9
        ed.park()
        ed.expect(lambda s: grid_differences(s, model), "the painted cells in the new red")
        ed.expect(lambda s: None if s.at(38.5, 19) == red90 else "disc 4 shows %s" % (s.at(38.5, 19),),
                  "disc 4 in the new red")
        ed.expect(lambda s: None if s.pixel(11 + 4, 19 + 3) == red90 and s.pixel(11 + 10, 19 + 10) == blue9
                  else "preview shows %s, %s" % (s.pixel(15, 22), s.pixel(21, 29)), "the preview pixels")

        # Ctrl+S, a plain name, Enter.
        ed.keys("ctrl+s")
        ed.expect_text(30, 1, "Save as: _", what="the save prompt")
        ed.type("test1.ico")
        ed.expect_text(30, 1, "Save as: test1.ico_", what="the typed name")
        ed.keys("Return")
        ed.expect_text(13, 34, "Save complete", what="the save result")
        ed.expect_text(30, 1, "test1.ico ", what="the file-name line")

        icon = read_icon(os.path.join(work, "test1.ico"))
        want = [["clear"] * 32 for _ in range(32)]
        for x, y in stroke:
            want[y][x] = (90, 0, 0, 255)
        want[10][10] = (84, 84, 255, 255)
        got = [[p if p[3] != 0 else "clear" for p in row] for row in icon]
        wrong = [(x, y, got[y][x], want[y][x]) for y in range(32) for x in range(32) if got[y][x] != want[y][x]]
        check(not wrong, "the saved icon differs from what was painted at %d pixels, first %s" % (len(wrong), wrong[:3]))

        # Esc dismisses the alert: the grid is back and shows what the file holds.
        ed.keys("Escape")
        ed.park()
        ed.expect(lambda s: grid_differences(s, file_shows_as(icon)), "the grid to match the saved file")
        ed.keys("Escape")
        ed.answer_quit()
    finally:
        ed.close()
        server.close()
        shutil.rmtree(work, ignore_errors=True)


def case_missing_file(args, font):
    """A missing file: "File not found", the Sketch Pad, a free-hand stroke, New."""
    server = XServer(1024, 768)
    work = tempfile.mkdtemp(prefix="tesselyn-e2e-")
    ed = Tesselyn(server, ["nosuch.ico"], font, args, work)
    try:
        ed.settle()
        ed.expect_text(13, 33, "File not found", what="the alert")

        def preview_blank(s):
            # Only a white strip at the left edge; no panel and no picture.
            if s.pixel(12, 35) != WHITE:
                return "no white strip at the left edge"
            lit = [(x, y) for y in range(14, 56) for x in range(20, 60) if s.pixel(x, y) != BLACK]
            return "the preview area has lit pixels, first %s" % (lit[:3],) if lit else None
        ed.expect(preview_blank, "a blank preview")

        ed.keys("Escape")
        ed.expect_text(2, 51, " Sketch Pad", what="the Sketch Pad title")
        ed.expect(lambda s: None if all(s.at(x + 0.5, y + 0.5) == BLACK for y in range(0, 32, 3)
                                       for x in range(0, 32, 3)) else "the pad is not black", "an empty pad")
        check(ed.shot().text(30, 1, 80) == " " * 80, "the bottom row shows a name in Sketch Pad mode")

        # A drag draws white lines (colour 15 is current).
        row = pixel_row(5.5)
        ed.move(4.5, 5.5)
        ed.server.xdotool("mousedown", "1")
        try:
            # The first pass of a press draws nothing; whether the press and
            # the first move fall into one pass is up to the timing.
            ed.move(8.5, 5.5)
            try:
                wait_until(lambda: ed.shot().at(6.5, 5.5) == WHITE, 1.0, "the first segment")
            except Failure:
                pass
            ed.move(14.5, 5.5)
            ed.expect(lambda s: None if all(s.pixel(c, row) == WHITE for c in range(pixel_column(8.5),
                                                                                    pixel_column(14.5)))
                      else "row %d is not white from x 8.5 to 14.5" % row, "the sketched line")
            ed.move(14.5, 12.5)
            col = pixel_column(14.5)
            ed.expect(lambda s: None if all(s.pixel(col, r) == WHITE for r in range(row, pixel_row(12.5)))
                      else "column %d is not white" % col, "the second sketched line")
        finally:
            ed.server.xdotool("mouseup", "1")

        # New from the menu: no question in Sketch Pad mode, a blank icon.
        ed.click(-11.5, 8.5)
        ed.park()
        ed.expect(lambda s: None if s.at(-8, 15.5) == WHITE else "the menu is not out", "the menu popped out")
        ed.click(-7.5, 17.4)
        ed.park()
        ed.expect(lambda s: grid_differences(s, blank_grid()), "a blank icon grid")
        ed.expect_text(2, 51, " Blank Icon", what="the matrix title")
        s = ed.shot()
        check(s.text(30, 1, 80) == " " * 80, "the bottom row is not blank after New: %r" % s.text(30, 1, 80))
        check(ed.proc.poll() is None, "the program ended")
        ed.keys("Escape")
        ed.answer_quit()
    finally:
        ed.close()
        server.close()
        shutil.rmtree(work, ignore_errors=True)


def make_bitmap(path, work):
    """A 32 x 32 8-bit bitmap written by ImageMagick, using 6 of the 20
    colours of its source's table (ImageMagick writes 4 bits for 16 or
    fewer table colours, so the source carries a few unused ones)."""
    colours = [(200, 40, 40), (10, 200, 90), (40, 60, 250), (255, 255, 255), (250, 210, 0), (120, 0, 130)]
    table = colours + [(i * 9, 100 + i * 5, 255 - i * 11) for i in range(14)]
    source = Image.new("P", (32, 32), 0)
    source.putpalette([v for c in table for v in c])
    for y in range(32):
        for x in range(32):
            source.putpixel((x, y), (x // 6 + y // 11) % len(colours))
    png = os.path.join(work, "source.png")
    source.save(png)
    result = subprocess.run(["convert", png, "-type", "Palette", "-compress", "none", "BMP3:" + path],
                            capture_output=True, timeout=30)
    check(result.returncode == 0, "convert failed: %s" % result.stderr.decode(errors="replace"))
    with open(path, "rb") as f:
        header = f.read(54)
    check(header[:2] == b"BM" and header[28] == 8 and header[30] == 0,
          "convert did not write an uncompressed 8-bit bitmap (bits %d, compression %d)" % (header[28], header[30]))
    picture = list(Image.open(path).convert("RGB").getdata())
    return [picture[32 * y:32 * y + 32] for y in range(32)]


def case_bitmap(args, font):
    """A bitmap on the command line: loaded, its colours on the grid, its name offered without .BMP."""
    server = XServer(1024, 768)
    work = tempfile.mkdtemp(prefix="tesselyn-e2e-")
    try:
        picture = make_bitmap(os.path.join(work, "Logo.BMP"), work)
        ed = Tesselyn(server, ["Logo.BMP"], font, args, work)
        try:
            ed.settle()
            ed.expect_text(13, 26, ".BMP file loaded successfully", what="the alert")
            ed.expect_text(30, 1, "logo.bmp ", what="the file-name line")
            ed.expect(lambda s: None if all(s.pixel(11 + x, 19 + y) == shown(picture[y][x]) for y in range(32)
                                            for x in range(32)) else "the preview differs", "the preview")
            ed.keys("Escape")
            ed.park()
            want = [[shown(c) for c in row] for row in picture]
            ed.expect(lambda s: grid_differences(s, want), "the bitmap's colours on the grid")
            ed.keys("ctrl+s")
            ed.expect_text(30, 1, "Save as: Logo_ ", what="the name offered without .BMP")
            ed.keys("Escape")
            ed.expect_text(30, 1, "logo.bmp ", what="the file-name line back")
            ed.keys("Escape")
            ed.answer_quit()
        finally:
            ed.close()
    finally:
        server.close()
        shutil.rmtree(work, ignore_errors=True)


def make_32bit_icon(path, work):
    """A 32-bit icon with alpha as ImageMagick writes it by default; returns
    the picture as Pillow reads it back."""
    colours = [(200, 40, 40, 255), (10, 200, 90, 255), (40, 60, 250, 255), (255, 255, 255, 255), (0, 0, 0, 0)]
    source = Image.new("RGBA", (32, 32))
    source.putdata([colours[(x // 5 + y // 7) % len(colours)] for y in range(32) for x in range(32)])
    png = os.path.join(work, "source.png")
    source.save(png)
    result = subprocess.run(["convert", png, "ICO:" + path], capture_output=True, timeout=30)
    check(result.returncode == 0, "convert failed: %s" % result.stderr.decode(errors="replace"))
    with open(path, "rb") as f:
        header = f.read(40)
    check(header[36] == 32, "convert did not write a 32-bit icon (%d bits)" % header[36])
    picture = list(Image.open(path).convert("RGBA").getdata())
    return [picture[32 * y:32 * y + 32] for y in range(32)]


def case_foreign_icon(args, font):
    """A 32-bit ImageMagick icon: converted, its cells on the grid, saved as a PNG that Pillow reads back."""
    server = XServer(1024, 768)
    work = tempfile.mkdtemp(prefix="tesselyn-e2e-")
    try:
        picture = make_32bit_icon(os.path.join(work, "ship.ico"), work)
        ed = Tesselyn(server, ["ship.ico"], font, args, work)
        try:
            ed.settle()
            ed.expect_text(13, 23, "Icon loaded, converted from 32-bit", what="the alert")
            ed.keys("Escape")
            ed.park()
            # Transparent cells show the checkerboard of white and colour 0,
            # here the first colour used from the bottom left.
            first = next(p[:3] for row in reversed(picture) for p in row if p[3] >= 128 and p[:3] != WHITE)
            board = {WHITE, shown(first)}
            want = [[board if a < 128 else shown((r, g, b)) for (r, g, b, a) in row] for row in picture]

            def cells_differ(s):
                wrong = [(x, y, s.cell(x, y)) for y in range(32) for x in range(32)
                         if not (s.cell(x, y) == want[y][x] or
                                 isinstance(want[y][x], set) and s.cell(x, y)[0] == "mixed" and
                                 set(s.cell(x, y)[1:]) == want[y][x])]
                return "%d cells differ, first %s" % (len(wrong), wrong[:3]) if wrong else None
            ed.expect(cells_differ, "the icon's cells on the grid")
            ed.keys("ctrl+s")
            ed.expect_text(30, 1, "Save as: ship.ico_", what="the save prompt")
            ed.keys("BackSpace", "BackSpace", "BackSpace")
            ed.type("png")
            ed.keys("Return")
            ed.expect_text(13, 34, "Save complete", what="the saved alert")
            saved = os.path.join(work, "ship.png")
            check(os.path.isfile(saved), "no ship.png was written")
            im = Image.open(saved)
            check((im.format, im.mode, im.size) == ("PNG", "P", (32, 32)),
                  "ship.png is %s %s %s" % (im.format, im.mode, im.size))
            data = list(im.convert("RGBA").getdata())
            for y in range(32):
                for x in range(32):
                    got, was = data[32 * y + x], picture[y][x]
                    check(got == was if was[3] >= 128 else got[3] == 0,
                          "ship.png has %s at (%d, %d), the icon %s" % (got, x, y, was))
            ed.keys("Escape")  # the alert
            ed.expect_text(30, 1, "ship.png ", what="the file-name line")
            ed.keys("Escape")
            ed.answer_quit()
        finally:
            ed.close()
    finally:
        server.close()
        shutil.rmtree(work, ignore_errors=True)


def case_help(args, font):
    """F1 shows the help page; any key brings back the editor with its edited palette."""
    server = XServer(1024, 768)
    work = tempfile.mkdtemp(prefix="tesselyn-e2e-")
    ed = Tesselyn(server, [], font, args, work)
    try:
        ed.settle()
        # Colour 15 (current at start) gets red 100.
        edited = shown((100, 255, 255))
        ed.keys("r", "Delete", "1", "0", "0", "Return")
        # Enter ends the channel editing: the markers go, the level stays.
        ed.expect_text(25, 71, " R100 ", ink=edited, what="the new red level without markers")

        def help_page(s):
            if not s.colours() <= {BLACK, TEXT_GREY}:
                return "colours other than the text mode's: %s" % sorted(s.colours() - {BLACK, TEXT_GREY})[:3]
            for row, line in HELP_LINES.items():
                seen = s.text_mode(row, 1, len(line) + 1)
                if seen != line + " ":
                    return "help row %d reads %r" % (row, seen)
            return None

        def editor_back(s):
            colours = s.colours()
            if WHITE in colours:
                return "colour 15 shows unedited"
            if s.at(44.5, 3.5) != edited:
                return "the palette panel's top strip shows %s" % (s.at(44.5, 3.5),)
            if s.text(14, 34, 14, shown(DEFAULT_PALETTE[8])) != "Tesselyn v1.27":
                return "no about panel"
            return None

        ed.keys("F1")
        ed.expect(help_page, "the help page")
        first = ed.shot().image.tobytes()
        ed.keys("space")
        ed.park()
        ed.expect(editor_back, "the editor with its edited palette")
        # A second showing is the same page, and F1 closes it too.
        ed.keys("F1")
        ed.expect(help_page, "the help page again")
        check(ed.shot().image.tobytes() == first, "the second help page differs from the first")
        ed.keys("F1")
        ed.park()
        ed.expect(editor_back, "the editor again")
        ed.keys("Escape")
        ed.answer_quit(ink=edited)
    finally:
        ed.close()
        server.close()
        shutil.rmtree(work, ignore_errors=True)


def case_close_button(args, font):
    """The window's close button asks the quit question; N goes on, Y ends."""
    server = XServer(1024, 768)
    work = tempfile.mkdtemp(prefix="tesselyn-e2e-")
    ed = Tesselyn(server, [], font, args, work)
    try:
        ed.settle()
        send_close_request(server, ed.wid)
        ed.expect_text(30, 1, QUIT_QUESTION, what="the quit question")
        ed.keys("n")
        ed.expect_text(30, 1, " " * 80, what="the bottom row cleared")
        check(ed.proc.poll() is None, "N ended the program")
        # The editor goes on: the matrix still pops out.
        pop_matrix_out(ed, blank_grid())
        send_close_request(server, ed.wid)
        ed.answer_quit()
    finally:
        ed.close()
        server.close()
        shutil.rmtree(work, ignore_errors=True)


def case_resized(args, font):
    """The window at twice the size: clicks land on the right cells."""
    # 959 rows start the window at scale 1; the doubled window then runs one
    # window row past the bottom of the X screen, which no check reads.
    # Under Wine, with no window manager, the window does not follow a resize
    # made by another X client: there it starts at scale 2 on a larger screen
    # instead, and the clicks below check the same.
    wine = xvfb.under_wine(args.program)
    server = XServer(1300, 1100) if wine else XServer(1300, 959)
    work = tempfile.mkdtemp(prefix="tesselyn-e2e-")
    ed = Tesselyn(server, [], font, args, work)
    try:
        ed.settle()
        if wine:
            check(ed.view[2] == 2, "the window did not start at scale 2: %s" % (ed.geometry(),))
        else:
            check(ed.view[2] == 1, "the window did not start at scale 1: %s" % (ed.geometry(),))
            server.xdotool("windowmove", ed.wid, "0", "0")
            server.xdotool("windowsize", ed.wid, "1280", "960")
            wait_until(lambda: ed.geometry() == (0, 0, 1280, 960), STEP_TIMEOUT, "the resized window")
            ed.fit_view()
            check(ed.view == (0, 0, 2), "view %s" % (ed.view,))
        ed.expect_text(14, 34, "Tesselyn v1.27", ink=shown(DEFAULT_PALETTE[8]), what="the about panel at scale 2")
        ed.park()
        pop_matrix_out(ed, blank_grid())

        # Colour 12, then clicks on the second window pixel of a screen pixel
        # and on the first: each paints the cell under it and nothing else.
        red12 = shown(DEFAULT_PALETTE[12])
        ed.click(41, 19, sub=1)
        ed.park()
        ed.expect_text(25, 72, "R255", what="colour 12's red level")
        model = blank_grid()
        for (x, y), sub in (((20, 15), 1), ((0, 31), 0), ((31, 0), 1)):
            ed.click(x + 0.6, y + 0.6, sub=sub)
            model[y][x] = red12
        ed.park()
        ed.expect(lambda s: grid_differences(s, model), "the three painted cells")
        s = ed.shot()
        for x, y in ((20, 15), (0, 31), (31, 0)):
            # The cell inside its grid lines, in window pixels: uniform 2 x 2 blocks.
            c0, c1 = pixel_column(x) + 2, pixel_column(x + 1) - 2
            r0, r1 = pixel_row(y) + 2, pixel_row(y + 1) - 2
            bad = [(c, r) for r in range(r0, r1 + 1) for c in range(c0, c1 + 1)
                   if s.pixel(c, r) != red12 or not s.block_uniform(c, r)]
            check(not bad, "cell %d, %d has wrong window pixels at %s" % (x, y, bad[:3]))

        ed.keys("ctrl+s")
        ed.expect_text(30, 1, "Save as: _", what="the save prompt")
        ed.type("big.ico")
        ed.keys("Return")
        ed.expect_text(13, 34, "Save complete", what="the save result")
        icon = read_icon(os.path.join(work, "big.ico"))
        opaque = {(x, y): icon[y][x] for y in range(32) for x in range(32) if icon[y][x][3] != 0}
        check(opaque == {(20, 15): (255, 84, 84, 255), (0, 31): (255, 84, 84, 255), (31, 0): (255, 84, 84, 255)},
              "the saved icon's opaque pixels: %s" % sorted(opaque.items())[:4])
        ed.keys("Escape", "Escape")
        ed.answer_quit()
    finally:
        ed.close()
        server.close()
        shutil.rmtree(work, ignore_errors=True)


def case_killed_save(args, font):
    """An editor killed in the middle of a save in place (a hard-linked icon, the kill at its cut to the new
    length, as strace injects it) leaves a torn file; the next start finishes the save and says so."""
    if shutil.which("strace") is None:
        raise Failure("strace is not installed (scripts/setup-debian.sh installs it)")
    server = XServer(1024, 768)
    work = tempfile.mkdtemp(prefix="tesselyn-e2e-")
    server.env["XDG_STATE_HOME"] = os.path.join(work, "state")
    records = os.path.join(work, "state", "tesselyn")
    name, link = os.path.join(work, "x.ico"), os.path.join(work, "y.ico")
    try:
        make_32bit_icon(name, work)
        os.link(name, link)
        with open(name, "rb") as f:
            old = f.read()
        killer = argparse.Namespace(program=shutil.which("strace"))
        ed = Tesselyn(server, ["-qq", "-o", "/dev/null", "-e", "trace=ftruncate", "-e",
                               "inject=ftruncate:signal=SIGKILL", args.program, "x.ico"], font, killer, work)
        try:
            ed.settle()
            ed.keys("Escape")  # the load's alert
            ed.keys("ctrl+s")
            ed.expect_text(30, 1, "Save as: x.ico_", what="the save prompt")
            ed.keys("Return")
            ed.expect_text(30, 1, "x.ico exists.  Overwrite it? _", what="the overwrite question")
            ed.keys("y")
            try:
                ed.proc.wait(STEP_TIMEOUT)
            except subprocess.TimeoutExpired:
                raise Failure("the editor was not killed at its cut")
        finally:
            ed.close()
        with open(name, "rb") as f:
            torn = f.read()
        check(len(torn) == len(old) and torn != old and len(os.listdir(records)) == 1,
              "the kill did not leave a torn file and its record (%d bytes, records %s)"
              % (len(torn), os.listdir(records)))

        ed = Tesselyn(server, [], font, args, work)
        try:
            ed.settle()
            ed.expect_text(13, 27, "Interrupted save completed", what="the alert of the next start")
            with open(name, "rb") as f:
                finished = f.read()
            check(finished == torn[:766], "the finished file is not the new icon (%d bytes)" % len(finished))
            check(os.stat(name).st_ino == os.stat(link).st_ino, "the link was broken")
            check(os.listdir(records) == [], "a record is left: %s" % os.listdir(records))
            icon = read_icon(name)
            check(len(icon) == 32, "the finished icon does not read back")
            ed.keys("Escape")
            ed.keys("Escape")
            ed.answer_quit()
        finally:
            ed.close()
    finally:
        server.close()
        shutil.rmtree(work, ignore_errors=True)


FIRST_TITLE = "Press F1 for help, the arrow at the top right for the grid - Tesselyn"


def window_title(ed):
    return ed.server.xdotool("getwindowname", ed.wid).strip()


def expect_alert(ed, message):
    ed.expect(lambda s: None if message in s.text(13, 1, 80) else "row 13 reads %r" % s.text(13, 1, 80), message)


def in_window(args, font, work, program_args, session):
    """One start of the program in a fresh Xvfb; session(ed) drives it."""
    server = XServer(1024, 768)
    ed = Tesselyn(server, program_args, font, args, work)
    try:
        ed.settle()
        session(ed)
        ed.keys("Escape", "Escape")
        ed.answer_quit()
    finally:
        ed.close()
        server.close()


def case_names(args, font):
    """Names as people write them: the first title's cue, a folder with a blank
    reached with "/", and a command-line path outside Latin-1 that opens and
    saves its own file while it shows as "?"."""
    work = tempfile.mkdtemp(prefix="tesselyn-e2e-")
    os.mkdir(os.path.join(work, "My Icons"))
    saved = os.path.join(work, "My Icons", "ship.ico")
    folder = os.path.join(work, "\u0418\u043a\u043e\u043d\u043a\u0438")  # Иконки
    icon = os.path.join(folder, "ship.ico")

    def typed(ed):
        wait_until(lambda: window_title(ed) == FIRST_TITLE, STEP_TIMEOUT, "the first screen's title")
        pop_matrix_out(ed, blank_grid())
        wait_until(lambda: window_title(ed) == "Tesselyn", STEP_TIMEOUT, "the title once the grid is out")
        ed.keys("ctrl+s")
        ed.expect_text(30, 1, "Save as: _", what="the save prompt")
        ed.type("My Icons/ship")
        ed.expect_text(30, 1, "Save as: My Icons\\ship_", what="the typed name")
        ed.keys("Return")
        expect_alert(ed, "Save complete")
        ed.expect_text(30, 1, "My Icons\\ship.ico ", what="the file-name line")
        check(os.path.isfile(saved) and os.path.getsize(saved) == 766, "no 766-byte My Icons/ship.ico")

    def given(ed):
        expect_alert(ed, "Loaded successfully")
        ed.expect_text(30, 1, "??????\\ship.ico ", what="the shown name")
        ed.keys("Escape", "ctrl+s")
        ed.expect_text(30, 1, "Save as: ??????\\ship.ico_", what="the offered name")
        ed.keys("Return")
        ed.expect_text(30, 1, "??????\\ship.ico exists.  Overwrite it? _", what="the overwrite question")
        ed.keys("y")
        expect_alert(ed, "Save complete")
        check(os.path.getmtime(icon) > 946684800, "the real file was not written")
        check(sorted(os.listdir(work)) == sorted(["My Icons", os.path.basename(folder)]),
              "other files appeared: %s" % os.listdir(work))

    try:
        in_window(args, font, work, [], typed)
        # The same icon under a folder name the font cannot show.
        os.mkdir(folder)
        shutil.copy(saved, icon)
        os.utime(icon, (946684800, 946684800))
        in_window(args, font, work, [os.path.relpath(icon[:-4], work)], given)
    finally:
        shutil.rmtree(work, ignore_errors=True)

CASES = {"paint_and_save": case_paint_and_save, "missing_file": case_missing_file, "bitmap": case_bitmap,
         "help": case_help, "close_button": case_close_button, "resized": case_resized,
         "foreign_icon": case_foreign_icon, "killed_save": case_killed_save, "names": case_names}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--font", default=os.path.join(HERE, "..", "..", "src", "platform", "font8x16.cpp"))
    parser.add_argument("--case", choices=sorted(CASES), action="append")
    args = parser.parse_args()
    args.program = os.path.abspath(args.program)
    font = load_font(args.font)
    failed = 0
    for name in args.case or sorted(CASES):
        started = time.monotonic()
        try:
            CASES[name](args, font)
            print("ok %s (%.1f s)" % (name, time.monotonic() - started))
        except Failure as e:
            failed += 1
            print("FAILED %s: %s" % (name, e))
        sys.stdout.flush()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
