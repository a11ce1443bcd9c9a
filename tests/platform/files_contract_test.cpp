// The files contract, checked against every files layer of the system the
// tests run on: PosixFiles with both kinds of temporary file natively,
// WindowsFiles under Wine.
#include <gtest/gtest.h>

#ifdef _WIN32
#include "platform/windows_api.h"
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "platform/host_files.h"
#include "platform/in_place_save.h"
#include "platform/save_record.h"
#include "support/file_fixture.h"

namespace {

// The id of a process that has ended, for records left behind.
long EndedProcess() {
#ifdef _WIN32
  STARTUPINFOW start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION ended{};
  wchar_t command[] = L"cmd.exe /c exit";
  if (!::CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &start,
                        &ended))
    return 0;
  ::WaitForSingleObject(ended.hProcess, 10000);
  ::CloseHandle(ended.hThread);
  ::CloseHandle(ended.hProcess);
  return long(ended.dwProcessId);
#else
  pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  return long(ended);
#endif
}

// The path a save's record names the file by.
std::string RecordPath(const std::string& name) {
#ifdef _WIN32
  return name;
#else
  return std::filesystem::canonical(std::filesystem::path(name).parent_path()).string() + "/" +
         std::filesystem::path(name).filename().string();
#endif
}

#ifdef _WIN32
struct Host {
  static std::unique_ptr<Files> Make(const std::string& state) {
    return std::make_unique<WindowsFiles>(state);
  }
};
using Layers = ::testing::Types<Host>;
#else
template <TemporaryFiles kind>
struct Posix {
  static std::unique_ptr<Files> Make(const std::string& state) {
    return std::make_unique<PosixFiles>(kind, state);
  }
};
using Layers = ::testing::Types<Posix<TemporaryFiles::Unnamed>, Posix<TemporaryFiles::Named> >;
#endif

template <typename Layer>
struct FilesContract : ::testing::Test {
  TempFolder folder, home;
  const std::string state = home / "tesselyn";
  std::unique_ptr<Files> files = Layer::Make(state);
  const Bytes icon = Bytes(766, 0x5A);
  const Bytes old = Bytes(2000, 0x33);

  void SetUp() override { ASSERT_TRUE(folder.ok() && home.ok()); }
  WriteOutcome Write(const std::string& name, const Bytes& bytes) {
    return files->WriteWholeFile(name, bytes.data(), bytes.size());
  }
  // The record a save of `bytes` over `before` leaves when it is killed.
  std::string Plant(const std::string& target, const Bytes& before, const Bytes& bytes, long writer,
                    const std::string& letters = "abcdef") {
    std::filesystem::create_directories(state);
    SaveRecord r{RecordPath(target), before.size(), bytes,
                 Bytes(before.begin(), before.begin() + std::min(before.size(), bytes.size()))};
    std::string name = state + Separator + "save-" + std::to_string(writer) + "-" + letters;
    WriteFile(name, EncodeSaveRecord(r));
    return name;
  }
  std::set<std::string> Records() {
    std::set<std::string> names;
    for (const std::string& n : Listing(state))
      if (WriterOfRecord(n) > 0) names.insert(n);
    return names;
  }
  std::set<std::string> Recovered() { return Listing(RecoveredFolder(state)); }
  // The file as a kill after `written` new bytes left it, not yet cut.
  Bytes TornAfter(size_t written) {
    Bytes torn = old;
    std::copy(icon.begin(), icon.begin() + written, torn.begin());
    return torn;
  }
};

TYPED_TEST_SUITE(FilesContract, Layers);

TYPED_TEST(FilesContract, ReadsPastTheEndGiveZeros) {
  Files& layer = *this->files;
  WriteFile(this->folder / "ten", Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  int h = layer.OpenForReading(this->folder / "ten");
  ASSERT_GE(h, 0);
  EXPECT_EQ(layer.Length(h), 10);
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
    layer.ReadAt(h, c.offset, out.data(), out.size());
    EXPECT_EQ(out, c.expected) << c.offset;
  }
  layer.Close(h);
  Bytes out(2, 0xEE);
  layer.ReadAt(h, 0, out.data(), out.size());
  EXPECT_EQ(out, (Bytes{0, 0})) << "a closed handle reads zeros";
}

// By either route (a hard link is written in place, behind a record), the
// file ends up the new bytes, every link sees them, and nothing is left.
TYPED_TEST(FilesContract, SavesWriteTheWholeFileAndLeaveNothing) {
  const std::string one = this->folder / "one.ico", two = this->folder / "two.ico";
  EXPECT_EQ(this->Write(one, this->old), WriteOutcome::Written) << "a new file";
  EXPECT_EQ(this->Write(one, this->icon), WriteOutcome::Written) << "a shorter one over it";
  EXPECT_EQ(ReadFile(one), this->icon);
  std::filesystem::create_hard_link(one, two);
  for (const Bytes& bytes : {this->old, this->icon}) {
    EXPECT_EQ(this->Write(two, bytes), WriteOutcome::Written);
    EXPECT_EQ(ReadFile(one), bytes);
  }
  EXPECT_EQ(Listing(this->folder.path()), (std::set<std::string>{"one.ico", "two.ico"}));
  EXPECT_EQ(this->Records(), std::set<std::string>{});
}

// A record left by a killed save is replayed only onto that save's torn
// file; whatever else the file has become since is left alone, and the new
// bytes are kept in the recovered folder and said.
TYPED_TEST(FilesContract, ARecordFinishesOnlyItsOwnTornFile) {
  using Fixture = FilesContract<TypeParam>;
  const std::string target = this->folder / "icon.ico";
  enum class After { Finished, Recovered, Untouched };
  struct Case {
    const char* what;
    std::function<void(Fixture&)> since;  // after the kill, before the start
    After after;
  };
  const Case cases[] = {
      {"killed while it wrote", [&](Fixture& t) { WriteFile(target, t.TornAfter(300)); }, After::Finished},
      {"killed before it wrote", [&](Fixture& t) { WriteFile(target, t.old); }, After::Finished},
      {"killed after the cut", [&](Fixture& t) { WriteFile(target, t.icon); }, After::Finished},
      {"another program wrote it since (cp other.ico)",
       [&](Fixture& t) {
         Bytes other = t.TornAfter(300);
         other[500] = 0x77;
         WriteFile(target, other);
       },
       After::Recovered},
      {"rewritten after the save had finished", [&](Fixture&) { WriteFile(target, Bytes(766, 0x44)); },
       After::Recovered},
      {"another length since", [&](Fixture& t) { WriteFile(target, Bytes(t.old.begin(), t.old.end() - 1)); },
       After::Recovered},
      {"a new file in its place (rm; echo new >)",
       [&](Fixture&) {
         std::filesystem::remove(target);
         WriteFile(target, std::string("new\n"));
       },
       After::Recovered},
      {"renamed since", [&](Fixture& t) { std::filesystem::rename(target, t.folder / "moved.ico"); },
       After::Recovered},
      {"its folder gone", [&](Fixture& t) { std::filesystem::remove_all(t.folder.path()); },
       After::Recovered},
      {"made read-only since",
       [&](Fixture& t) {
         WriteFile(target, t.TornAfter(300));
         std::filesystem::permissions(target,
                                      std::filesystem::perms::owner_write |
                                          std::filesystem::perms::group_write |
                                          std::filesystem::perms::others_write,
                                      std::filesystem::perm_options::remove);
       },
       After::Recovered},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::create_directories(this->folder.path());
    WriteFile(target, this->TornAfter(300));
    this->Plant(target, this->old, this->icon, EndedProcess());
    c.since(*this);
    const bool there = Exists(target);
    const Bytes before = there ? ReadFile(target) : Bytes{};
    const InterruptedSaves said = this->files->FinishInterruptedSaves();
    EXPECT_EQ(said.finished, c.after == After::Finished ? 1 : 0);
    if (c.after == After::Finished) {
      EXPECT_EQ(ReadFile(target), this->icon);
      EXPECT_TRUE(said.recovered.empty());
    } else {
      if (there) {
        EXPECT_EQ(ReadFile(target), before) << "the file is not written";
      }
      ASSERT_EQ(said.recovered.size(), 1u);
      EXPECT_EQ(said.recovered[0], RecoveredFolder(this->state) + Separator + "icon.ico");
      EXPECT_EQ(ReadFile(said.recovered[0]), this->icon);
      std::filesystem::remove(said.recovered[0]);
    }
    EXPECT_EQ(this->Records(), std::set<std::string>{}) << "no record stays";
    EXPECT_EQ(said.setAside, 0);
    std::filesystem::create_directories(this->folder.path());
    std::filesystem::permissions(this->folder.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    if (Exists(target))
      std::filesystem::permissions(target, std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add);
  }
}

// Nothing is dropped in silence: the second recovery of a name takes the
// next free one, a damaged record is set aside there too, and only a
// record its writer never finished writing (empty) goes unsaid.
TYPED_TEST(FilesContract, RecoveredSavesTakeFreeNamesAndDamagedRecordsAreSetAside) {
  const std::string target = this->folder / "ship.ico";
  for (const char* letters : {"aaaaaa", "bbbbbb"}) {
    WriteFile(target, std::string("someone else's"));
    this->Plant(target, this->old, this->icon, EndedProcess(), letters);
  }
  const long ended = EndedProcess();
  const std::string damaged = this->state + Separator + "save-" + std::to_string(ended) + "-cccccc";
  WriteFile(damaged, std::string("TESSAVE1 of an older editor"));
  WriteFile(this->state + Separator + "save-" + std::to_string(ended) + "-dddddd", Bytes{});
  const InterruptedSaves said = this->files->FinishInterruptedSaves();
  EXPECT_EQ(said.finished, 0);
  EXPECT_EQ(said.recovered.size(), 2u);
  EXPECT_EQ(said.setAside, 1);
  EXPECT_EQ(this->Recovered(),
            (std::set<std::string>{"ship.ico", "ship-2.ico", "save-" + std::to_string(ended) + "-cccccc"}));
  EXPECT_EQ(this->Records(), std::set<std::string>{});
  const std::string theirs = "someone else's";
  EXPECT_EQ(ReadFile(target), Bytes(theirs.begin(), theirs.end()));
}

// An open or a save finishes the record of the file it touches, and only
// that one: another file's record waits for the start, which says so.
TYPED_TEST(FilesContract, OpensAndSavesFinishOnlyTheirOwnFilesRecord) {
  const std::string a = this->folder / "a.ico", b = this->folder / "b.ico", c = this->folder / "c.ico";
  for (const std::string& name : {a, b, c}) {
    WriteFile(name, this->TornAfter(300));
    this->Plant(name, this->old, this->icon, EndedProcess(),
                name == a   ? "aaaaaa"
                : name == b ? "bbbbbb"
                            : "cccccc");
  }
  int h = this->files->OpenForReading(a);
  ASSERT_GE(h, 0);
  EXPECT_EQ(this->files->Length(h), 766) << "the finished file is read";
  this->files->Close(h);
  EXPECT_EQ(this->Records().size(), 2u);
  EXPECT_EQ(this->Write(b, Bytes(10, 1)), WriteOutcome::Written);
  EXPECT_EQ(ReadFile(b), Bytes(10, 1));
  EXPECT_EQ(ReadFile(c), this->TornAfter(300)) << "not the loaded or saved file";
  EXPECT_EQ(this->Records().size(), 1u);
  EXPECT_EQ(this->files->FinishInterruptedSaves().finished, 1);
  EXPECT_EQ(ReadFile(c), this->icon);
}

// Writing in place is safe only with a record, so where none can be kept
// the file is refused as it was; a file that can be renamed over needs none.
TYPED_TEST(FilesContract, WithoutAStateFolderOnlyTheRenameRouteIsOpen) {
  WriteFile(this->folder / "file", Bytes{1});
  for (const std::string& where : {std::string(""), std::string("relative"), this->folder / "file"}) {
    SCOPED_TRACE(where);
    std::unique_ptr<Files> without = TypeParam::Make(where.empty() ? where : where + Separator + "state");
    const std::string one = this->folder / "one.ico", two = this->folder / "two.ico";
    WriteFile(one, this->old);
    std::filesystem::create_hard_link(one, two);
    EXPECT_EQ(without->WriteWholeFile(one, this->icon.data(), this->icon.size()), WriteOutcome::NoSaveRecord);
    EXPECT_EQ(ReadFile(two), this->old);
    std::filesystem::remove(two);
    EXPECT_EQ(without->WriteWholeFile(one, this->icon.data(), this->icon.size()), WriteOutcome::Written);
    EXPECT_EQ(ReadFile(one), this->icon);
  }
}

}  // namespace
