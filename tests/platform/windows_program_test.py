#!/usr/bin/env python3
"""The Windows program itself, under Wine: what it links, its icons, its
version and manifest, and its answers to --help and --version.

  windows_program_test.py --program tesselyn.exe --icon data/tesselyn.ico --objdump OBJDUMP
      --project-version VERSION --case NAME

Cases:
  self_contained  a 64-bit window program that needs only Windows's own DLLs
  icons           the .exe's icon resource and the window's icon (as Wine
                  hands it to X in _NET_WM_ICON) are the application icon
  resources       the version resource and the manifest (DPI awareness per
                  monitor, the UTF-8 code page, long paths)
  options         --help, /? and --version print to standard output and end;
                  anything more wants a window. The console a program started
                  from cmd.exe attaches to cannot be had under Wine from a
                  test: here standard output is a pipe, which is kept.
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
from xml.etree import ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xvfb  # noqa: E402
from xvfb import STEP_TIMEOUT, Failure, check, wait_until  # noqa: E402

# What every Windows installation has; anything else would have to lie
# beside the program.
SYSTEM_DLLS = {"advapi32.dll", "gdi32.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll", "ole32.dll",
               "oleaut32.dll", "setupapi.dll", "shell32.dll", "user32.dll", "version.dll", "winmm.dll",
               "dinput8.dll", "uuid.dll", "shlwapi.dll", "comdlg32.dll", "ws2_32.dll"}


def case_self_contained(args):
    out = subprocess.run([args.objdump, "-p", args.program], capture_output=True, text=True, timeout=30,
                         check=True).stdout
    check("PE32+" in out, "not a 64-bit program")
    check("(Windows GUI)" in out, "not a window program: a console would open with it")
    dlls = {line.split(":", 1)[1].strip().lower() for line in out.splitlines() if "DLL Name:" in line}
    check(dlls, "no imports found")
    check(dlls <= SYSTEM_DLLS, "needs DLLs that Windows does not have: %s" % sorted(dlls - SYSTEM_DLLS))


def icon_pixels(path):
    """The application icon as 32 x 32 (red, green, blue, opaque) from the top."""
    from PIL import Image
    with Image.open(path) as image:
        rgba = image.convert("RGBA")
    check(rgba.size == (32, 32), "the application icon is not 32 x 32")
    return [(r, g, b, a >= 128) for (r, g, b, a) in rgba.getdata()]


def window_icons(server, wid):
    """The sizes and pixels of the window's _NET_WM_ICON."""
    out = subprocess.run(["xprop", "-id", wid, "-notype", "32c", "_NET_WM_ICON"], env=server.env,
                         capture_output=True, text=True, timeout=10).stdout
    if "=" not in out:
        return []
    values = [int(v) for v in out.split("=", 1)[1].replace(",", " ").split()]
    icons = []
    while len(values) >= 2:
        w, h = values[0], values[1]
        pixels = values[2:2 + w * h]
        values = values[2 + w * h:]
        icons.append((w, h, [((v >> 16) & 255, (v >> 8) & 255, v & 255, ((v >> 24) & 255) >= 128)
                             for v in pixels]))
    return icons


def same_icon(got, want):
    """Opaque where the icon is, and the same colours there."""
    return all(g[3] == w[3] and (not w[3] or g[:3] == w[:3]) for g, w in zip(got, want)) and len(got) == len(want)


def case_icons(args):
    with open(args.icon, "rb") as f:
        ico = f.read()
    with open(args.program, "rb") as f:
        exe = f.read()
    # An icon resource holds the icon file's image (after its 6-byte header
    # and 16-byte directory entry) as it is.
    check(len(ico) > 22 and ico[22:] in exe, "the program's icon resource is not the application icon")

    want = icon_pixels(args.icon)
    server = xvfb.XServer(1024, 768, os.devnull, prefix="tesselyn-win-xvfb-")
    work = tempfile.mkdtemp(prefix="tesselyn-win-")
    proc = None
    try:
        proc = subprocess.Popen(server.command(args.program), cwd=work, env=server.env_for(args.program),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def search():
            result = subprocess.run(["xdotool", "search", "--name", "Tesselyn$"], env=server.env,
                                    capture_output=True, text=True, timeout=10)
            ids = result.stdout.split()
            return ids[0] if ids else None
        wid = wait_until(search, STEP_TIMEOUT, "a window titled Tesselyn")
        icons = wait_until(lambda: window_icons(server, wid), STEP_TIMEOUT, "the window's icon")
        sizes = [(w, h) for w, h, _ in icons]
        check((32, 32) in sizes, "no 32 x 32 window icon among %s" % sizes)
        check(all(same_icon(pixels, want) for w, h, pixels in icons if (w, h) == (32, 32)),
              "the window's 32 x 32 icon is not the application icon")
    finally:
        if proc and proc.poll() is None:
            proc.kill()
            proc.wait(5)
        server.close()
        shutil.rmtree(work, ignore_errors=True)


class NoDisplay:
    """Runs the program with no display, in a Wine folder of its own (whose
    Wine server has met no display either)."""

    def __init__(self, args):
        self.args = args
        self.folder = tempfile.mkdtemp(prefix="tesselyn-wine-")
        self.env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        self.env["TESSELYN_WINE_PRIVATE"] = os.path.join(self.folder, "wine")

    def run(self, *options):
        result = subprocess.run(xvfb.command(self.args.program, *options), env=self.env, capture_output=True,
                                timeout=30)
        return result.returncode, result.stdout.decode(errors="replace")

    def close(self):
        if os.path.isdir(self.env["TESSELYN_WINE_PRIVATE"]):
            subprocess.run(["/usr/lib/wine/wineserver", "-k"],
                           env=dict(self.env, WINEPREFIX=self.env["TESSELYN_WINE_PRIVATE"]),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)
        shutil.rmtree(self.folder, ignore_errors=True)


def case_options(args):
    runner = NoDisplay(args)
    try:
        status, out = runner.run("--version")
        check(status == 0, "--version exits with %d" % status)
        check(out == "Tesselyn 1.27\r\n", "--version printed %r" % out)
        # /? as Windows programs take it; the manual is the README in the zip.
        for option in ("--help", "-h", "/?"):
            status, out = runner.run(option)
            check(status == 0, "%s exits with %d" % (option, status))
            for wanted in ("Usage: tesselyn [NAME]", "Ctrl+S", "arrow on the top bar", "README.md"):
                check(wanted in out, "%s does not say %r" % (option, wanted))
            check("man tesselyn" not in out, "%s sends Windows users to man" % option)
        status, out = runner.run("--version", "x")
        check(status != 0 and out == "", "\"--version x\" was answered without a window: %d, %r" % (status, out))
    finally:
        runner.close()


def case_resources(args):
    with open(args.program, "rb") as f:
        exe = f.read()
    # The version block: the fixed part's signature and the file version as
    # four 16-bit numbers, then the strings, in UTF-16.
    parts = [int(p) for p in args.project_version.split(".")] + [0, 0]
    fixed = struct.pack("<IIIIII", 0xFEEF04BD, 0x10000, parts[0] << 16 | parts[1], parts[2] << 16 | parts[3],
                        parts[0] << 16 | parts[1], parts[2] << 16 | parts[3])
    check(fixed in exe, "no version resource of %s" % args.project_version)
    for key in ("FileVersion", "ProductVersion"):
        text = (key + "\0").encode("utf-16-le")
        at = exe.find(text)
        check(at >= 0, "the version resource has no %s" % key)
        value = exe[at + len(text):at + len(text) + 64]
        check(("%s\0" % args.project_version).encode("utf-16-le") in value,
              "%s is not %s" % (key, args.project_version))
    # The manifest, as the XML it is.
    start, end = exe.find(b"<?xml"), exe.find(b"</assembly>")
    check(0 <= start < end, "no manifest")
    root = ElementTree.fromstring(exe[start:end + len(b"</assembly>")])
    settings = {element.tag.split("}")[1]: (element.text or "").strip() for element in root.iter()
                if element.tag.endswith(("dpiAware", "dpiAwareness", "activeCodePage", "longPathAware"))}
    check(settings.get("dpiAwareness", "").startswith("PerMonitorV2"), "not per-monitor DPI aware: %s" % settings)
    check(settings.get("dpiAware") == "true/pm", "no per-monitor fallback for older Windows: %s" % settings)
    check(settings.get("activeCodePage") == "UTF-8", "the code page is not UTF-8: %s" % settings)
    check(settings.get("longPathAware") == "true", "not long-path aware: %s" % settings)


CASES = {"self_contained": case_self_contained, "icons": case_icons, "options": case_options,
         "resources": case_resources}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--icon", required=True)
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--project-version", required=True)
    parser.add_argument("--case", choices=sorted(CASES), required=True)
    args = parser.parse_args()
    try:
        CASES[args.case](args)
    except Failure as e:
        print("FAILED %s: %s" % (args.case, e))
        return 1
    print("%s: ok" % args.case)
    return 0


if __name__ == "__main__":
    sys.exit(main())
