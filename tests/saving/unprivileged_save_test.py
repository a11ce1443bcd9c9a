#!/usr/bin/env python3
"""Saves through save_tool as the unprivileged user nobody, in folders and
files prepared here as the superuser: files of other owners and folders that
take no new files keep their owner and mode; failures leave the old file
byte-identical with the editor's messages; pipes and devices are refused
untouched and without a hang; a save loop killed again and again leaves no
temporary file once one more save has run. Each case runs with the unnamed
temporary files of Linux and with named ones. Exits 77 (skipped) without the
superuser or setpriv.
"""
import argparse
import grp
import os
import pwd
import random
import resource
import shutil
import stat
import subprocess
import sys
import tempfile

SKIP = 77
MODES = {"unnamed": [], "named": ["--named"]}


def user(name, fallback):
    try:
        entry = pwd.getpwnam(name)
        return entry.pw_uid, entry.pw_gid
    except KeyError:
        return fallback


def group(name, fallback):
    try:
        return grp.getgrnam(name).gr_gid
    except KeyError:
        return fallback


NOBODY_UID = user("nobody", (65534, 65534))[0]
NOGROUP = group("nogroup", 65534)
NOBODY = (NOBODY_UID, NOGROUP)
OTHER = user("daemon", (1, 1))  # a second ordinary user


class Checks:
    def __init__(self):
        self.failures = []

    def expect(self, condition, what):
        if not condition:
            self.failures.append(what)
            print("FAIL:", what)
        return condition


class World:
    def __init__(self, tool, checks):
        self.checks = checks
        self.base = tempfile.mkdtemp(prefix="tesselyn-saving-")
        os.chmod(self.base, 0o755)
        os.makedirs(os.path.join(self.base, "bin"))
        self.tool = os.path.join(self.base, "bin", "save_tool")
        shutil.copy(tool, self.tool)
        os.chmod(self.tool, 0o755)
        self.references = {}
        self.mounts = []

    def close(self):
        for point in reversed(self.mounts):
            subprocess.run(["umount", point], check=False)
        shutil.rmtree(self.base, ignore_errors=True)

    def reference(self, colour):
        """The bytes a save of an icon filled with colour writes."""
        if colour not in self.references:
            name = os.path.join(self.base, "bin", "ref%d.ico" % colour)
            subprocess.run([self.tool, name, str(colour)], check=True, stdout=subprocess.DEVNULL)
            with open(name, "rb") as f:
                self.references[colour] = f.read()
        return self.references[colour]

    def folder(self, name):
        path = os.path.join(self.base, name)
        os.makedirs(path)
        return path

    def command(self, args):
        return ["setpriv", "--reuid=%d" % NOBODY_UID, "--regid=%d" % NOGROUP, "--clear-groups", self.tool] + args

    def save(self, mode, name, colour, file_size_limit=None):
        """One save as nobody: (exit status, message)."""
        def limit():
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, file_size_limit))

        try:
            done = subprocess.run(self.command(MODES[mode] + [name, str(colour)]), capture_output=True, text=True,
                                  timeout=30, preexec_fn=limit if file_size_limit else None)
        except subprocess.TimeoutExpired:
            return None, "(did not finish: it hung)"
        if done.stderr:
            print(done.stderr, file=sys.stderr)
        return done.returncode, done.stdout.strip()


def prepare(path, content, owner, mode):
    with open(path, "wb") as f:
        f.write(content)
    os.chown(path, *owner)
    os.chmod(path, mode)


def look(path):
    st = os.stat(path)
    return st.st_uid, st.st_gid, stat.S_IMODE(st.st_mode)


def read(path):
    with open(path, "rb") as f:
        return f.read()


OLD = bytes(range(256)) * 8  # longer than an icon: a save must cut it


def case_owners(world, checks):
    # (what, folder owner, folder mode, file owner, file mode, second link)
    cases = [
        ("own 0644 file in a folder of mode 0555", NOBODY, 0o555, NOBODY, 0o644, False),
        ("another user's 0666 file in a sticky 1777 folder", (0, 0), 0o1777, OTHER, 0o666, False),
        ("another user's group-writable file in a writable folder", NOBODY, 0o755, (OTHER[0], NOGROUP), 0o664,
         False),
        ("own file with a second link", NOBODY, 0o755, NOBODY, 0o644, True),
        ("own 0600 file in an own folder", NOBODY, 0o755, NOBODY, 0o600, False),
    ]
    for mode in MODES:
        for index, (what, folder_owner, folder_mode, file_owner, file_mode, linked) in enumerate(cases):
            label = "%s (%s)" % (what, mode)
            d = world.folder("owners-%s-%d" % (mode, index))
            name = os.path.join(d, "icon.ico")
            prepare(name, OLD, file_owner, file_mode)
            if linked:
                os.link(name, os.path.join(d, "other.ico"))
            os.chown(d, *folder_owner)
            os.chmod(d, folder_mode)
            before = sorted(os.listdir(d))
            status, message = world.save(mode, name, 5)
            checks.expect(status == 0 and message == "Save complete", "%s: saved (%r)" % (label, message))
            checks.expect(read(name) == world.reference(5), "%s: the new icon is there" % label)
            checks.expect(look(name) == (file_owner[0], file_owner[1], file_mode),
                          "%s: owner and mode kept (%r)" % (label, look(name)))
            if linked:
                checks.expect(read(os.path.join(d, "other.ico")) == world.reference(5),
                              "%s: the other link sees the new icon" % label)
            checks.expect(sorted(os.listdir(d)) == before, "%s: nothing else left" % label)


def expect_untouched(world, checks, label, mode, name, expected, limit=None):
    d = os.path.dirname(name)
    existed = os.path.lexists(name)
    regular = os.path.isfile(name)  # only these are read: opening a pipe waits
    old = read(name) if regular else None
    owner = look(name) if existed else None
    before = sorted(os.listdir(d)) if os.path.isdir(d) else None
    status, message = world.save(mode, name, 7, limit)
    checks.expect(status == 1 and message == expected, "%s: %r, wanted %r" % (label, message, expected))
    if regular:
        checks.expect(read(name) == old, "%s: the old file is byte-identical" % label)
    if existed:
        checks.expect(look(name) == owner, "%s: owner and mode unchanged" % label)
    else:
        checks.expect(not os.path.exists(name), "%s: nothing is created" % label)
    if before is not None:
        checks.expect(sorted(os.listdir(d)) == before, "%s: nothing else left" % label)


def case_failures(world, checks):
    # (what, folder owner, folder mode, file owner, file mode or None for no file, file-size limit, message)
    short = b"the old icon"
    cases = [
        ("a missing folder", None, None, None, None, None, "Save failed: folder not found"),
        ("another user's file and folder", (0, 0), 0o755, OTHER, 0o644, None, "Save failed: not permitted"),
        ("a new file in a folder of mode 0555", NOBODY, 0o555, None, None, None, "Save failed: not permitted"),
        ("an own write-protected file", NOBODY, 0o755, NOBODY, 0o444, None, "Save failed: not permitted"),
        ("a file-size limit", NOBODY, 0o755, NOBODY, 0o644, 300, "Save failed: disk full"),
        ("a file-size limit, written in place", NOBODY, 0o555, NOBODY, 0o644, 300, "Save failed: disk full"),
        ("a file-size limit on a linked file", NOBODY, 0o755, NOBODY, 0o644, 300, "Save failed: disk full"),
    ]
    for mode in MODES:
        for index, (what, folder_owner, folder_mode, file_owner, file_mode, limit, expected) in enumerate(cases):
            label = "%s (%s)" % (what, mode)
            d = world.folder("failures-%s-%d" % (mode, index))
            name = os.path.join(d, "icon.ico")
            if folder_owner is None:
                name = os.path.join(d, "absent", "icon.ico")
            else:
                if file_mode is not None:
                    prepare(name, short if limit else OLD, file_owner, file_mode)
                if "linked" in what:
                    os.link(name, os.path.join(d, "other.ico"))
                os.chown(d, *folder_owner)
                os.chmod(d, folder_mode)
            expect_untouched(world, checks, label, mode, name, expected, limit)


def case_full_disk(world, checks):
    for mode in MODES:
        d = world.folder("full-%s" % mode)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k,mode=0755", "tmpfs", d],
                                 capture_output=True, text=True)
        if mounted.returncode != 0:
            print("no small tmpfs can be mounted here (%s): the full-disk case is skipped" % mounted.stderr.strip())
            return SKIP
        world.mounts.append(d)
        # An empty file has no room of its own; a short one has a whole page.
        prepare(os.path.join(d, "empty.ico"), b"", NOBODY, 0o644)
        prepare(os.path.join(d, "page.ico"), b"p" * 4096, NOBODY, 0o644)
        filler = os.open(os.path.join(d, "filler"), os.O_WRONLY | os.O_CREAT, 0o644)
        try:
            while os.write(filler, b"f" * 4096) > 0:
                pass
        except OSError:
            pass
        finally:
            os.close(filler)
        os.chown(d, *NOBODY)
        label = "full disk (%s)" % mode
        expect_untouched(world, checks, label + ", empty old file", mode, os.path.join(d, "empty.ico"),
                         "Save failed: disk full")
        expect_untouched(world, checks, label + ", new file", mode, os.path.join(d, "new.ico"),
                         "Save failed: disk full")
        # Where the old file's own room holds the new bytes a plain write
        # works, and so does the save, in place.
        status, message = world.save(mode, os.path.join(d, "page.ico"), 3)
        checks.expect(status == 0 and message == "Save complete", "%s, longer old file: %r" % (label, message))
        checks.expect(read(os.path.join(d, "page.ico")) == world.reference(3), "%s: the new icon is there" % label)
        checks.expect(sorted(os.listdir(d)) == ["empty.ico", "filler", "page.ico"], "%s: nothing else left" % label)
    return 0


def case_not_regular(world, checks):
    for mode in MODES:
        d = world.folder("special-%s" % mode)
        fifo = os.path.join(d, "pipe.ico")
        os.mkfifo(fifo, 0o666)
        os.symlink("pipe.ico", os.path.join(d, "to-pipe.ico"))
        os.mkdir(os.path.join(d, "folder.ico"))
        os.chown(d, *NOBODY)
        refused = "Save failed: not a regular file"
        for name in ["pipe.ico", "to-pipe.ico", "folder.ico"]:
            expect_untouched(world, checks, "%s (%s)" % (name, mode), mode, os.path.join(d, name), refused)
        # With a reader waiting, nothing reaches it.
        reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        try:
            expect_untouched(world, checks, "a pipe with a reader (%s)" % mode, mode, fifo, refused)
            try:
                got = os.read(reader, 4096)
            except BlockingIOError:
                got = b""
            checks.expect(got == b"", "a pipe with a reader (%s): nothing written into it" % mode)
        finally:
            os.close(reader)
        checks.expect(stat.S_ISFIFO(os.lstat(fifo).st_mode), "the pipe is still a pipe")
        for device in ["/dev/null", "/dev/full"]:
            if os.path.exists(device):
                status, message = world.save(mode, device, 7)
                checks.expect(status == 1 and message == refused, "%s (%s): %r" % (device, mode, message))


def case_kills(world, checks, kills):
    rng = random.Random(10)
    for mode in MODES:
        d = world.folder("kills-%s" % mode)
        os.chown(d, *NOBODY)
        name = os.path.join(d, "loop.ico")
        world.save(mode, name, 1)
        icons = {world.reference(c) for c in range(1, 16)}
        whole = True
        for _ in range(kills):
            loop = subprocess.Popen(world.command(MODES[mode] + ["--loop", name]), stdout=subprocess.DEVNULL)
            try:
                loop.wait(timeout=rng.uniform(0.01, 0.06))
            except subprocess.TimeoutExpired:
                pass
            loop.kill()
            loop.wait()
            whole = whole and read(name) in icons
        checks.expect(whole, "killed saves (%s): the file is always a whole icon" % mode)
        left = [n for n in os.listdir(d) if n != "loop.ico"]
        print("%s: %d kills left %d temporary files" % (mode, kills, len(left)))
        status, message = world.save(mode, name, 9)
        checks.expect(status == 0 and message == "Save complete", "the save after the kills (%s): %r" % (mode, message))
        checks.expect(os.listdir(d) == ["loop.ico"], "after one more save (%s) only the icon is left: %r"
                      % (mode, sorted(os.listdir(d))))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--case", required=True, choices=["owners", "failures", "full-disk", "not-regular", "kills"])
    parser.add_argument("--kills", type=int, default=200)
    args = parser.parse_args()
    if os.geteuid() != 0:
        print("needs the superuser to prepare folders of other owners")
        return SKIP
    if shutil.which("setpriv") is None:
        print("no setpriv")
        return SKIP
    checks = Checks()
    world = World(args.tool, checks)
    try:
        status = 0
        if args.case == "owners":
            case_owners(world, checks)
        elif args.case == "failures":
            case_failures(world, checks)
        elif args.case == "full-disk":
            status = case_full_disk(world, checks)
        elif args.case == "not-regular":
            case_not_regular(world, checks)
        else:
            case_kills(world, checks, args.kills)
    finally:
        world.close()
    if checks.failures:
        print("%d checks failed" % len(checks.failures))
        return 1
    return status


if __name__ == "__main__":
    sys.exit(main())
