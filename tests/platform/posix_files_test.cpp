#include "platform/posix_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <string>

#include "imagefiles/file_fixture.h"

namespace {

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

TEST_F(PosixFilesTest, ReadsPastTheEndGiveZeros) {
  WriteFile(folder / "ten", Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  int h = files.OpenForReading(folder / "ten");
  ASSERT_GE(h, 0);
  EXPECT_EQ(files.Length(h), 10);
  struct Case {
    int64_t offset;
    Bytes expected;
  };
  const Case cases[] = {
      {0, {1, 2, 3, 4}},       {8, {9, 10, 0, 0}}, {10, {0, 0, 0, 0}},
      {1 << 24, {0, 0, 0, 0}}, {-1, {0, 0, 0, 0}}, {std::numeric_limits<int64_t>::max() - 1, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Bytes out(4, 0xEE);
    files.ReadAt(h, c.offset, out.data(), out.size());
    EXPECT_EQ(out, c.expected) << c.offset;
  }
  files.Close(h);
  Bytes out(2, 0xEE);
  files.ReadAt(h, 0, out.data(), out.size());
  EXPECT_EQ(out, (Bytes{0, 0})) << "a closed handle reads zeros";
  EXPECT_EQ(files.Length(h), 0);
  files.Close(h);  // closing twice does nothing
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

TEST_F(PosixFilesTest, WritesReplaceTheWholeFileAndKeepItsPermissions) {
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

TEST_F(PosixFilesTest, ThroughALinkTheTargetIsReplaced) {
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

TEST_F(PosixFilesTest, WhatCannotBeReplacedIsLeftAlone) {
  ASSERT_EQ(::mkdir((folder / "sub.ico").c_str(), 0755), 0);
  WriteFile(folder / "sub.ico/inside", Bytes{7});
  WriteFile(folder / "protected.ico", Bytes{1, 2, 3});
  ASSERT_EQ(::chmod((folder / "protected.ico").c_str(), 0444), 0);
  ASSERT_EQ(::mkfifo((folder / "pipe.ico").c_str(), 0644), 0);
  WriteFile(folder / "file", Bytes{4});
  struct Case {
    std::string name;
    WriteOutcome outcome;
  };
  const Case cases[] = {
      {folder / "sub.ico", WriteOutcome::Failed},
      {folder / "sub.ico/", WriteOutcome::Failed},
      {folder / "protected.ico", WriteOutcome::NotPermitted},
      {folder / "absent/new.ico", WriteOutcome::NoSuchFolder},
      {folder / "file/new.ico", WriteOutcome::NoSuchFolder},
      {folder / "pipe.ico", WriteOutcome::Failed},  // no reader: fails at once instead of waiting
      {"", WriteOutcome::Failed},
  };
  std::set<std::string> before = Listing(folder.path());
  for (const Case& c : cases) EXPECT_EQ(Write(c.name, icon), c.outcome) << c.name;
  EXPECT_EQ(Listing(folder.path()), before);
  EXPECT_EQ(ReadFile(folder / "sub.ico/inside"), Bytes{7});
  EXPECT_EQ(ReadFile(folder / "protected.ico"), (Bytes{1, 2, 3}));
  EXPECT_TRUE(S_ISFIFO(ModeOf(folder / "pipe.ico")));
}

TEST_F(PosixFilesTest, DevicesAreWrittenIntoNotReplaced) {
  if (!Exists("/dev/full") || !Exists("/dev/null")) GTEST_SKIP() << "no /dev/full or /dev/null";
  EXPECT_EQ(Write("/dev/full", icon), WriteOutcome::DiskFull);
  EXPECT_EQ(Write("/dev/null", icon), WriteOutcome::Written);
  EXPECT_TRUE(S_ISCHR(ModeOf("/dev/full")));
  EXPECT_TRUE(S_ISCHR(ModeOf("/dev/null")));
  for (const std::string& name : Listing("/dev"))
    EXPECT_EQ(name.find(".tesselyn-"), std::string::npos) << name;
}

TEST_F(PosixFilesTest, AFailedWriteLeavesTheOldFileWhole) {
  WriteFile(folder / "old.ico", Bytes{9, 9, 9});
  {
    FileSizeLimit limit(100);
    ASSERT_TRUE(limit.ok());
    EXPECT_EQ(Write(folder / "old.ico", icon), WriteOutcome::DiskFull);
    EXPECT_EQ(Write(folder / "new.ico", icon), WriteOutcome::DiskFull);
  }
  EXPECT_EQ(ReadFile(folder / "old.ico"), (Bytes{9, 9, 9}));
  EXPECT_EQ(Listing(folder.path()), (std::set<std::string>{"old.ico"})) << "no temporary file is left";
}

TEST_F(PosixFilesTest, AFolderThatTakesNoNewFiles) {
  ASSERT_EQ(::mkdir((folder / "locked").c_str(), 0755), 0);
  WriteFile(folder / "locked/old.ico", Bytes{3});
  ReadOnlyFolder readOnly(folder / "locked");
  if (!readOnly.ok()) GTEST_SKIP() << "no way to make a folder read-only here";
  EXPECT_EQ(Write(folder / "locked/old.ico", icon), WriteOutcome::NotPermitted);
  EXPECT_EQ(Write(folder / "locked/new.ico", icon), WriteOutcome::NotPermitted);
  EXPECT_EQ(ReadFile(folder / "locked/old.ico"), Bytes{3});
  EXPECT_EQ(Listing(folder / "locked"), (std::set<std::string>{"old.ico"}));
}

}  // namespace
