#include "imagefiles/icon_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

#include "codecs/png_encoder.h"
#include "imagefiles/icon_reader.h"
#include "platform/keyboard.h"
#include "render/file_name_display.h"
#include "render/palette_programming.h"
#include "support/failing_display.h"
#include "support/file_fixture.h"
#include "support/rig.h"
#include "support/screen_text.h"
#include "support/started_editor.h"

namespace {

void FillIcon(IconImage& icon, int v) {
  for (auto& column : icon.cell) column.fill(v);
}

// Answers the overwrite question and keeps what the bottom row showed.
struct AnsweringKeyboard : Keyboard {
  Raster* screen = nullptr;
  std::string answer = "y";
  std::vector<std::string> asked;
  void BindHelpKey() override {}
  bool KeyWaiting() override { return false; }
  std::string ReadKey() override { return ""; }
  std::string WaitKey() override {
    asked.push_back(ReadScreenText(*screen, 30, 1, 80));
    return answer;
  }
};

struct SaveIconTest : ::testing::Test {
  Rig rig;
  TempFolder folder;
  AnsweringKeyboard keys;
  EditorState& s = rig.ed.state;

  void SetUp() override {
    ASSERT_TRUE(folder.ok());
    StartUp(rig.ed);
    keys.screen = &rig.hp.screen;
    rig.ed.io.keyboard = &keys;
    for (size_t x = 0; x < 32; ++x)
      for (size_t y = 0; y < 32; ++y) rig.ed.icon.cell[x][y] = int((x + y) % 17) - 1;
    s.HotSpotX = 3;
    s.HotSpotY = 28;
  }
  Bytes Encoded() const {
    auto b = EncodeIcon(PictureOf(rig.ed));
    return Bytes(b.begin(), b.end());
  }
  std::string Save(const std::string& name) {
    s.FileName = name;
    return SaveIcon(rig.ed).message;
  }
  std::string BottomRow() const { return ReadScreenText(rig.hp.screen, 30, 1, 80); }
};

TEST_F(SaveIconTest, ANewFileIsWrittenWithoutAQuestion) {
  EXPECT_EQ(Save(folder / "new.ico"), "Save complete");
  EXPECT_TRUE(keys.asked.empty());
  EXPECT_EQ(ReadFile(folder / "new.ico"), Encoded());
  EXPECT_EQ(Listing(folder.path()), (std::set<std::string>{"new.ico"})) << "nothing else is left";
  std::string shown = ShortenedFileName(s.FileName);
  EXPECT_EQ(BottomRow(), shown + std::string(80 - shown.size(), ' ')) << "the file-name line is redrawn";
}

// The file is written before the name line is redrawn: a screen that fails
// there must not turn a save into a silent one.
TEST_F(SaveIconTest, ASaveIsReportedWhereverTheScreenFails) {
  FailingDisplay counter(rig.hp);
  counter.Install(rig.ed);
  ASSERT_EQ(Save(folder / "count.ico"), "Save complete");
  const int accesses = counter.uses;
  ASSERT_GT(accesses, 0);
  for (int use = 1; use <= accesses; ++use) {
    SCOPED_TRACE("failing access " + std::to_string(use));
    counter.FailScreenUse(use);
    const std::string name = folder / ("ship" + std::to_string(use) + ".ico");
    EXPECT_EQ(Save(name), "Save complete");
    EXPECT_EQ(ReadFile(name), Encoded());
  }
}

TEST_F(SaveIconTest, ADotlessNameIsWrittenExactlyAsGiven) {
  EXPECT_EQ(Save(folder / "Plain"), "Save complete");
  EXPECT_EQ(s.FileName, folder / "Plain");
  EXPECT_EQ(Listing(folder.path()), (std::set<std::string>{"Plain"}));
}

TEST_F(SaveIconTest, TheQuestionTakesThreeFormsByLength) {
  // Names of exact lengths, relative to the test folder.
  InFolder here(folder.path());
  auto NameOfLength = [](size_t n) { return std::string(n - 4, 'q') + ".ico"; };
  struct Case {
    size_t length;
    int form;
  };
  const Case cases[] = {{55, 1}, {56, 2}, {67, 2}, {68, 3}, {120, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    std::string name = NameOfLength(c.length);
    WriteFile(name, std::string("old"));
    keys.asked.clear();
    ASSERT_EQ(Save(name), "Save complete");
    ASSERT_EQ(keys.asked.size(), 1u);
    std::string question = c.form == 1   ? name + " exists.  Overwrite it? "
                           : c.form == 2 ? "Overwrite " + name + "? "
                                         : "Overwrite ..." + name.substr(name.size() - 65) + "?";
    ASSERT_LE(question.size(), 79u);
    std::string row = question + "_";
    EXPECT_EQ(keys.asked[0], row + std::string(80 - row.size(), ' '));
    if (c.form != 2) {
      EXPECT_EQ(question.size(), 79u);
    }
  }
}

// The files of another tab's browser: each file was changed elsewhere.
struct ChangedFiles : Files {
  Files& real;
  explicit ChangedFiles(Files& f) : real(f) {}
  int OpenForReading(const std::string& n) override { return real.OpenForReading(n); }
  int64_t Length(int h) override { return real.Length(h); }
  void ReadAt(int h, int64_t o, uint8_t* out, size_t c) override { real.ReadAt(h, o, out, c); }
  void Close(int h) override { real.Close(h); }
  FileKind KindOf(const std::string& n) override { return real.KindOf(n); }
  WriteOutcome WriteWholeFile(const std::string& n, const uint8_t* d, size_t c) override {
    return real.WriteWholeFile(n, d, c);
  }
  std::string ChangedElsewhere(const std::string&) override { return "changed in another tab"; }
};

TEST_F(SaveIconTest, TheQuestionSaysWhenTheFileChangedElsewhere) {
  ChangedFiles changed(*rig.ed.io.files);
  rig.ed.io.files = &changed;
  // Names relative to the folder, so that its own path's length plays no part.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  auto NameOfLength = [](size_t n) { return std::string(n - 4, 'q') + ".ico"; };
  struct Case {
    size_t length;
    std::string (*question)(const std::string&);
  };
  const Case cases[] = {
      {39, [](const std::string& n) { return n + " changed in another tab.  Overwrite it? "; }},
      {40, [](const std::string& n) { return "Overwrite " + n + " (changed in another tab)? "; }},
      {42, [](const std::string& n) { return "Overwrite " + n + " (changed in another tab)? "; }},
      {43,
       [](const std::string& n) {
         return "Overwrite ..." + n.substr(n.size() - 40) + " (changed in another tab)?";
       }},
      {100,
       [](const std::string& n) {
         return "Overwrite ..." + n.substr(n.size() - 40) + " (changed in another tab)?";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string name = NameOfLength(c.length);
    WriteFile(name, std::string("old"));
    keys.asked.clear();
    ASSERT_EQ(Save(name), "Save complete");
    ASSERT_EQ(keys.asked.size(), 1u);
    const std::string row = c.question(name) + "_";
    ASSERT_LE(row.size(), 80u);
    EXPECT_EQ(keys.asked[0], row + std::string(80 - row.size(), ' '));
  }
  std::filesystem::current_path(before);
}

// Esc and the editor's command keys, pressed by habit, keep the old file.
TEST_F(SaveIconTest, NEscAndCommandKeysCancel) {
  struct Case {
    std::string key;
    bool cancels;
  };
  const Case cases[] = {{"n", true},
                        {"N", true},
                        {"\x1b", true},  // Esc
                        {"\x1a", true},  // Ctrl+Z
                        {"\x19", true},  // Ctrl+Y
                        {CtrlShiftZKey, true},
                        {"\x07", true},                 // F1
                        {std::string("\0<", 2), true},  // F2
                        {std::string("\0D", 2), true},  // F10
                        {std::string("\0H", 2), true},  // an arrow
                        {"\x13", true},                 // Ctrl+S again
                        {"\b", true},
                        {"y", false},
                        {"Y", false},
                        {"\r", false},
                        {" ", false},
                        {"x", false}};
  const std::string name = folder / "old.ico";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.key));
    WriteFile(name, std::string("old contents"));
    keys.answer = c.key;
    std::string message = Save(name);
    EXPECT_EQ(message, c.cancels ? "Cancelled" : "Save complete");
    const std::string old = "old contents";
    EXPECT_EQ(ReadFile(name), c.cancels ? Bytes(old.begin(), old.end()) : Encoded());
    if (c.cancels) {
      EXPECT_EQ(BottomRow(), std::string(80, ' ')) << "the row is left blank";
    }
  }
}

// This test and the failures below that make their case with POSIX calls
// (permission bits, an immutable folder, a file-size limit, hard links,
// pipes, /dev) are Linux ones; the Windows files layer's test makes the same
// outcomes with Windows calls (tests/platform/windows_files_test.cpp).
#ifndef _WIN32
// Saving needs only what a plain write needs: a file that cannot be read
// still gets the question, and one in a folder that takes no new files is
// written where it is.
TEST_F(SaveIconTest, AFileThatCanOnlyBeWrittenIsAskedAboutAndSaved) {
  ASSERT_TRUE(std::filesystem::create_directory(folder / "locked"));
  const std::string writeOnly = folder / "write-only.ico", locked = folder / "locked/old.ico";
  WriteFile(writeOnly, std::string("old"));
  ASSERT_EQ(::chmod(writeOnly.c_str(), 0200), 0);
  WriteFile(locked, std::string("old"));
  ReadOnlyFolder readOnly(folder / "locked");
  for (const std::string& name : {writeOnly, locked}) {
    SCOPED_TRACE(name);
    keys.asked.clear();
    EXPECT_EQ(Save(name), "Save complete");
    EXPECT_EQ(keys.asked.size(), 1u);
    ::chmod(writeOnly.c_str(), 0600);
    EXPECT_EQ(ReadFile(name), Encoded());
    ::chmod(writeOnly.c_str(), 0200);
  }
}
#endif

TEST_F(SaveIconTest, SavedIconsLoadBackIdentically) {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> cell(-1, 15), level(0, 255), spot(0, 255);
  const std::string name = folder / "round.ico";
  keys.answer = "y";
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    IconImage icon;
    for (auto& column : icon.cell)
      for (int& v : column) v = round == 0 ? -1 : cell(random);
    Palette palette;
    for (auto& e : palette.entry)
      for (int32_t& l : e.level) l = level(random);
    int hx = spot(random), hy = spot(random);

    rig.ed.icon = icon;
    rig.ed.palette = palette;
    s.HotSpotX = hx;
    s.HotSpotY = hy;
    ASSERT_EQ(Save(name), "Save complete");

    FillIcon(rig.ed.icon, 4);
    ResetPalette(rig.ed);
    s.HotSpotX = s.HotSpotY = 0;
    ASSERT_EQ(LoadIcon(rig.ed), "Loaded successfully");
    ASSERT_EQ(rig.ed.icon.cell, icon.cell);
    for (size_t i = 0; i < 16; ++i) ASSERT_EQ(rig.ed.palette.entry[i].level, palette.entry[i].level) << i;
    ASSERT_EQ(s.HotSpotX, hx);
    ASSERT_EQ(s.HotSpotY, hy);
  }
}

TEST_F(SaveIconTest, TheNamesEndingChoosesTheKindOfFile) {
  enum Kind { Icon, Cursor, Png };
  struct Case {
    const char* name;
    Kind kind;
  };
  const Case cases[] = {{"a.png", Png},      {"b.PNG", Png},     {"c.cur", Cursor},
                        {"d.CuR", Cursor},   {"e.ico", Icon},    {"f.Png", Png},
                        {"g.png.ico", Icon}, {"h.cur.png", Png}, {"i.pngx", Icon}};
  const IconImage icon = rig.ed.icon;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Save(folder / c.name), "Save complete");
    Bytes expected = c.kind == Png ? EncodePng(PictureOf(rig.ed)) : Encoded();
    if (c.kind == Cursor) expected[2] = 2;
    EXPECT_EQ(ReadFile(folder / c.name), expected);

    // Each loads back exactly, the PNG with its hot spot too.
    FillIcon(rig.ed.icon, 4);
    std::string message = LoadIcon(rig.ed);
    EXPECT_EQ(message, c.kind == Png ? "PNG file loaded successfully" : "Loaded successfully");
    EXPECT_EQ(s.HotSpotX, 3);
    for (size_t x = 0; x < 32; ++x)
      for (size_t y = 0; y < 32; ++y) {
        ASSERT_EQ(rig.ed.icon.cell[x][y], icon.cell[x][y]) << x << ", " << y;
      }
    rig.ed.icon = icon;
    ResetPalette(rig.ed);
    s.HotSpotX = 3;
  }
}

// A save that cannot be done says so, changes nothing in the editor and
// leaves the old file, if any, as it was.
// The question is asked but no key can be read: the file is kept.
TEST_F(SaveIconTest, AnOverwriteQuestionNoKeyAnswersKeepsTheFile) {
  struct FailingKeyboard : Keyboard {
    void BindHelpKey() override {}
    bool KeyWaiting() override { return false; }
    std::string ReadKey() override { return ""; }
    std::string WaitKey() override { throw std::runtime_error("no keyboard"); }
  } failing;
  const std::string name = folder / "kept.ico";
  WriteFile(name, Bytes{1, 2, 3});
  rig.ed.io.keyboard = &failing;
  EXPECT_EQ(Save(name), "Cancelled");
  EXPECT_EQ(ReadFile(name), (Bytes{1, 2, 3}));
  EXPECT_EQ(BottomRow(), std::string(80, ' '));
}

struct FailedSaveTest : SaveIconTest {
  void ExpectFailure(const std::string& name, const std::string& expected) {
    IconImage icon = rig.ed.icon;
    Palette palette = rig.ed.palette;
    s.StatusMessage = "before";
    bool existed = Exists(name);
    bool regular = std::filesystem::is_regular_file(name);
    Bytes old = regular ? ReadFile(name) : Bytes{};
    size_t slash = name.find_last_of(std::string(1, Separator) + "/");
    std::string where = slash == std::string::npos ? "." : name.substr(0, slash);
    std::set<std::string> before = Listing(where);

    std::string message = Save(name);
    EXPECT_EQ(message, expected);
    EXPECT_LE(message.size(), 38u) << "fits the alert box";
    EXPECT_FALSE(LoadSucceeded(message));
    EXPECT_EQ(message.find("complete"), std::string::npos);

    EXPECT_EQ(rig.ed.icon.cell, icon.cell);
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(rig.ed.palette.entry[i].level, palette.entry[i].level);
    EXPECT_EQ(s.FileName, name);
    EXPECT_EQ(s.HotSpotX, 3);
    EXPECT_EQ(s.HotSpotY, 28);
    EXPECT_EQ(s.StatusMessage, "before");
    EXPECT_EQ(Exists(name), existed);
    if (regular) {
      EXPECT_EQ(ReadFile(name), old) << "the old file is untouched";
    }
    EXPECT_EQ(Listing(where), before) << "no temporary file is left";
  }
};

TEST_F(FailedSaveTest, AMissingFolder) {
  ExpectFailure(folder / "absent/new.ico", "Save failed: folder not found");
}

#ifndef _WIN32
TEST_F(FailedSaveTest, AFolderThatTakesNoNewFiles) {
  ASSERT_TRUE(std::filesystem::create_directory(folder / "locked"));
  ReadOnlyFolder readOnly(folder / "locked");
  if (!readOnly.ok()) GTEST_SKIP() << "no way to make a folder read-only here";
  ExpectFailure(folder / "locked/new.ico", "Save failed: not permitted");
}
#endif

TEST_F(FailedSaveTest, AWriteProtectedFile) {
  WriteFile(folder / "kept.ico", std::string("protected"));
  ASSERT_EQ(::chmod((folder / "kept.ico").c_str(), 0444), 0);
  ExpectFailure(folder / "kept.ico", "Save failed: not permitted");
}

#ifndef _WIN32
TEST_F(FailedSaveTest, AFullDisk) {
  WriteFile(folder / "old.ico", std::string("the old icon"));
  FileSizeLimit limit(300);
  ASSERT_TRUE(limit.ok());
  ExpectFailure(folder / "old.ico", "Save failed: disk full");
  ASSERT_EQ(::link((folder / "old.ico").c_str(), (folder / "linked.ico").c_str()), 0);
  ExpectFailure(folder / "linked.ico", "Save failed: disk full");
}

// Devices, pipes and folders are refused before the question, whatever
// the answer would be.
TEST_F(FailedSaveTest, ANameThatIsNotARegularFile) {
  ASSERT_TRUE(std::filesystem::create_directory(folder / "pictures.ico"));
  ASSERT_EQ(::mkfifo((folder / "pipe.ico").c_str(), 0644), 0);
  std::vector<std::string> names = {folder / "pictures.ico", folder / "pipe.ico"};
  for (const char* device : {"/dev/null", "/dev/full"})
    if (Exists(device)) names.push_back(device);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ExpectFailure(name, "Save failed: not a regular file");
    EXPECT_TRUE(keys.asked.empty());
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder / "pictures.ico"));
  EXPECT_TRUE(std::filesystem::is_fifo(folder / "pipe.ico"));
}
#else
// Windows's devices answer to their names in any folder.
TEST_F(FailedSaveTest, ANameThatIsNotARegularFile) {
  ASSERT_TRUE(std::filesystem::create_directory(folder / "pictures.ico"));
  for (const std::string& name : {folder / "pictures.ico", std::string("NUL"), folder / "con.ico"}) {
    SCOPED_TRACE(name);
    ExpectFailure(name, "Save failed: not a regular file");
    EXPECT_TRUE(keys.asked.empty());
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder / "pictures.ico"));
}
#endif

}  // namespace
