#!/usr/bin/env python3
"""Saves through save_tool as the unprivileged user nobody, in folders and
files prepared here as the superuser: files of other owners and folders that
take no new files keep their owner and mode; failures leave the old file
byte-identical with the editor's messages; pipes and devices are refused
untouched and without a hang; a save loop killed again and again leaves no
temporary file once one more save has run, and a save killed at any of its
system calls (strace) leaves the old or the new file, whole after the next
start; errors injected into putting the old bytes back are reported; ACLs,
user attributes and security labels survive; a missing or shared state
folder closes the in-place route; FAT (fusefat) saves whole. Each case runs
with the unnamed temporary files of Linux and with named ones where that
matters. Exits 77 (skipped) without the superuser or setpriv, and a case
whose tool (strace, setfacl, fusefat) is missing says so and skips.
"""
import argparse
import grp
import os
import pwd
import random
import resource
import shutil
import signal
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

    def outcome(self, status):
        """The exit status: 1 after any failed check, else the case's own."""
        if self.failures:
            print("%d checks failed" % len(self.failures))
            return 1
        return status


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
        # Records of in-place saves: nobody's own state folder.
        self.state = os.path.join(self.base, "state")
        os.makedirs(self.state)
        os.chown(self.state, *NOBODY)
        os.chmod(self.state, 0o700)
        self.env = dict(os.environ, XDG_STATE_HOME=self.state)
        self.root_env = dict(os.environ, XDG_STATE_HOME=os.path.join(self.base, "root-state"))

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

    def records(self):
        folder = os.path.join(self.state, "tesselyn")
        return [n for n in os.listdir(folder) if n.startswith("save-")] if os.path.isdir(folder) else []

    def recovered(self):
        folder = os.path.join(self.state, "tesselyn", "recovered")
        return sorted(os.listdir(folder)) if os.path.isdir(folder) else []

    def start(self, env=None):
        """Starts as the editor does, as nobody: the start's alert."""
        done = subprocess.run(self.command(["--start"]), capture_output=True, text=True, timeout=30,
                              env=env or self.env)
        return done.stdout.strip()

    def save(self, mode, name, colour, file_size_limit=None, env=None):
        """One save as nobody: (exit status, message)."""
        def limit():
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, file_size_limit))

        try:
            done = subprocess.run(self.command(MODES[mode] + [name, str(colour)]), capture_output=True, text=True,
                                  timeout=30, preexec_fn=limit if file_size_limit else None, env=env or self.env)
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
        ("own write-only 0200 file", NOBODY, 0o755, NOBODY, 0o200, False),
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
            checks.expect(world.records() == [], "%s: no record left" % label)


def expect_untouched(world, checks, label, mode, name, expected, limit=None, env=None):
    d = os.path.dirname(name)
    existed = os.path.lexists(name)
    regular = os.path.isfile(name)  # only these are read: opening a pipe waits
    old = read(name) if regular else None
    owner = look(name) if existed else None
    before = sorted(os.listdir(d)) if os.path.isdir(d) else None
    status, message = world.save(mode, name, 7, limit, env)
    checks.expect(status == 1 and message == expected, "%s: %r, wanted %r" % (label, message, expected))
    if regular:
        checks.expect(read(name) == old, "%s: the old file is byte-identical" % label)
    if existed:
        checks.expect(look(name) == owner, "%s: owner and mode unchanged" % label)
    else:
        checks.expect(not os.path.exists(name), "%s: nothing is created" % label)
    if before is not None:
        checks.expect(sorted(os.listdir(d)) == before, "%s: nothing else left" % label)
    checks.expect(world.records() == [], "%s: no record left" % label)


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
        # In place, the old bytes a save covers must be read first.
        ("a write-only linked file", NOBODY, 0o755, NOBODY, 0o200, None, "Save failed: not permitted"),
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


NOTICE = "Interrupted save completed"
ROUTES = ["rename", "in place"]


def kill_folder(world, label, route):
    """A folder for nobody with loop.ico, written in place when linked."""
    d = world.folder(label)
    os.chown(d, *NOBODY)
    name = os.path.join(d, "loop.ico")
    prepare(name, OLD, NOBODY, 0o644)
    if route == "in place":
        os.link(name, os.path.join(d, "other.ico"))
    return d, name


def case_kills(world, checks, kills):
    """Random kills of a save loop: right after each, the file may be torn
    only by an in-place save, and the next start makes it whole."""
    rng = random.Random(10)
    icons = {world.reference(c) for c in range(1, 16)} | {OLD}
    for mode, route in [("unnamed", "rename"), ("named", "rename"), ("unnamed", "in place")]:
        label = "%s, %s" % (route, mode)
        d, name = kill_folder(world, "kills-%s-%s" % (mode, route.replace(" ", "-")), route)
        torn = notices = 0
        whole = True
        for _ in range(kills):
            loop = subprocess.Popen(world.command(MODES[mode] + ["--loop", name]), stdout=subprocess.DEVNULL,
                                    env=world.env)
            try:
                loop.wait(timeout=rng.uniform(0.01, 0.06))
            except subprocess.TimeoutExpired:
                pass
            loop.kill()
            loop.wait()
            torn += read(name) not in icons
            notices += world.start() == NOTICE
            whole = whole and read(name) in icons and world.records() == []
        print("%s: %d kills, %d left a torn file, %d finished at the next start" % (label, kills, torn, notices))
        checks.expect(whole, "killed saves (%s): after the next start the file is a whole icon" % label)
        if route == "rename":
            checks.expect(torn == 0, "killed saves (%s): the file is always whole" % label)
        checks.expect(notices >= torn, "killed saves (%s): every torn file was finished" % label)
        left = [n for n in os.listdir(d) if n not in ("loop.ico", "other.ico")]
        print("%s: %d kills left %d temporary files" % (label, kills, len(left)))
        status, message = world.save(mode, name, 9)
        checks.expect(status == 0 and message == "Save complete", "the save after the kills (%s): %r" % (label, message))
        checks.expect(sorted(set(os.listdir(d)) - {"other.ico"}) == ["loop.ico"],
                      "after one more save (%s) only the icon is left: %r" % (label, sorted(os.listdir(d))))


def traced(env):
    """The environment for a run under strace: LeakSanitizer cannot work
    under ptrace and would end a sanitized tool at its exit."""
    asan = env.get("ASAN_OPTIONS", "")
    return dict(env, ASAN_OPTIONS=(asan + ":" if asan else "") + "detect_leaks=0")


def trace_of(world, command, target, env=None):
    """The system calls a run makes from its first use of target on."""
    log = os.path.join(world.base, "trace.log")
    subprocess.run(["strace", "-qq", "-s", "4096", "-o", log] + command, stdout=subprocess.DEVNULL,
                   env=traced(env or world.env), check=False)
    names = []
    with open(log, encoding="utf-8", errors="replace") as f:
        for line in f:
            if "(" in line and line[0].isalpha():
                names.append((line[:line.index("(")], '"%s"' % target in line))
    # After the tool's own start: its command line names the target too.
    started = max(i for i, (n, _) in enumerate(names) if n == "execve")
    first = next(i for i, (_, mentions) in enumerate(names) if mentions and i > started)
    return [n for n, _ in names], first


def case_injected_kills(world, checks, before):
    """A SIGKILL at every system call of the save in turn, on each route: the
    file is the old or the new one, whole, after the next start (with
    --before, an older tool without starts is only counted)."""
    if shutil.which("strace") is None:
        print("no strace: the injected kills are skipped")
        return SKIP
    new = world.reference(5)
    routes = [("rename", "unnamed"), ("rename", "named"), ("in place", "unnamed"), ("new file", "unnamed")]
    for route, mode in routes:
        label = "%s, %s" % (route, mode)

        def fresh(index):
            # Each run meets the state folder as the traced one did: not made yet.
            shutil.rmtree(os.path.join(world.state, "tesselyn"), ignore_errors=True)
            d, name = kill_folder(world, "inject-%s-%s-%d" % (mode, route.replace(" ", "-"), index),
                                  "rename" if route == "new file" else route)
            if route == "new file":
                os.unlink(name)
            return name

        name = fresh(0)
        command = world.command(MODES[mode] + [name, "5"])
        names, first = trace_of(world, command, name)
        torn = finished = missed = 0
        for index in range(first, len(names)):
            call = names[index]
            when = names[:index + 1].count(call)
            name = fresh(index + 1)
            old = read(name) if os.path.exists(name) else None
            command = world.command(MODES[mode] + [name, "5"])
            run = subprocess.run(["strace", "-qq", "-o", "/dev/null", "-e", "trace=" + call,
                                  "-e", "inject=%s:signal=SIGKILL:when=%d" % (call, when)] + command,
                                 stdout=subprocess.DEVNULL, env=traced(world.env), check=False)
            if run.returncode != -signal.SIGKILL:
                missed += 1
                print("%s: the kill at %s #%d did not happen (status %d)" % (label, call, when, run.returncode))
                continue
            now = read(name) if os.path.exists(name) else None
            torn += now not in (old, new)
            if before:
                continue
            notice = world.start() == NOTICE
            finished += notice
            now = read(name) if os.path.exists(name) else None
            checks.expect(now in (old, new), "%s: killed at %s #%d, the file is neither old nor new after the next start"
                          % (label, call, when))
            checks.expect(not notice or now == new, "%s: killed at %s #%d, the notice without the new file"
                          % (label, call, when))
            checks.expect(world.records() == [], "%s: killed at %s #%d, a record is left" % (label, call, when))
            checks.expect(world.recovered() == [], "%s: killed at %s #%d, the record did not know its torn file: %r"
                          % (label, call, when, world.recovered()))
        kills = len(names) - first - missed
        print("%s: %d kills at the save's system calls, %d left a torn file, %d finished at the next start"
              % (label, kills, torn, finished))
        checks.expect(missed == 0, "%s: %d planned kills did not happen" % (label, missed))
    return 0


def case_restore_failure(world, checks):
    """Errors injected into an in-place save and into putting the old bytes
    back: a restore that fails is reported, and its record then makes the
    file the new one at the next start; one that works leaves the old file."""
    if shutil.which("strace") is None:
        print("no strace: the restore failures are skipped")
        return SKIP
    short = b"the old icon"
    # (what, old bytes, the errors: system call, error, from which of the
    # target's calls on (+: every later one too), message, file afterwards)
    cases = [
        ("the sync after the cut fails", OLD, [("fsync", "EIO", "0")], "Save failed: old file not put back", "new"),
        ("the sync fails, the file is put back", short, [("fsync", "EIO", "0")], "Save failed: cannot write the file",
         "old"),
        ("the sync fails, and so does every later one", short, [("fsync", "EIO", "0+")],
         "Save failed: old file not put back", "new"),
        ("the sync fails, and so does the cut back", short, [("fsync", "EIO", "0"), ("ftruncate", "EIO", "0+")],
         "Save failed: old file not put back", "new"),
    ]
    for index, (what, old, errors, expected, after) in enumerate(cases):
        d = world.folder("restore-%d" % index)
        os.chown(d, *NOBODY)
        name = os.path.join(d, "icon.ico")
        prepare(name, old, NOBODY, 0o644)
        os.link(name, os.path.join(d, "other.ico"))
        command = world.command([name, "5"])
        # The target's first sync comes after the record's and its folder's;
        # its first cut is the save's (old is longer) or the put-back's.
        injections = []
        for call, error, when in errors:
            ordinal = 3 if call == "fsync" else 1
            injections += ["-e", "inject=%s:error=%s:when=%d%s" % (call, error, ordinal, "+" if "+" in when else "")]
        prepare(name, old, NOBODY, 0o644)
        done = subprocess.run(["strace", "-qq", "-o", "/dev/null"] + injections + command, capture_output=True,
                              text=True, env=traced(world.env))
        message = done.stdout.strip()
        checks.expect(message == expected, "%s: %r, wanted %r" % (what, message, expected))
        left = world.records()
        checks.expect(len(left) == (1 if after == "new" else 0), "%s: records left %r" % (what, left))
        notice = world.start()
        wanted = world.reference(5) if after == "new" else old
        checks.expect(read(name) == wanted, "%s: the file is the %s one after the next start" % (what, after))
        checks.expect((notice == NOTICE) == (after == "new"), "%s: the start said %r" % (what, notice))
        checks.expect(world.records() == [], "%s: no record after the next start" % what)
    return 0


def case_state_folder(world, checks):
    """Without a state folder of nobody's own, a file that can only be written
    in place is refused untouched; the rename route needs none."""
    unwritable = world.folder("state-root")  # the superuser's, mode 0755
    shared = world.folder("state-shared")
    os.chown(shared, *NOBODY)
    os.chmod(shared, 0o777)
    cases = [("a state folder nobody cannot make", os.path.join(unwritable, "state")),
             ("a state folder others can write", shared)]
    os.makedirs(os.path.join(shared, "tesselyn"))
    os.chown(os.path.join(shared, "tesselyn"), *NOBODY)
    os.chmod(os.path.join(shared, "tesselyn"), 0o777)
    for index, (what, state) in enumerate(cases):
        env = dict(world.env, XDG_STATE_HOME=state)
        d = world.folder("state-%d" % index)
        name = os.path.join(d, "icon.ico")
        prepare(name, OLD, NOBODY, 0o644)
        os.link(name, os.path.join(d, "other.ico"))
        os.chown(d, *NOBODY)
        expect_untouched(world, checks, what + ", linked file", "unnamed", name, "Save failed: state folder not writable",
                         env=env)
        alone = os.path.join(d, "alone.ico")
        prepare(alone, OLD, NOBODY, 0o644)
        status, message = world.save("unnamed", alone, 5, env=env)
        checks.expect(status == 0 and read(alone) == world.reference(5), "%s, a file of one link: %r" % (what, message))
    # Neither $XDG_STATE_HOME nor $HOME: no records, so the same refusal.
    env = {k: v for k, v in world.env.items() if k not in ("XDG_STATE_HOME", "HOME")}
    d = world.folder("state-none")
    name = os.path.join(d, "icon.ico")
    prepare(name, OLD, NOBODY, 0o644)
    os.link(name, os.path.join(d, "other.ico"))
    os.chown(d, *NOBODY)
    expect_untouched(world, checks, "no home at all", "unnamed", name, "Save failed: state folder not writable", env=env)


def attributes_of(path):
    """Every extended attribute, ACL included, as getfattr dumps it."""
    done = subprocess.run(["getfattr", "--absolute-names", "-d", "-m", "-", "-e", "hex", path], capture_output=True,
                          text=True, check=True)
    return sorted(line for line in done.stdout.splitlines() if "=" in line)


def writable_by_nobody(path):
    return subprocess.run(["setpriv", "--reuid=%d" % NOBODY_UID, "--regid=%d" % NOGROUP, "--clear-groups",
                           "sh", "-c", "test -w \"$0\"", path]).returncode == 0


def case_attributes(world, checks):
    """ACLs and extended attributes survive every save: copied onto the new
    file, or, where one cannot be copied, by a save in place."""
    for tool in ("setfacl", "setfattr", "getfattr"):
        if shutil.which(tool) is None:
            print("no %s (packages acl and attr): the attribute cases are skipped" % tool)
            return SKIP
    probe = os.path.join(world.folder("label-probe"), "f")
    prepare(probe, b"", (0, 0), 0o644)
    def takes(*command):
        return subprocess.run(list(command) + [probe], capture_output=True).returncode == 0
    if not takes("setfacl", "-m", "u:daemon:rw"):
        print("this file system takes no ACL: the attribute cases are skipped")
        return SKIP
    has_user = takes("setfattr", "-n", "user.tesselyn", "-v", "1")
    has_labels = takes("setfattr", "-n", "security.tesselyn", "-v", "1")
    if not has_user:
        print("this file system takes no user attribute: only ACLs and labels are tried")
    if not has_labels:
        print("this file system takes no security label: that case is left out")
    # (what, saved by, owner, ACL entries, user attribute, security label, written in place)
    cases = [
        ("an ACL that lets nobody write, saved by its owner", "root", (0, 0), "u:nobody:rw", True, False, False),
        ("an ACL and a user attribute on nobody's file", "nobody", NOBODY, "u:daemon:rw,g::r", True, False, False),
        ("no ACL, in a folder whose default ACL a new file would take", "nobody", NOBODY, None, False, False,
         False),
    ]
    if has_labels:
        cases.append(("a security label nobody cannot set", "nobody", NOBODY, None, True, True, True))
        cases.append(("a security label, saved by the superuser", "root", (0, 0), None, True, True, False))
    for mode in MODES:
        for index, (what, saver, owner, acl, user_attribute, label_set, in_place) in enumerate(cases):
            label = "%s (%s)" % (what, mode)
            d = world.folder("attributes-%s-%d" % (mode, index))
            name = os.path.join(d, "icon.ico")
            prepare(name, OLD, owner, 0o644)
            os.chown(d, *owner)
            if acl is None and not label_set:
                subprocess.run(["setfacl", "-d", "-m", "u:daemon:rwx", d], check=True)
            if acl:
                subprocess.run(["setfacl", "-m", acl, name], check=True)
            if user_attribute and has_user:
                subprocess.run(["setfattr", "-n", "user.tesselyn", "-v", "kept", name], check=True)
            if label_set:
                subprocess.run(["setfattr", "-n", "security.tesselyn", "-v", "label", name], check=True)
            before, was, inode = attributes_of(name), look(name), os.stat(name).st_ino
            nobody_could = writable_by_nobody(name)
            if saver == "nobody":
                status, message = world.save(mode, name, 5)
            else:
                done = subprocess.run([world.tool] + MODES[mode] + [name, "5"], capture_output=True, text=True,
                                      env=world.root_env)
                status, message = done.returncode, done.stdout.strip()
            checks.expect(status == 0 and read(name) == world.reference(5), "%s: saved (%r)" % (label, message))
            checks.expect(attributes_of(name) == before, "%s: attributes %r, were %r" % (label, attributes_of(name),
                                                                                       before))
            checks.expect(look(name) == was, "%s: owner and mode kept" % label)
            checks.expect(writable_by_nobody(name) == nobody_could, "%s: nobody's access kept" % label)
            checks.expect((os.stat(name).st_ino == inode) == in_place,
                          "%s: %s" % (label, "written in place" if in_place else "replaced by a new file"))
            checks.expect(sorted(os.listdir(d)) == ["icon.ico"], "%s: nothing else left" % label)
    return 0


def case_fat(world, checks):
    """On FAT (through FUSE), which keeps no owner or mode, a save still
    replaces the file whole, and survives kills at each system call."""
    if shutil.which("fusefat") is None or shutil.which("mkfs.fat") is None or not os.path.exists("/dev/fuse"):
        print("no fusefat, mkfs.fat or /dev/fuse: the FAT case is skipped")
        return SKIP
    image = os.path.join(world.base, "fat.img")
    with open(image, "wb") as f:
        f.truncate(4 << 20)
    subprocess.run(["mkfs.fat", image], check=True, stdout=subprocess.DEVNULL)
    point = world.folder("fat")
    mounted = subprocess.run(["fusefat", "-o", "rw+", image, point], capture_output=True, text=True)
    if mounted.returncode != 0:
        print("fusefat cannot mount here (%s): the FAT case is skipped" % mounted.stderr.strip())
        return SKIP
    world.mounts.append(point)
    name = os.path.join(point, "icon.ico")
    with open(name, "wb") as f:
        f.write(OLD)
    was = look(name)
    for mode in MODES:
        done = subprocess.run([world.tool] + MODES[mode] + [name, "6"], capture_output=True, text=True, env=world.root_env)
        checks.expect(done.returncode == 0 and read(name) == world.reference(6), "FAT (%s): saved (%r)"
                      % (mode, done.stdout))
        checks.expect(look(name) == was, "FAT (%s): owner and mode as before" % mode)
        checks.expect(sorted(os.listdir(point)) == ["icon.ico"], "FAT (%s): nothing else left" % mode)
    if shutil.which("strace") is None:
        print("no strace: the kills on FAT are skipped")
        return 0
    os.unlink(name)  # fusefat cannot cut a file
    with open(name, "wb") as f:
        f.write(OLD)
    names, first = trace_of(world, [world.tool, name, "5"], name, world.root_env)
    torn = 0
    for index in range(first, len(names)):
        call = names[index]
        when = names[:index + 1].count(call)
        if os.path.exists(name):
            os.unlink(name)  # fusefat cannot cut a file
        with open(name, "wb") as f:
            f.write(OLD)
        run = subprocess.run(["strace", "-qq", "-o", "/dev/null", "-e", "trace=" + call,
                              "-e", "inject=%s:signal=SIGKILL:when=%d" % (call, when), world.tool, name, "5"],
                             stdout=subprocess.DEVNULL, env=traced(world.root_env), check=False)
        torn += read(name) not in (OLD, world.reference(5))
        subprocess.run([world.tool, "--start"], stdout=subprocess.DEVNULL, env=world.root_env, check=False)
        checks.expect(read(name) in (OLD, world.reference(5)), "FAT: killed at %s #%d (status %d), the file is torn"
                      % (call, when, run.returncode))
    print("FAT: %d kills at the save's system calls, %d left a torn file" % (len(names) - first, torn))
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--case", required=True, choices=["owners", "failures", "full-disk", "not-regular", "kills",
                                                          "injected-kills", "restore-failure", "state-folder", "attributes",
                                                          "fat"])
    parser.add_argument("--kills", type=int, default=150)
    parser.add_argument("--before", action="store_true", help="count torn files of a tool without --start")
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
        elif args.case == "injected-kills":
            status = case_injected_kills(world, checks, args.before)
        elif args.case == "restore-failure":
            status = case_restore_failure(world, checks)
        elif args.case == "state-folder":
            case_state_folder(world, checks)
        elif args.case == "attributes":
            status = case_attributes(world, checks)
        elif args.case == "fat":
            status = case_fat(world, checks)
        else:
            case_kills(world, checks, args.kills)
    finally:
        world.close()
    return checks.outcome(status)


if __name__ == "__main__":
    sys.exit(main())
