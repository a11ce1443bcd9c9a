#include "platform/posix_files.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "platform/posix_io.h"
#include "platform/save_record.h"
#include "support/file_fixture.h"

namespace {

// A listening Unix socket at a path, closed at the end.
class UnixSocket {
 public:
  // Bound by its name inside the folder: a socket's path has room for
  // only about 100 bytes, less than a temporary folder may take.
  UnixSocket(const std::filesystem::path& folder, const std::string& name) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.size() >= sizeof address.sun_path) return;
    name.copy(address.sun_path, name.size());
    InFolder here(folder);
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~UnixSocket() {
    if (fd_ >= 0) ::close(fd_);
  }
  UnixSocket(const UnixSocket&) = delete;
  UnixSocket& operator=(const UnixSocket&) = delete;
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Counts the opens of the watched names.
class OpenWatch {
 public:
  OpenWatch() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
  ~OpenWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;
  bool ok() const { return fd_ >= 0; }
  bool Add(const std::string& path) {
    return ::inotify_add_watch(fd_, path.c_str(), IN_OPEN | IN_MODIFY) >= 0;
  }
  int Opens() {
    int events = 0;
    alignas(inotify_event) char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd_, buffer, sizeof buffer)) > 0) {
      for (char* p = buffer; p < buffer + n;
           p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
        ++events;
    }
    return events;
  }

 private:
  int fd_;
};

struct PosixFilesTest : ::testing::Test {
  PosixFiles files;
  TempFolder folder;
  const Bytes icon = Bytes(766, 0x5A);

  void SetUp() override { ASSERT_TRUE(folder.ok()); }
  WriteOutcome Write(const std::string& name, const Bytes& bytes) {
    return files.WriteWholeFile(name, bytes.data(), bytes.size());
  }
  mode_t ModeOf(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode;
  }
};

TEST(HostPathTest, BackslashesSeparateAndLatin1BecomesUtf8) {
  EXPECT_EQ(HostPath("icons\\ship.ico"), "icons/ship.ico");
  EXPECT_EQ(HostPath("/tmp/a.ico"), "/tmp/a.ico");
  EXPECT_EQ(HostPath("\xC4pfel.ico"), "\xC3\x84pfel.ico");
}

TEST_F(PosixFilesTest, OnlyRegularFilesOpenForReading) {
  WriteFile(folder / "plain.ico", icon);
  WriteFile(folder / "locked.ico", icon);
  ASSERT_EQ(::chmod((folder / "locked.ico").c_str(), 0444), 0);
  ASSERT_EQ(::mkdir((folder / "sub.ico").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo((folder / "pipe.ico").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("plain.ico", (folder / "link.ico").c_str()), 0);
  struct Case {
    std::string name;
    bool opens;
  };
  const Case cases[] = {
      {folder / "plain.ico", true},
      {folder / "locked.ico", true},
      {folder / "link.ico", true},
      {folder / "missing.ico", false},
      {folder / "sub.ico", false},
      {folder / "pipe.ico", false},
      {"/dev/zero", false},
      {"", false},
      {std::string("a\0b", 3), false},
  };
  for (const Case& c : cases) {
    int h = files.OpenForReading(c.name);
    EXPECT_EQ(h >= 0, c.opens) << c.name;
    if (h >= 0) files.Close(h);
  }
}

// What the overwrite question goes by: a file that cannot be read still
// exists, and whatever is not a regular file is told apart from nothing.
TEST_F(PosixFilesTest, KindsOfName) {
  WriteFile(folder / "plain.ico", icon);
  WriteFile(folder / "write-only.ico", icon);
  ASSERT_EQ(::chmod((folder / "write-only.ico").c_str(), 0200), 0);
  ASSERT_EQ(::mkdir((folder / "sub.ico").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo((folder / "pipe.ico").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("plain.ico", (folder / "link.ico").c_str()), 0);
  ASSERT_EQ(::symlink("missing.ico", (folder / "dangling.ico").c_str()), 0);
  struct Case {
    std::string name;
    FileKind kind;
  };
  const Case cases[] = {
      {folder / "plain.ico", FileKind::Regular},
      {folder / "write-only.ico", FileKind::Regular},
      {folder / "link.ico", FileKind::Regular},
      {folder / "missing.ico", FileKind::Missing},
      {folder / "dangling.ico", FileKind::Missing},
      {folder / "plain.ico/x", FileKind::Missing},
      {folder / "sub.ico", FileKind::Other},
      {folder / "pipe.ico", FileKind::Other},
      {"/dev/null", FileKind::Other},
      {"", FileKind::Missing},
      {std::string("a\0b", 3), FileKind::Missing},
  };
  for (const Case& c : cases) EXPECT_EQ(files.KindOf(c.name), c.kind) << c.name;
}

TEST_F(PosixFilesTest, HandlesStayApartWhileOpen) {
  WriteFile(folder / "a", Bytes{'a'});
  WriteFile(folder / "b", Bytes{'b'});
  int a = files.OpenForReading(folder / "a");
  int b = files.OpenForReading(folder / "b");
  ASSERT_NE(a, b);
  uint8_t byte = 0;
  files.ReadAt(b, 0, &byte, 1);
  EXPECT_EQ(byte, 'b');
  files.Close(a);
  files.ReadAt(b, 0, &byte, 1);
  EXPECT_EQ(byte, 'b');
  files.Close(b);
}

// The write tests run with both kinds of temporary file.
struct WriteTest : PosixFilesTest, ::testing::WithParamInterface<TemporaryFiles> {
  WriteTest() : named(GetParam()) {}
  WriteOutcome Write(const std::string& name, const Bytes& bytes) {
    return named.WriteWholeFile(name, bytes.data(), bytes.size());
  }
  PosixFiles named;
};

INSTANTIATE_TEST_SUITE_P(Temporaries, WriteTest,
                         ::testing::Values(TemporaryFiles::Unnamed, TemporaryFiles::Named),
                         [](const auto& param) {
                           return std::string(param.param == TemporaryFiles::Unnamed ? "Unnamed" : "Named");
                         });

TEST_P(WriteTest, WritesReplaceTheWholeFileAndKeepItsPermissions) {
  EXPECT_EQ(Write(folder / "new.ico", icon), WriteOutcome::Written);
  EXPECT_EQ(ReadFile(folder / "new.ico"), icon);
  mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(ModeOf(folder / "new.ico") & 0777, 0666 & ~mask) << "a new file gets the usual permissions";

  WriteFile(folder / "old.ico", Bytes(2000, 1));
  ASSERT_EQ(::chmod((folder / "old.ico").c_str(), 0640), 0);
  EXPECT_EQ(Write(folder / "old.ico", icon), WriteOutcome::Written);
  EXPECT_EQ(ReadFile(folder / "old.ico"), icon) << "a longer old file leaves no tail";
  EXPECT_EQ(ModeOf(folder / "old.ico") & 07777, 0640u);
  EXPECT_EQ(Listing(folder.path()), (std::set<std::string>{"new.ico", "old.ico"}));
}

TEST_P(WriteTest, TheSuperuserKeepsAnotherOwnersFileAsItWas) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser to give files away";
  struct Case {
    uid_t uid;
    gid_t gid;
    mode_t mode;
  };
  const Case cases[] = {{1, 1, 0640}, {65534, 0, 0604}, {2, 3, 02775}, {1, 65534, 04755}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const std::string name = folder / "theirs.ico";
    WriteFile(name, Bytes{1, 2});
    ASSERT_EQ(::chown(name.c_str(), c.uid, c.gid), 0);
    ASSERT_EQ(::chmod(name.c_str(), c.mode), 0);
    EXPECT_EQ(Write(name, icon), WriteOutcome::Written);
    EXPECT_EQ(ReadFile(name), icon);
    struct stat st {};
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, c.uid);
    EXPECT_EQ(st.st_gid, c.gid);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
  }
}

TEST_P(WriteTest, ThroughALinkTheTargetIsReplaced) {
  ASSERT_EQ(::mkdir((folder / "real").c_str(), 0755), 0);
  WriteFile(folder / "real/target.ico", Bytes{1});
  struct Case {
    const char *link, *points, *target;
  };
  const Case cases[] = {
      {"link.ico", "real/target.ico", "real/target.ico"},
      {"dangling.ico", "real/later.ico", "real/later.ico"},  // the target is created
      {"chain.ico", "link.ico", "real/target.ico"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    ASSERT_EQ(::symlink(c.points, (folder / c.link).c_str()), 0);
    Bytes bytes(766, uint8_t(c.link[0]));
    EXPECT_EQ(Write(folder / c.link, bytes), WriteOutcome::Written);
    EXPECT_TRUE(S_ISLNK(ModeOf(folder / c.link))) << "the link stays a link";
    EXPECT_EQ(ReadFile(folder / c.target), bytes);
  }
  EXPECT_EQ(Listing(folder / "real"), (std::set<std::string>{"later.ico", "target.ico"}));

  ASSERT_EQ(::symlink("loop.ico", (folder / "loop.ico").c_str()), 0);
  EXPECT_EQ(Write(folder / "loop.ico", icon), WriteOutcome::Failed);
}

TEST_P(WriteTest, EveryHardLinkSeesTheNewBytes) {
  WriteFile(folder / "one.ico", Bytes(3000, 7));
  ASSERT_EQ(::link((folder / "one.ico").c_str(), (folder / "two.ico").c_str()), 0);
  EXPECT_EQ(Write(folder / "one.ico", icon), WriteOutcome::Written);
  EXPECT_EQ(ReadFile(folder / "one.ico"), icon);
  EXPECT_EQ(ReadFile(folder / "two.ico"), icon);
  EXPECT_EQ(Listing(folder.path()), (std::set<std::string>{"one.ico", "two.ico"}));
}

// Opening a pipe for writing waits for a reader, and opening a device can
// act on it: anything but a regular file is refused before any open, which
// the watch would see.
TEST_P(WriteTest, AnythingButARegularFileIsRefusedUnopened) {
  ASSERT_EQ(::mkdir((folder / "sub.ico").c_str(), 0755), 0);
  WriteFile(folder / "sub.ico/inside", Bytes{7});
  ASSERT_EQ(::mkfifo((folder / "pipe.ico").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("pipe.ico", (folder / "to-pipe.ico").c_str()), 0);
  UnixSocket socket(folder.path(), "socket.ico");
  ASSERT_TRUE(socket.ok());
  // A null device of our own, so that no other process's opens are seen.
  bool device = ::mknod((folder / "null.ico").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  OpenWatch watch;
  ASSERT_TRUE(watch.ok());
  std::vector<std::string> names = {"sub.ico", "sub.ico/", "pipe.ico", "to-pipe.ico", "socket.ico"};
  if (device) names.push_back("null.ico");
  for (const std::string& n : names) ASSERT_TRUE(watch.Add(folder / n)) << n;

  std::set<std::string> before = Listing(folder.path());
  for (const std::string& n : names) EXPECT_EQ(Write(folder / n, icon), WriteOutcome::NotRegularFile) << n;
  for (const char* dev : {"/dev/null", "/dev/full", "/dev/zero"})
    if (Exists(dev)) {
      EXPECT_EQ(Write(dev, icon), WriteOutcome::NotRegularFile) << dev;
    }
  EXPECT_EQ(watch.Opens(), 0) << "nothing was opened";
  EXPECT_EQ(Listing(folder.path()), before);
  EXPECT_EQ(Listing(folder / "sub.ico"), (std::set<std::string>{"inside"}));
  EXPECT_TRUE(S_ISFIFO(ModeOf(folder / "pipe.ico")));
  for (const std::string& dev : Listing("/dev"))
    EXPECT_EQ(dev.find(TemporaryPrefix), std::string::npos) << dev;
}

TEST_P(WriteTest, WhatCannotBeWrittenIsLeftAlone) {
  WriteFile(folder / "protected.ico", Bytes{1, 2, 3});
  ASSERT_EQ(::chmod((folder / "protected.ico").c_str(), 0444), 0);
  WriteFile(folder / "file", Bytes{4});
  struct Case {
    std::string name;
    WriteOutcome outcome;
  };
  const Case cases[] = {
      {folder / "protected.ico", WriteOutcome::NotPermitted},
      {folder / "absent/new.ico", WriteOutcome::NoSuchFolder},
      {folder / "file/new.ico", WriteOutcome::NoSuchFolder},
      {folder / "file/", WriteOutcome::NoSuchFolder},
      {"", WriteOutcome::Failed},
  };
  std::set<std::string> before = Listing(folder.path());
  for (const Case& c : cases) EXPECT_EQ(Write(c.name, icon), c.outcome) << c.name;
  EXPECT_EQ(Listing(folder.path()), before);
  EXPECT_EQ(ReadFile(folder / "protected.ico"), (Bytes{1, 2, 3}));
  EXPECT_EQ(ReadFile(folder / "file"), Bytes{4});
}

// A file-size limit fails a write as a full disk does, part of the way in.
// The old file comes back whole by either route (a hard link is written in
// place), whether it was shorter, as long or longer than the new bytes.
TEST_P(WriteTest, AFailedWriteLeavesTheOldFileWhole) {
  struct Case {
    size_t oldLength;
    bool linked;
  };
  const Case cases[] = {{3, false}, {3, true}, {766, false}, {766, true}, {2000, false}, {2000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.oldLength << (c.linked ? " linked" : ""));
    TempFolder here;
    Bytes old(c.oldLength);
    for (size_t i = 0; i < old.size(); ++i) old[i] = uint8_t(i * 7 + 1);
    WriteFile(here / "old.ico", old);
    if (c.linked) {
      ASSERT_EQ(::link((here / "old.ico").c_str(), (here / "other.ico").c_str()), 0);
    }
    std::set<std::string> before = Listing(here.path());
    {
      FileSizeLimit limit(300);
      ASSERT_TRUE(limit.ok());
      EXPECT_EQ(Write(here / "old.ico", icon), WriteOutcome::DiskFull);
      EXPECT_EQ(Write(here / "new.ico", icon), WriteOutcome::DiskFull);
    }
    EXPECT_EQ(ReadFile(here / "old.ico"), old);
    EXPECT_EQ(Listing(here.path()), before) << "no temporary file is left";
  }
}

TEST_P(WriteTest, AFolderThatTakesNoNewFilesHasItsFilesWrittenInPlace) {
  ASSERT_EQ(::mkdir((folder / "locked").c_str(), 0755), 0);
  WriteFile(folder / "locked/old.ico", Bytes(1000, 3));
  struct stat was {};
  ASSERT_EQ(::stat((folder / "locked/old.ico").c_str(), &was), 0);
  ReadOnlyFolder readOnly(folder / "locked");
  if (!readOnly.ok()) GTEST_SKIP() << "no way to make a folder read-only here";
  EXPECT_EQ(Write(folder / "locked/old.ico", icon), WriteOutcome::Written);
  EXPECT_EQ(Write(folder / "locked/new.ico", icon), WriteOutcome::NotPermitted);
  EXPECT_EQ(ReadFile(folder / "locked/old.ico"), icon);
  struct stat now {};
  ASSERT_EQ(::stat((folder / "locked/old.ico").c_str(), &now), 0);
  EXPECT_EQ(now.st_ino, was.st_ino);
  EXPECT_EQ(now.st_mode, was.st_mode);
  EXPECT_EQ(Listing(folder / "locked"), (std::set<std::string>{"old.ico"}));
}

TEST_P(WriteTest, TemporariesOfEndedProcessesAreRemoved) {
  pid_t ended = ::fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  const std::string dead = std::string(TemporaryPrefix) + std::to_string(ended) + "-";
  const std::string running = std::string(TemporaryPrefix) + std::to_string(::getppid()) + "-";
  const std::set<std::string> kept = {
      running + "abcdef",                       // its process still runs
      std::string(TemporaryPrefix) + "abcdef",  // no process in the name
      dead + "abcde",
      dead + "abcdefg",
      dead + "dir123",  // not of the form, or a folder
      "old.ico",
  };
  for (const std::string& name : kept) WriteFile(folder / name, Bytes{1});
  ASSERT_EQ(::unlink((folder / (dead + "dir123")).c_str()), 0);
  ASSERT_EQ(::mkdir((folder / (dead + "dir123")).c_str(), 0755), 0);
  for (const char* target : {"new.ico", "old.ico"}) {
    SCOPED_TRACE(target);
    WriteFile(folder / (dead + "Ab3xYz"), Bytes{2});
    EXPECT_EQ(Write(folder / target, icon), WriteOutcome::Written);
    std::set<std::string> expected = kept;
    expected.insert("new.ico");
    EXPECT_EQ(Listing(folder.path()), expected);
  }
}

// A process that has ended, for records and temporaries left behind.
pid_t EndedProcess() {
  pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  return ended;
}

// Saves with a state folder of their own, as a user's first save finds it.
struct RecordTest : ::testing::Test {
  TempFolder folder, home;
  const std::string state = home / "state/tesselyn";
  PosixFiles files{TemporaryFiles::Unnamed, state};
  const Bytes icon = Bytes(766, 0x5A);
  const Bytes old = Bytes(2000, 0x33);

  void SetUp() override { ASSERT_TRUE(folder.ok() && home.ok()); }
  // A record as a save of the icon over the old bytes, killed half-way,
  // leaves it; the file as the kill left it.
  std::string Plant(const std::string& target, pid_t writer) {
    ::mkdir((home / "state").c_str(), 0700);
    ::mkdir(state.c_str(), 0700);
    Bytes torn = old;
    std::copy(icon.begin(), icon.end(), torn.begin());
    WriteFile(target, torn);
    char* real = ::realpath(folder.path().c_str(), nullptr);
    SaveRecord r{std::string(real) + target.substr(folder.path().size()), old.size(), icon, Bytes(766, 0x33)};
    std::free(real);
    std::string name = state + "/save-" + std::to_string(writer) + "-abcdef";
    WriteFile(name, EncodeSaveRecord(r));
    ::chmod(name.c_str(), 0600);
    return name;
  }
};

TEST_F(RecordTest, AnInPlaceSaveKeepsARecordOnlyWhileItWrites) {
  WriteFile(folder / "one.ico", old);
  ASSERT_EQ(::link((folder / "one.ico").c_str(), (folder / "two.ico").c_str()), 0);
  EXPECT_EQ(files.WriteWholeFile(folder / "one.ico", icon.data(), icon.size()), WriteOutcome::Written);
  EXPECT_EQ(ReadFile(folder / "two.ico"), icon);
  EXPECT_EQ(Listing(state), std::set<std::string>{});
  struct stat st {};
  ASSERT_EQ(::stat(state.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "the state folder is made private";
}

// Reading the old file whole would take a terabyte (or fail for want of
// it); only the bytes the icon covers are read. (Time and memory of such a
// save: scripts/measure-big-save.py.)
TEST_F(RecordTest, AnInPlaceSaveOverAHugeFileReadsOnlyWhatItOverwrites) {
  const std::string big = folder / "big.ico";
  WriteFile(big, Bytes{1, 2, 3});
  if (::truncate(big.c_str(), off_t(1) << 40) != 0) GTEST_SKIP() << "no sparse terabyte file here";
  ASSERT_EQ(::link(big.c_str(), (folder / "other.ico").c_str()), 0);
  EXPECT_EQ(files.WriteWholeFile(big, icon.data(), icon.size()), WriteOutcome::Written);
  EXPECT_EQ(ReadFile(folder / "other.ico"), icon);
}

// Records name files to write into: one that another user could have
// written, or that a running writer still holds, is neither replayed nor
// moved.
TEST_F(RecordTest, RecordsOthersCouldHaveWrittenOrStillHoldAreLeftAlone) {
  struct Case {
    const char* what;
    std::function<void(const std::string& record)> make;
  };
  const Case cases[] = {
      {"in a folder others can write", [&](const std::string&) { ::chmod(state.c_str(), 0777); }},
      {"writable by others", [&](const std::string& r) { ::chmod(r.c_str(), 0666); }},
      {"another user's",  // where this process may give it away
       [&](const std::string& r) {
         if (::geteuid() != 0 || ::chown(r.c_str(), 65534, 65534) != 0) ::chmod(r.c_str(), 0666);
       }},
  };
  const std::string target = folder / "icon.ico";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string record = Plant(target, EndedProcess());
    c.make(record);
    const Bytes before = ReadFile(target);
    const InterruptedSaves said = files.FinishInterruptedSaves();
    EXPECT_EQ(said.finished + said.setAside + int(said.recovered.size()), 0);
    EXPECT_EQ(ReadFile(target), before) << "the file is not written";
    EXPECT_TRUE(Exists(record));
    ::chmod(state.c_str(), 0700);
    ::unlink(record.c_str());
  }
  std::string record = Plant(target, ::getppid());
  int held = ::open(record.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  EXPECT_EQ(files.FinishInterruptedSaves().finished, 0);
  EXPECT_TRUE(Exists(record));
  ::close(held);
  EXPECT_EQ(files.FinishInterruptedSaves().finished, 1) << "once let go, it is a killed save's";
  EXPECT_EQ(ReadFile(target), icon);
}

// The superuser's rule for sticky folders, for every folder: a final link
// is followed only when it is this user's or the superuser's, so that one
// planted by someone else leads nowhere.
TEST_F(RecordTest, ALinkOfAnotherUserIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser to make a link of another user";
  const std::string notes = home / "notes.txt", link = folder / "x.ico";
  WriteFile(notes, std::string("my notes"));
  struct Case {
    uid_t owner;
    WriteOutcome outcome;
  };
  for (const Case& c : {Case{65534, WriteOutcome::NotPermitted}, Case{0, WriteOutcome::Written}}) {
    SCOPED_TRACE(c.owner);
    WriteFile(notes, std::string("my notes"));
    ASSERT_EQ(::symlink(notes.c_str(), link.c_str()), 0);
    ASSERT_EQ(::lchown(link.c_str(), c.owner, c.owner), 0);
    EXPECT_EQ(files.WriteWholeFile(folder / "x.ico", icon.data(), icon.size()), c.outcome);
    const Bytes mine{'m', 'y', ' ', 'n', 'o', 't', 'e', 's'};
    EXPECT_EQ(ReadFile(notes), c.outcome == WriteOutcome::Written ? icon : mine);
    struct stat st {};
    EXPECT_TRUE(::lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode));
    ::unlink(link.c_str());
  }
}

// The state folder is made only inside a folder of this user's own: run by
// the superuser with another user's $HOME, the editor leaves that home as
// it was and refuses the in-place route. A file the user may not write is
// refused before any record is made, by the superuser too.
TEST_F(RecordTest, NothingIsMadeInAHomeOfAnotherUserNorForAFileNotToBeWritten) {
  const std::string theirs = home / "theirs";
  ASSERT_EQ(::mkdir(theirs.c_str(), 0755), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
  }
  // An ordinary user meets a folder of the superuser's.
  const std::string other = root ? theirs : std::string("/tmp");
  WriteFile(folder / "one.ico", old);
  ASSERT_EQ(::link((folder / "one.ico").c_str(), (folder / "two.ico").c_str()), 0);
  const std::string made = other + "/.local-" + std::to_string(::getpid());
  PosixFiles visiting(TemporaryFiles::Unnamed, made + "/state/tesselyn");
  EXPECT_EQ(visiting.WriteWholeFile(folder / "one.ico", icon.data(), icon.size()),
            WriteOutcome::NoSaveRecord);
  EXPECT_FALSE(Exists(made)) << "nothing is made there";
  EXPECT_EQ(ReadFile(folder / "two.ico"), old);

  ASSERT_EQ(::chmod((folder / "one.ico").c_str(), 0444), 0);
  EXPECT_EQ(files.WriteWholeFile(folder / "one.ico", icon.data(), icon.size()), WriteOutcome::NotPermitted);
  EXPECT_FALSE(Exists(state)) << "no record was begun";
  EXPECT_EQ(ReadFile(folder / "two.ico"), old);
}

}  // namespace
