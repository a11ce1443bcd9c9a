#!/usr/bin/env python3
"""The keypad without NumLock, Alt chords and the function keys with
modifiers in the real SDL2 window under Xvfb, typed with xdotool: each must
reach the editor as one extended key.

  window_keys_test.py --probe PATH
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_test import Probe, XServer  # noqa: E402
from xvfb import Failure  # noqa: E402

# Keysyms as the keypad sends them with NumLock off, the Alt chords, and the
# key texts the editor must receive.
NUMLOCK_OFF = [
    ("KP_Up", "0 72"), ("KP_Down", "0 80"), ("KP_Left", "0 75"), ("KP_Right", "0 77"), ("KP_Home", "0 71"),
    ("KP_End", "0 79"), ("KP_Prior", "0 73"), ("KP_Next", "0 81"), ("KP_Insert", "0 82"), ("KP_Delete", "0 83"),
    ("KP_Begin", "0 76"), ("KP_Enter", "13"),
]
ALT = [("alt+r", "0 19"), ("alt+q", "0 16"), ("alt+m", "0 50"), ("alt+1", "0 120"), ("alt+7", "0 126"),
       ("alt+0", "0 129"), ("alt+F2", "0 60")]
# The picture commands' keys held with a modifier are keys of their own, as
# a PC gives them, so that Alt+F4 on a bare X server flips nothing.
FUNCTION_KEYS = [("F3", "0 61"), ("shift+F3", "0 86"), ("ctrl+F5", "0 98"), ("alt+F4", "0 107"),
                 ("alt+F10", "0 113"), ("F10", "0 68")]
# Shift with the cell cursor's keys, and the blank with and without it.
SHIFT = [("shift+Up", "0 248"), ("shift+Left", "0 250"), ("shift+F2", "0 85"), ("shift+space", "0 253"),
         ("space", "32")]


def expect_keys(server, probe, table):
    for name, codes in table:
        server.xdotool("key", name)
        try:
            probe.expect("key " + codes)
        except Failure as e:
            raise Failure("%s: %s" % (name, e))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    args = parser.parse_args()
    server = XServer(1024, 768)
    probe = Probe(server, args.probe)
    try:
        wid, _ = probe.start()
        server.xdotool("windowfocus", "--sync", wid)
        # Interleaved with plain keys, so a dropped chord text cannot take
        # the next key's with it.
        function_keys = FUNCTION_KEYS
        if args.probe.endswith(".exe"):
            # Windows keeps Alt+F4 for closing the window, before any program sees it.
            function_keys = [k for k in FUNCTION_KEYS if k[0] != "alt+F4"]
        expect_keys(server, probe,
                    NUMLOCK_OFF + ALT + function_keys + SHIFT + [("r", "114"), ("alt+r", "0 19"), ("7", "55")])
        probe.quiet(0.3)  # and nothing twice
    except Failure as e:
        print("FAIL:", e)
        return 1
    finally:
        probe.close()
        server.close()
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
