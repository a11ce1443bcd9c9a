#include "imagefiles/icon_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/start_up.h"
#include "imagefiles/file_fixture.h"
#include "imagefiles/icon_reader.h"
#include "imagefiles/png_encoder.h"
#include "render/file_name_display.h"
#include "render/palette_programming.h"
#include "support/failing_display.h"
#include "support/rig.h"
#include "support/screen_text.h"

namespace {

void FillIcon(IconImage& icon, int v) {
  for (auto& column : icon.cell) column.fill(v);
}

TEST(EncodeIconTest, TheHeaderIsFixedButForTheHotSpot) {
  const Bytes fixed = {0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x20, 0x20, 0x10, 0x00, 0x00, 0x00, 0x00,
                       0x00, 0xE8, 0x02, 0x00, 0x00, 0x16, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00,
                       0x20, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x01, 0x00, 0x04, 0x00, 0x00,
                       0x00, 0x00, 0x00, 0x80, 0x02, 0x00, 0x00, 0,    0,    0,    0,    0,    0,
                       0,    0,    0,    0,    0,    0,    0,    0,    0,    0};
  ASSERT_EQ(fixed.size(), 62u);
  struct Case {
    int x, y;
    Bytes at10;
  };
  const Case cases[] = {
      {0, 0, {0, 0, 0, 0}}, {5, 9, {5, 0, 9, 0}}, {31, 31, {31, 0, 31, 0}}, {255, 200, {255, 0, 200, 0}}};
  for (const Case& c : cases) {
    IconPicture picture;
    picture.HotSpotX = c.x;
    picture.HotSpotY = c.y;
    auto bytes = EncodeIcon(picture);
    Bytes expected = fixed;
    std::copy(c.at10.begin(), c.at10.end(), expected.begin() + 10);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 62), expected) << c.x << ", " << c.y;
  }
}

TEST(EncodeIconTest, ThePaletteIsBlueGreenRedThenZero) {
  IconPicture picture;
  for (int i = 0; i < 16; ++i) picture.palette.entry[size_t(i)].level = {200 + i, 100 + i, i};
  auto bytes = EncodeIcon(picture);
  for (size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(bytes[62 + 4 * i], i);
    EXPECT_EQ(bytes[63 + 4 * i], 100 + i);
    EXPECT_EQ(bytes[64 + 4 * i], 200 + i);
    EXPECT_EQ(bytes[65 + 4 * i], 0);
  }
}

// A level typed past 255 while the palette panel is in stays unclamped until
// the mixer is next shown; the file must still hold the colour the mixer
// will show, not the level's low byte.
TEST(EncodeIconTest, LevelsOutsideTheByteRangeSaturate) {
  struct Case {
    int32_t level;
    uint8_t byte;
  };
  const Case cases[] = {{256, 255}, {2006, 255}, {168999, 255}, {-1, 0}, {-300, 0}, {255, 255}, {0, 0}};
  for (Case c : cases) {
    IconPicture picture;
    picture.palette.entry[4].level = {c.level, 7, c.level};
    auto bytes = EncodeIcon(picture);
    EXPECT_EQ(bytes[62 + 16], c.byte) << "blue " << c.level;
    EXPECT_EQ(bytes[62 + 17], 7) << c.level;
    EXPECT_EQ(bytes[62 + 18], c.byte) << "red " << c.level;
  }
}

TEST(EncodeIconTest, BlankAndOpaqueIcons) {
  struct Case {
    const char* label;
    int cell;
    uint8_t bitmapByte, maskByte;
  };
  const Case cases[] = {
      {"blank", -1, 0x00, 0xFF},
      {"opaque colour 0", 0, 0x00, 0x00},
      {"opaque colour 11", 11, 0xBB, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    IconPicture picture;
    FillIcon(picture.icon, c.cell);
    auto bytes = EncodeIcon(picture);
    for (size_t k = 126; k < 638; ++k) ASSERT_EQ(bytes[k], c.bitmapByte) << k;
    for (size_t k = 638; k < 766; ++k) ASSERT_EQ(bytes[k], c.maskByte) << k;
  }
}

TEST(EncodeIconTest, EachCellHasItsNibbleAndMaskBit) {
  struct Case {
    size_t x, y, colourAt;
    int shift;
    size_t maskAt;
    uint8_t maskBit;
  };
  const Case cases[] = {
      {0, 31, 126, 4, 638, 0x80},  // bottom-left: the first of each block
      {31, 0, 637, 0, 765, 0x01},  // top-right: the last of each block
      {1, 31, 126, 0, 638, 0x40}, {8, 31, 130, 4, 639, 0x80},
      {0, 0, 622, 4, 762, 0x80},  {31, 31, 141, 0, 641, 0x01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    IconPicture picture;
    FillIcon(picture.icon, 0);
    picture.icon.cell[c.x][c.y] = 0xD;
    auto opaque = EncodeIcon(picture);
    EXPECT_EQ(opaque[c.colourAt], 0xD << c.shift);
    for (size_t k = 126; k < 766; ++k) ASSERT_EQ(opaque[k], k == c.colourAt ? opaque[k] : 0) << k;

    FillIcon(picture.icon, 0);
    picture.icon.cell[c.x][c.y] = -1;
    auto transparent = EncodeIcon(picture);
    EXPECT_EQ(transparent[c.maskAt], c.maskBit);
    for (size_t k = 126; k < 766; ++k) ASSERT_EQ(transparent[k], k == c.maskAt ? transparent[k] : 0) << k;
  }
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
    return SaveIcon(rig.ed);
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

TEST_F(SaveIconTest, OnlyNCancels) {
  struct Case {
    std::string key;
    bool cancels;
  };
  const Case cases[] = {{"n", true},   {"N", true},     {"y", false}, {"Y", false},
                        {"\r", false}, {"\x1b", false}, {"x", false}, {std::string("\0H", 2), false}};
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
