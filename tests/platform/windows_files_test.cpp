// The Windows files layer, with Windows calls. Under Wine: ReplaceFileW
// there keeps neither attributes nor ACLs (Windows keeps both), so these
// tests check the bytes, the route and what is left in the folder, not
// what the replace keeps of the old file.
#include "platform/windows_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>

#include "platform/windows_api.h"
#include "support/file_fixture.h"

namespace {

// Windows calls made directly by these tests go through the same HostPath mapping as the tests'
// other wide names, so both sides agree on which file a name means.
std::wstring Wide(const std::string& name) { return HostPath(name); }

// Each test gets its own folder and a WindowsFiles built without a state folder. Tests that need
// save records build a second one on a folder of their own.
struct WindowsFilesTest : ::testing::Test {
  WindowsFiles files;
  TempFolder folder;
  const Bytes icon = Bytes(766, 0x5A);

  // A fatal failure here makes gtest skip the test body, so no test writes to a folder that could
  // not be made.
  void SetUp() override { ASSERT_TRUE(folder.ok()); }
  WriteOutcome Write(const std::string& name, const Bytes& bytes) {
    return files.WriteWholeFile(name, bytes.data(), bytes.size());
  }
  // A file no one else may write or delete while it is held.
  HANDLE Hold(const std::string& name, DWORD share) {
    // What others may do depends on share. FILE_SHARE_READ alone bars writing and deleting; adding
    // FILE_SHARE_WRITE bars only deleting and renaming. The caller closes the handle, and a
    // failure comes back as INVALID_HANDLE_VALUE, not null.
    return ::CreateFileW(Wide(name).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
  }
};

TEST(HostPathTest, Latin1MapsByteForByte) {
  EXPECT_EQ(HostPath("icons\\ship.ico"), L"icons\\ship.ico");
  // The single byte C4 becomes the single code unit 00C4. Read as UTF-8 it would be an incomplete
  // sequence.
  EXPECT_EQ(HostPath("\xC4pfel.ico"), L"\u00C4pfel.ico");
}

TEST(NamesADeviceTest, ReservedNamesInAnyFolderAndTheDeviceNamespace) {
  struct Case {
    const wchar_t* path;
    bool device;
  };
  // A match ignores case, looks at the last part of the path, and drops the extension and the
  // spaces before it: "aux  .ico" counts as aux. The whole stem must match, so nuls and connect
  // are ordinary names, and a nul in the middle of a path does not count.
  const Case cases[] = {
      {L"NUL", true},
      {L"nul.ico", true},
      {L"C:\\icons\\con", true},
      {L"COM1", true},
      {L"lpt9.txt", true},
      {L"CONOUT$", true},
      {L"\\\\.\\pipe\\x", true},
      {L"aux  .ico", true},
      {L"COM0", false},
      {L"nuls.ico", false},
      {L"icons\\ship.ico", false},
      {L"connect.ico", false},
      {L"C:\\nul\\a.ico", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NamesADevice(c.path), c.device) << std::string(c.path, c.path + wcslen(c.path));
}

TEST_F(WindowsFilesTest, KindsOfNameAndWhatOpensForReading) {
  WriteFile(folder / "plain.ico", icon);
  WriteFile(folder / "locked.ico", icon);
  ASSERT_TRUE(::SetFileAttributesW(Wide(folder / "locked.ico").c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(std::filesystem::create_directory(folder / "sub.ico"));
  struct Case {
    std::string name;
    FileKind kind;
  };
  // A read-only file is still Regular, and con.ico is Other although nothing by that name was
  // created. The last name is built with its length, 3, to keep the zero byte inside it; cut at
  // that byte, it would ask about a file called "a".
  const Case cases[] = {
      {folder / "plain.ico", FileKind::Regular},   {folder / "locked.ico", FileKind::Regular},
      {folder / "missing.ico", FileKind::Missing}, {folder / "absent\\x.ico", FileKind::Missing},
      {folder / "sub.ico", FileKind::Other},       {"NUL", FileKind::Other},
      {folder / "con.ico", FileKind::Other},       {"", FileKind::Missing},
      {std::string("a\0b", 3), FileKind::Missing},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files.KindOf(c.name), c.kind) << c.name;
    int h = files.OpenForReading(c.name);
    // KindOf and OpenForReading must agree: a handle of 0 or more comes back for Regular names and
    // for no other kind.
    EXPECT_EQ(h >= 0, c.kind == FileKind::Regular) << c.name;
    if (h >= 0) files.Close(h);
  }
  ::SetFileAttributesW(Wide(folder / "locked.ico").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(WindowsFilesTest, SavesReplaceTheWholeFileAndLeaveNoTemporary) {
  const std::string name = folder / "ship.ico";
  EXPECT_EQ(Write(name, Bytes(2000, 1)), WriteOutcome::Written) << "a new file";
  EXPECT_EQ(ReadFile(name), Bytes(2000, 1));
  // 766 bytes go over 2000, so a save that overwrote without shortening would leave 1234 old bytes
  // at the end.
  EXPECT_EQ(Write(name, icon), WriteOutcome::Written) << "a shorter one over it";
  EXPECT_EQ(ReadFile(name), icon);
  // The whole listing is compared, so a leftover temporary fails the test whatever it is called.
  EXPECT_EQ(Listing(folder.path()), std::set<std::string>{"ship.ico"});
  // A relative name: ReplaceFileW is given the full path.
  std::filesystem::path before = std::filesystem::current_path();
  // The current folder belongs to the whole process. It is put back right after the save, since
  // later tests would resolve relative names against it and Windows will not delete a folder that
  // is some process's current one.
  std::filesystem::current_path(folder.path());
  EXPECT_EQ(Write("ship.ico", Bytes(10, 2)), WriteOutcome::Written);
  std::filesystem::current_path(before);
  EXPECT_EQ(ReadFile(name), Bytes(10, 2));
  EXPECT_EQ(Listing(folder.path()), std::set<std::string>{"ship.ico"});
}

TEST_F(WindowsFilesTest, EveryHardLinkSeesTheNewBytes) {
  WriteFile(folder / "one.ico", std::string("old icon, longer than the new"));
  // Both names now lead to one file. Putting a new file in place of two.ico would cut that tie and
  // leave one.ico with the old bytes, so the save has to write into the existing file.
  ASSERT_TRUE(::CreateHardLinkW(Wide(folder / "two.ico").c_str(), Wide(folder / "one.ico").c_str(), nullptr));
  EXPECT_EQ(Write(folder / "two.ico", icon), WriteOutcome::Written);
  EXPECT_EQ(ReadFile(folder / "one.ico"), icon);
  EXPECT_EQ(ReadFile(folder / "two.ico"), icon);
}

// A file open elsewhere without delete sharing cannot be replaced, but can
// still be written where it is; the save's record goes with it.
TEST_F(WindowsFilesTest, AFileThatCannotBeReplacedIsWrittenInPlace) {
  TempFolder state;
  WindowsFiles recorded(state.path());
  const std::string name = folder / "open.ico";
  WriteFile(name, std::string("old"));
  HANDLE held = Hold(name, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(recorded.WriteWholeFile(name, icon.data(), icon.size()), WriteOutcome::Written);
  ::CloseHandle(held);
  EXPECT_EQ(ReadFile(name), icon);
  EXPECT_EQ(Listing(folder.path()), std::set<std::string>{"open.ico"});
  EXPECT_TRUE(Listing(state.path()).empty()) << "no record is left";

  // Where no record can be kept, such a file is refused untouched.
  WriteFile(folder / "not-a-folder", std::string("x"));
  WindowsFiles unrecorded(folder / "not-a-folder\\state");
  held = Hold(name, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(unrecorded.WriteWholeFile(name, Bytes(5, 1).data(), 5), WriteOutcome::NoSaveRecord);
  ::CloseHandle(held);
  EXPECT_EQ(ReadFile(name), icon);
}

TEST_F(WindowsFilesTest, RefusedSavesLeaveTheOldFileAsItWas) {
  WriteFile(folder / "kept.ico", std::string("protected"));
  ASSERT_TRUE(::SetFileAttributesW(Wide(folder / "kept.ico").c_str(), FILE_ATTRIBUTE_READONLY));
  WriteFile(folder / "busy.ico", std::string("in use"));
  // Sharing only reads blocks both ways of saving, the replace and the write in place, so the save
  // is refused.
  HANDLE held = Hold(folder / "busy.ico", FILE_SHARE_READ);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  struct Case {
    std::string name;
    WriteOutcome outcome;
    std::string old;  // empty: no file there
  };
  // A read-only file and a busy one give the same outcome. An unusable name, empty or with a zero
  // byte inside, gives Failed, not NoSuchFolder.
  const Case cases[] = {
      {folder / "kept.ico", WriteOutcome::NotPermitted, "protected"},
      {folder / "busy.ico", WriteOutcome::NotPermitted, "in use"},
      {folder / "absent\\new.ico", WriteOutcome::NoSuchFolder, ""},
      {"", WriteOutcome::Failed, ""},
      {std::string("a\0b", 3), WriteOutcome::Failed, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Write(c.name, icon), c.outcome);
    if (!c.old.empty()) {
      EXPECT_EQ(ReadFile(c.name), Bytes(c.old.begin(), c.old.end()));
    }
  }
  ::CloseHandle(held);
  ::SetFileAttributesW(Wide(folder / "kept.ico").c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(Listing(folder.path()), (std::set<std::string>{"busy.ico", "kept.ico"}))
      << "no temporary is left";
}

// Devices, pipes and folders are never opened for writing.
TEST_F(WindowsFilesTest, AnythingButAFileOnADiskIsRefused) {
  ASSERT_TRUE(std::filesystem::create_directory(folder / "pictures.ico"));
  // The process id in the name keeps test runs going on at the same time from sharing a pipe.
  const std::string pipe = "\\\\.\\pipe\\tesselyn-test-" + std::to_string(::GetCurrentProcessId());
  HANDLE server = ::CreateNamedPipeA(pipe.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096,
                                     4096, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  for (const std::string& name : {folder / "pictures.ico", pipe, std::string("NUL"), std::string("CON"),
                                  std::string("COM1"), folder / "nul.ico"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Write(name, icon), WriteOutcome::NotRegularFile);
  }
  // Nothing connected to the pipe: a client would have taken its one instance.
  HANDLE client = ::CreateFileA(pipe.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // The pipe allows one instance. Had a save opened it, even briefly, that instance would be used
  // up and this open would fail.
  EXPECT_NE(client, INVALID_HANDLE_VALUE) << "the pipe's instance is still free";
  if (client != INVALID_HANDLE_VALUE) ::CloseHandle(client);
  ::CloseHandle(server);
  EXPECT_TRUE(std::filesystem::is_directory(folder / "pictures.ico"));
}

// A save killed while it wrote leaves its temporary; the next save in that
// folder removes those of processes that have ended, and only those.
TEST_F(WindowsFilesTest, TemporariesOfEndedProcessesAreRemoved) {
  STARTUPINFOW start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION ended{};
  wchar_t command[] = L"cmd.exe /c exit";
  ASSERT_TRUE(::CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                               &start, &ended));
  ::WaitForSingleObject(ended.hProcess, 10000);
  // The three names differ only in the middle part: an ended process, this running one, and text
  // that is no process id.
  const std::string dead = ".tesselyn-" + std::to_string(ended.dwProcessId) + "-abcdef";
  const std::string mine = ".tesselyn-" + std::to_string(::GetCurrentProcessId()) + "-abcdef";
  const std::string other = ".tesselyn-notapid-abcdef";
  for (const std::string& name : {dead, mine, other}) WriteFile(folder / name, std::string("partial"));
  // The save goes to an unrelated name, since clearing up concerns the folder and not the file
  // being saved. The ended process's handles stay open until after it, so Windows cannot give its
  // id to a new process meanwhile.
  EXPECT_EQ(Write(folder / "ship.ico", icon), WriteOutcome::Written);
  ::CloseHandle(ended.hThread);
  ::CloseHandle(ended.hProcess);
  EXPECT_EQ(Listing(folder.path()), (std::set<std::string>{mine, other, "ship.ico"}));
}

// Run by tests/platform/windows_full_disk.sh with TESSELYN_FULL_DISK naming
// a small, empty file system of its own (under Wine a tmpfs, which reports
// ERROR_DISK_FULL as a full Windows disk does).
TEST(WindowsFullDisk, TheOldFileStaysAsItWasAndNothingIsLeft) {
  const char* where = std::getenv("TESSELYN_FULL_DISK");
  if (!where || !*where) GTEST_SKIP() << "needs TESSELYN_FULL_DISK (tests/platform/windows_full_disk.sh)";
  const std::string folder = where;
  WindowsFiles files;
  const std::string old = folder + "\\old.ico", fresh = folder + "\\new.ico";
  WriteFile(old, std::string("the old icon"));
  // Whatever room is left goes to a filler file.
  HANDLE filler =
      ::CreateFileW(Wide(folder + "\\filler").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  // CREATE_NEW fails if a filler is already there, so a disk left over from an earlier run stops
  // the test here.
  ASSERT_NE(filler, INVALID_HANDLE_VALUE);
  static const uint8_t block[4096] = {};
  DWORD written = 0;
  // Writes whole blocks until one fails or comes up short; either means the disk is full.
  while (::WriteFile(filler, block, sizeof block, &written, nullptr) && written == sizeof block) {
  }
  ::CloseHandle(filler);
  const Bytes big(3 * 4096, 7);  // more than the old file's own block holds
  EXPECT_EQ(files.WriteWholeFile(old, big.data(), big.size()), WriteOutcome::DiskFull);
  EXPECT_EQ(ReadFile(old), Bytes({'t', 'h', 'e', ' ', 'o', 'l', 'd', ' ', 'i', 'c', 'o', 'n'}));
  EXPECT_EQ(files.WriteWholeFile(fresh, big.data(), big.size()), WriteOutcome::DiskFull);
  // new.ico is absent as well: a save that runs out of room must not leave a partly written new
  // file.
  EXPECT_EQ(Listing(folder), (std::set<std::string>{"filler", "old.ico"}));
}

}  // namespace
