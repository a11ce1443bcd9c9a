#!/usr/bin/env python3
"""The save record never overwrites anyone's work: an in-place save of a
hard-linked file is killed (strace, at its cut) or its record planted, the
file is changed as another program, user or mount would change it, and the
next start (or save) must leave that work alone, keep the new bytes in the
recovered folder and say so, never follow another user's link, never hang
on a file that does not answer, and never write a home of someone else.
One case per finding; each says why when it cannot run here (exit 77).
Run as the superuser (it prepares users' folders and mounts)."""
import argparse
import ctypes
import os
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from unprivileged_save_test import (NOBODY, OLD, OTHER, SKIP, Checks, World, look, prepare, read,  # noqa: E402
                                    traced)

COMPLETED = "Interrupted save completed"
KEPT = "Interrupted save kept as "
SET_ASIDE = "Damaged save record set aside"


def kill_at_cut(world, name, env=None, as_root=False):
    """A save of colour 5 over name, killed as it cuts the file."""
    command = [world.tool, name, "5"] if as_root else world.command([name, "5"])
    run = subprocess.run(["strace", "-qq", "-o", "/dev/null", "-e", "trace=ftruncate",
                          "-e", "inject=ftruncate:signal=SIGKILL:when=1"] + command,
                         stdout=subprocess.DEVNULL, env=traced(env or world.env), check=False)
    return run.returncode == -signal.SIGKILL


def linked(world, label, folder=None):
    """x.ico (the old icon) with a second name y.ico, in a folder of nobody's."""
    d = folder or world.folder(label)
    os.chown(d, *NOBODY)
    name = os.path.join(d, "x.ico")
    prepare(name, OLD, NOBODY, 0o644)
    os.link(name, os.path.join(d, "y.ico"))
    return d, name


def recovered(world):
    folder = os.path.join(world.state, "tesselyn", "recovered")
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def clear_recovered(world):
    shutil.rmtree(os.path.join(world.state, "tesselyn", "recovered"), ignore_errors=True)


def names(notice, path):
    """Whether the start's alert names the kept file (its path's end, where
    the whole does not fit the alert box)."""
    if not notice.startswith(KEPT):
        return False
    shown = notice[len(KEPT):]
    return shown == path or (shown.startswith("...") and path.endswith(shown[3:]))


def torn_then(world, checks, label, change, expect_finished=False, folder=None):
    """Kills a save of x.ico at its cut, lets `change` act, starts: the file
    is finished only when it is still the torn file, else left as change
    left it with the new bytes kept."""
    d, name = linked(world, label, folder)
    if not checks.expect(kill_at_cut(world, name), "%s: the save was killed at its cut" % label):
        return
    new = world.reference(5)
    checks.expect(read(name) not in (OLD, new), "%s: the kill left a torn file" % label)
    after = change(d, name)  # the path to look at after the start, and its bytes now
    path, before = after if after else (name, None)
    notice = world.start()
    if expect_finished:
        checks.expect(notice == COMPLETED and read(path) == new, "%s: finished (%r)" % (label, notice))
    else:
        kept = os.path.join(world.state, "tesselyn", "recovered", "x.ico")
        checks.expect(names(notice, kept), "%s: the start says %r" % (label, notice))
        checks.expect(os.path.exists(kept) and read(kept) == new, "%s: the new bytes are kept" % label)
        if before is not None:
            checks.expect(read(path) == before, "%s: the other work is left as it was" % label)
    checks.expect(world.records() == [], "%s: no record stays" % label)
    clear_recovered(world)


def case_rewritten(world, checks):
    """1: another program rewrites the file in place after the kill (cp)."""
    other = bytes(range(200)) * 5

    def cp(d, name):
        with open(name, "r+b") as f:  # as cp and a shell's > do: same inode
            f.truncate(0)
            f.write(other)
        return name, other

    torn_then(world, checks, "rewritten by another program", cp)

    def after_finish(d, name):
        with open(name, "r+b") as f:
            f.truncate(0)
            f.write(world.reference(5))
        with open(name, "r+b") as f:
            f.truncate(0)
            f.write(other)
        return name, other

    torn_then(world, checks, "finished, then rewritten", after_finish)
    return 0


def case_inode_reused(world, checks):
    """2: on ext4 without birth times a new file takes the old inode."""
    if os.geteuid() != 0 or shutil.which("mkfs.ext4") is None:
        print("needs the superuser and mkfs.ext4 for a loop device: skipped")
        return SKIP
    image = os.path.join(world.base, "ext4.img")
    with open(image, "wb") as f:
        f.truncate(16 << 20)
    subprocess.run(["mkfs.ext4", "-q", "-F", "-I", "128", image], check=True, stdout=subprocess.DEVNULL)
    point = world.folder("ext4")
    mounted = subprocess.run(["mount", "-o", "loop", image, point], capture_output=True, text=True)
    if mounted.returncode != 0:
        print("no loop device can be mounted here (%s): skipped" % mounted.stderr.strip())
        return SKIP
    world.mounts.append(point)
    d = os.path.join(point, "icons")
    os.makedirs(d)

    def renew(d, name):
        inode = os.stat(name).st_ino
        os.unlink(name)
        os.unlink(os.path.join(d, "y.ico"))
        prepare(name, b"new\n", NOBODY, 0o644)
        print("the new file %s the old inode" % ("took" if os.stat(name).st_ino == inode else "did not take"))
        return name, b"new\n"

    torn_then(world, checks, "a new file in the old inode (ext4 -I 128)", renew, folder=d)
    return 0


def case_links(world, checks):
    """3: a link planted, or swapped in during the save, by another user."""
    home = world.folder("nobody-home")
    os.chown(home, *NOBODY)
    notes = os.path.join(home, "notes.txt")
    prepare(notes, b"my notes\n", NOBODY, 0o644)
    d = world.folder("shared")
    os.chown(d, *NOBODY)
    os.chmod(d, 0o777)  # another user may make names here
    name = os.path.join(d, "x.ico")
    planted = subprocess.run(["setpriv", "--reuid=%d" % OTHER[0], "--regid=%d" % OTHER[1], "--clear-groups",
                              "ln", "-s", notes, name], capture_output=True, text=True)
    if planted.returncode != 0:
        print("another user cannot make a link here (%s): skipped" % planted.stderr.strip())
        return SKIP
    status, message = world.save("unnamed", name, 5)
    checks.expect(message == "Save failed: not permitted", "a planted link: %r" % message)
    checks.expect(read(notes) == b"my notes\n", "a planted link: the notes are untouched")
    os.unlink(name)
    # The other user swaps a file of theirs and a link to the notes, over
    # and over, while the owner saves again and again.
    swapper = subprocess.Popen(["setpriv", "--reuid=%d" % OTHER[0], "--regid=%d" % OTHER[1], "--clear-groups",
                                sys.executable, os.path.abspath(__file__), "--swap", d, notes])
    time.sleep(0.3)
    saved = 0
    deadline = time.time() + 4
    while time.time() < deadline:
        status, message = world.save("unnamed", name, 5)
        saved += status == 0
    swapper.kill()
    swapper.wait()
    print("swapped link: %d of the saves went to the file, none to the notes" % saved)
    checks.expect(read(notes) == b"my notes\n", "a swapped link: the notes are untouched")
    return 0


def swap(folder, target):
    """As the other user: x.ico and a link to target change places, again and again."""
    libc = ctypes.CDLL(None, use_errno=True)
    file, link = os.path.join(folder, "x.ico"), os.path.join(folder, ".swap")
    with open(file, "wb") as f:
        f.write(OLD)
    os.chmod(file, 0o666)
    os.symlink(target, link)
    at = -100  # AT_FDCWD
    while True:
        libc.renameat2(at, file.encode(), at, link.encode(), 2)  # RENAME_EXCHANGE


def ended_pid():
    child = subprocess.Popen(["true"])
    child.wait()
    return child.pid


def case_hung_mount(world, checks):
    """4: a record whose file is on a FUSE mount that stopped answering: the
    save is killed in a folder that a fusefat mount then covers, holding the
    torn file, and fusefat is stopped (SIGSTOP)."""
    if shutil.which("fusefat") is None or shutil.which("mkfs.fat") is None or not os.path.exists("/dev/fuse"):
        print("no fusefat, mkfs.fat or /dev/fuse: skipped")
        return SKIP
    point = world.folder("hung")
    name = os.path.join(point, "x.ico")
    prepare(name, OLD, (0, 0), 0o644)
    os.link(name, os.path.join(point, "y.ico"))
    if not checks.expect(kill_at_cut(world, name, world.root_env, as_root=True), "the save was killed at its cut"):
        return 0
    torn = read(name)
    image = os.path.join(world.base, "hung.img")
    with open(image, "wb") as f:
        f.truncate(4 << 20)
    subprocess.run(["mkfs.fat", image], check=True, stdout=subprocess.DEVNULL)
    # Over the folder the save left: fusefat says nothing when it fails.
    subprocess.run(["fusefat", "-o", "rw+,nonempty", image, point], capture_output=True)
    if not os.path.ismount(point):
        print("fusefat cannot mount here: skipped")
        return SKIP
    world.mounts.append(point)
    with open(name, "wb") as f:
        f.write(torn)
    fuse = subprocess.run(["pgrep", "-n", "-f", "fusefat .*%s" % image], capture_output=True, text=True)
    if not fuse.stdout.strip():
        print("the fusefat process is not found: skipped")
        return SKIP
    pid = int(fuse.stdout.split()[0])
    elsewhere = world.folder("elsewhere")
    os.kill(pid, signal.SIGSTOP)
    try:
        took = []
        for what, args in [("the start", ["--start"]), ("a save of another file", [os.path.join(elsewhere, "a.ico"), "3"])]:
            began = time.time()
            try:
                subprocess.run([world.tool] + args, stdout=subprocess.DEVNULL, env=world.root_env, timeout=10)
            except subprocess.TimeoutExpired:
                pass
            took.append(time.time() - began)
            checks.expect(took[-1] < 5, "%s with a hung mount took %.1f s" % (what, took[-1]))
        print("with the mount hung: the start took %.1f s, a save of another file %.1f s" % tuple(took))
        records = os.listdir(os.path.join(world.base, "root-state", "tesselyn"))
        checks.expect([n for n in records if n.startswith("save-")] != [], "the record of the unreachable file stays")
    finally:
        os.kill(pid, signal.SIGCONT)
    done = subprocess.run([world.tool, "--start"], capture_output=True, text=True, env=world.root_env, timeout=30)
    said = done.stdout.strip()
    # fusefat cannot cut a file: the replay cannot finish it, and keeps it.
    checks.expect(said == COMPLETED or said.startswith(KEPT), "once it answers again the next start deals with it (%r)"
                  % said)
    return 0


def case_moved(world, checks):
    """5: the file renamed, its saved name deleted, its disk unmounted or
    mounted back as another device before the next start."""
    torn_then(world, checks, "renamed", lambda d, name: os.rename(name, os.path.join(d, "z.ico")))
    torn_then(world, checks, "the saved name of the hard link deleted", lambda d, name: os.unlink(name))
    if os.geteuid() != 0:
        return 0
    point = world.folder("tmpfs")
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", point]).returncode != 0:
        print("no tmpfs can be mounted here: the unmounted cases are skipped")
        return 0
    world.mounts.append(point)
    d = os.path.join(point, "icons")
    os.makedirs(d)

    def unmount(d, name):
        subprocess.run(["umount", point], check=True)
        return None

    torn_then(world, checks, "its disk unmounted", unmount, folder=d)
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", point], check=True)
    os.makedirs(d)

    def other_device(d, name):
        torn = read(name)
        subprocess.run(["umount", point], check=True)
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", point], check=True)
        os.makedirs(d)
        os.chown(d, *NOBODY)
        prepare(name, torn, NOBODY, 0o644)
        return None

    torn_then(world, checks, "mounted back as another device", other_device, expect_finished=True, folder=d)
    return 0


def case_foreign_home(world, checks):
    """6: the superuser run with another user's $HOME (sudo -E)."""
    if os.geteuid() != 0:
        print("needs the superuser: skipped")
        return SKIP
    home = world.folder("their-home")
    os.chown(home, *NOBODY)
    env = {k: v for k, v in os.environ.items() if k != "XDG_STATE_HOME"}
    env["HOME"] = home
    d = world.folder("root-icons")
    name = os.path.join(d, "x.ico")
    prepare(name, OLD, (0, 0), 0o644)
    os.link(name, os.path.join(d, "y.ico"))
    done = subprocess.run([world.tool, name, "5"], capture_output=True, text=True, env=env)
    checks.expect(done.stdout.strip() == "Save failed: state folder not writable",
                  "a linked file with another user's home: %r" % done.stdout.strip())
    checks.expect(os.listdir(home) == [], "their home is left as it was: %r" % os.listdir(home))
    alone = os.path.join(d, "alone.ico")
    prepare(alone, OLD, (0, 0), 0o644)
    done = subprocess.run([world.tool, alone, "5"], capture_output=True, text=True, env=env)
    checks.expect(done.stdout.strip() == "Save complete", "a file of one link still saves: %r" % done.stdout.strip())
    checks.expect(os.listdir(home) == [], "their home is still as it was")
    return 0


def case_unfinishable(world, checks):
    """7: a record that cannot be finished (the file read-only since), and a
    damaged one: neither stays forever nor goes unsaid."""
    torn_then(world, checks, "made read-only since", lambda d, name: (os.chmod(name, 0o444), (name, read(name)))[1])
    folder = os.path.join(world.state, "tesselyn")
    os.makedirs(folder, exist_ok=True)
    damaged = os.path.join(folder, "save-%d-abcdef" % ended_pid())
    prepare(damaged, b"TESSAVE1 and then nothing that checks", NOBODY, 0o600)
    notice = world.start()
    checks.expect(notice == SET_ASIDE, "a damaged record: the start says %r" % notice)
    checks.expect(world.records() == [] and recovered(world) == [os.path.basename(damaged)],
                  "a damaged record is set aside in the recovered folder: %r" % recovered(world))
    clear_recovered(world)
    return 0


def case_messages(world, checks):
    """8: a full state folder says so; a file no one may write is refused
    before any record is made, by the superuser too."""
    if os.geteuid() != 0:
        print("needs the superuser: skipped")
        return SKIP
    state = world.folder("full-state")
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", state]).returncode != 0:
        print("no small tmpfs can be mounted here: skipped")
        return SKIP
    world.mounts.append(state)
    os.chown(state, *NOBODY)
    os.makedirs(os.path.join(state, "tesselyn"), mode=0o700)
    os.chown(os.path.join(state, "tesselyn"), *NOBODY)
    try:
        with open(os.path.join(state, "filler"), "wb") as f:
            while True:
                f.write(b"f" * 4096)
                f.flush()
    except OSError:
        pass
    d, name = linked(world, "full-state-icons")
    status, message = world.save("unnamed", name, 5, env=dict(world.env, XDG_STATE_HOME=state))
    checks.expect(message == "Save failed: state folder full", "the state folder's disk full: %r" % message)
    checks.expect(read(name) == OLD, "the state folder's disk full: the file is untouched")
    d = world.folder("protected")
    name = os.path.join(d, "x.ico")
    prepare(name, OLD, (0, 0), 0o444)
    os.link(name, os.path.join(d, "y.ico"))
    fresh = os.path.join(world.base, "fresh-root-state")
    done = subprocess.run(["strace", "-f", "-qq", "-e", "trace=openat", "-o", os.path.join(world.base, "opens.log"),
                           world.tool, name, "5"], capture_output=True, text=True,
                          env=traced(dict(os.environ, XDG_STATE_HOME=fresh)))
    with open(os.path.join(world.base, "opens.log")) as f:
        records = [line for line in f if "/save-" in line]
    checks.expect(done.stdout.strip() == "Save failed: not permitted" and records == [],
                  "the superuser and a 0444 file: %r, records begun: %d" % (done.stdout.strip(), len(records)))
    checks.expect(read(name) == OLD, "the superuser and a 0444 file: untouched")
    return 0


CASES = {
    "rewritten": case_rewritten,
    "inode-reused": case_inode_reused,
    "links": case_links,
    "hung-mount": case_hung_mount,
    "moved": case_moved,
    "foreign-home": case_foreign_home,
    "unfinishable": case_unfinishable,
    "messages": case_messages,
}


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--swap":
        swap(sys.argv[2], sys.argv[3])
        return 0
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--case", required=True, choices=sorted(CASES))
    args = parser.parse_args()
    if os.geteuid() != 0 or shutil.which("setpriv") is None or shutil.which("strace") is None:
        print("needs the superuser (to make folders and mounts of others), setpriv and strace: skipped")
        return SKIP
    checks = Checks()
    world = World(args.tool, checks)
    try:
        status = CASES[args.case](world, checks)
    finally:
        for point in world.mounts:
            subprocess.run(["umount", "-l", point], check=False, stderr=subprocess.DEVNULL)
        world.mounts = []
        world.close()
    return checks.outcome(status)


if __name__ == "__main__":
    sys.exit(main())
