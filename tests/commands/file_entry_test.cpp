#include "commands/file_entry.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "codecs/palette_files.h"
#include "render/file_name_display.h"
#include "render/palette_programming.h"
#include "support/failing_display.h"
#include "support/memory_files.h"
#include "support/session.h"

namespace {

const std::string Mark = "\x10";

Palette Tinted() {
  Palette p = DefaultPalette;
  p.entry[3].level = {10, 20, 30};
  return p;
}

// 0..9 would be level keys with a channel selected; letters are names only.
std::string Letters(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += char('a' + i % 26);
  return s;
}

TEST(FileEntry, CtrlLShowsTheCurrentNameAndEnterReloadsWithoutAQuestion) {
  Session t;
  InFolder here(t.folder.path());
  const std::string name = "SHIP.ICO";
  t.WriteIcon(name, 9, Tinted());
  t.s.FileName = name;
  t.ed.icon.cell[0][0] = 1;
  t.Type({"\x0c"});
  EXPECT_EQ(t.s.EntryMode, "Load");
  EXPECT_EQ(t.BottomRow(), "Load: " + name + "_");
  t.Type({"\r"});
  EXPECT_TRUE(t.questions.asked.empty());
  EXPECT_EQ(t.s.EntryMode, "");
  EXPECT_EQ(t.ed.icon.cell[0][0], 9);
  EXPECT_EQ(t.ed.palette.entry[3].level, Tinted().entry[3].level);
  EXPECT_TRUE(t.AlertShows("Loaded successfully"));
  EXPECT_EQ(t.BottomRow(), ShortenedFileName(name));
  t.Type({" "});
  EXPECT_TRUE(t.s.MatrixOut);
  EXPECT_EQ(t.s.AlertState, 0);
}

TEST(FileEntry, SaveOffersTheNameWithoutATrailingBitmapOrPngEnding) {
  struct Case {
    const char* fileName;
    const char* load;
    const char* save;
  };
  const Case cases[] = {
      {"C:\\PICS\\LOGO.BMP", "Load: C:\\PICS\\LOGO.BMP_", "Save as: C:\\PICS\\LOGO_"},
      {"c:\\art\\logo.bmp", "Load: c:\\art\\logo.bmp_", "Save as: c:\\art\\logo_"},
      {"A.BMP.ICO", "Load: A.BMP.ICO_", "Save as: A.BMP.ICO_"},
      {"art.png\\ship.ico", "Load: art.png\\ship.ico_", "Save as: art.png\\ship.ico_"},
      {"art.bmp\\ship.ico", "Load: art.bmp\\ship.ico_", "Save as: art.bmp\\ship.ico_"},
      {"SHIP.ICO", "Load: SHIP.ICO_", "Save as: SHIP.ICO_"},
      {"icons\\logo.png", "Load: icons\\logo.png_", "Save as: icons\\logo_"},
      {"A.PNG", "Load: A.PNG_", "Save as: A_"},
      {"A.Bmp", "Load: A.Bmp_", "Save as: A_"},
      {"A.pngx", "Load: A.pngx_", "Save as: A.pngx_"},
      {"", "Load: _", "Save as: _"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileName);
    Session t;
    t.s.FileName = c.fileName;
    t.Type({"\x0c"});
    EXPECT_EQ(t.BottomRow(), c.load);
    t.Type({"\x13"});
    EXPECT_EQ(t.s.EntryMode, "Save");
    EXPECT_EQ(t.BottomRow(), c.save);
    EXPECT_EQ(t.s.FileName, c.fileName);
  }
}

TEST(FileEntry, NameCharactersAreAppendedAndOthersBeep) {
  struct Case {
    std::string key;
    std::string added;  // "" when refused
  };
  const Case cases[] = {
      {"A", "A"},
      {"z", "z"},
      {"7", "7"},
      {".", "."},
      {"\\", "\\"},
      {"/", "\\"},  // a folder separator, shown as the editor shows them
      {" ", " "},
      {":", ":"},
      {"-", "-"},
      {"~", "~"},
      {"\xE9", "\xE9"},
      {"r", "r"},
      {"?", ""},
      {"*", ""},
      {"<", ""},
      {">", ""},
      {"|", ""},
      {"\"", ""},
      {"\x01", ""},
      {std::string("\0H", 2), ""},
      {std::string("\0<", 2), ""},
      {std::string("\0S", 2), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.key));
    Session t;
    t.s.FileName = "AB";
    t.Type({"\x13"});
    size_t tones = t.hp.tones.size();
    t.Type({c.key});
    EXPECT_EQ(t.s.EntryMode, "Save");
    EXPECT_EQ(t.s.SelectedChannel, "");
    if (!c.added.empty()) {
      EXPECT_EQ(t.s.EntryText, "AB" + c.added);
      EXPECT_EQ(t.Row(30, 10, 4), "AB" + c.added + "_");
      EXPECT_EQ(t.hp.tones.size(), tones);
    } else {
      EXPECT_EQ(t.s.EntryText, "AB");
      EXPECT_EQ(t.BottomRow(), "Save as: AB_");
      ASSERT_EQ(t.hp.tones.size(), tones + 1);
      EXPECT_EQ(t.hp.tones.back().hertz, 500);
    }
  }
}

TEST(FileEntry, TheBlankDismissesAnAlertDuringAnEntry) {
  Session t;
  t.s.FileName = t.folder / "NOTHERE.ICO";
  t.Type({"\x0c", "\r"});
  ASSERT_EQ(t.s.AlertState, 1);
  t.Type({"\x0c", "x", " "});
  EXPECT_EQ(t.s.AlertState, 0);
  EXPECT_TRUE(t.s.MatrixOut);
  EXPECT_TRUE(t.hp.tones.empty());
  EXPECT_EQ(t.s.EntryMode, "Load");
  EXPECT_EQ(t.s.EntryText, t.s.FileName + "x");
  // With the alert gone the name takes the blank.
  t.Type({" "});
  EXPECT_EQ(t.s.EntryText, t.s.FileName + "x ");
}

TEST(FileEntry, ANameCannotStartWithABlank) {
  Session t;
  t.Type({"\x0c", " "});
  EXPECT_EQ(t.s.EntryText, "");
  EXPECT_EQ(t.BottomRow(), "Load: _");
  EXPECT_EQ(t.hp.tones.size(), 1u);
}

// Blanks and "/" name folders as people write them; a blank typed last is
// not part of the name.
TEST(FileEntry, FoldersWithBlanksAreReachedWithSlashes) {
  Session t;
  std::filesystem::create_directory(t.folder / "My Icons");
  std::string typed = t.folder / "My Icons/ship.ico  ";
  std::string name = typed.substr(0, typed.size() - 2);
  std::replace(name.begin(), name.end(), '/', '\\');
  t.Type({"\x13"});
  t.TypeText(typed);
  EXPECT_EQ(t.s.EntryText, name + "  ");
  t.Type({"\r"});
  EXPECT_TRUE(t.AlertShows("Save complete"));
  EXPECT_EQ(t.s.FileName, name);
  EXPECT_EQ(Session::FileBytes(t.folder / "My Icons/ship.ico").size(), 766u);
  t.Type({" ", "\x0c", "\r"});
  EXPECT_TRUE(t.AlertShows("Loaded successfully"));
}

TEST(FileEntry, LongNamesShowTheirLastCharactersBehindAMark) {
  struct Case {
    const char* key;
    const char* prompt;
  };
  for (Case c : {Case{"\x0c", "Load: "}, Case{"\x13", "Save as: "}}) {
    SCOPED_TRACE(c.prompt);
    Session t;
    t.Type({c.key});
    std::string name = Letters(71);
    t.TypeText(name);
    EXPECT_EQ(t.s.EntryText, name);
    EXPECT_EQ(t.BottomRow(), c.prompt + Mark + name.substr(2) + "_");
    t.Type({"\b"});
    EXPECT_EQ(t.BottomRow(), c.prompt + name.substr(0, 70) + "_");
    t.Type({"\b"});
    EXPECT_EQ(t.BottomRow(), c.prompt + name.substr(0, 69) + "_");
    EXPECT_TRUE(t.hp.tones.empty());
  }
}

TEST(FileEntry, BackspaceShortensFromTheMarkToTheMark) {
  Session t;
  t.Type({"\x0c"});
  std::string name = Letters(73);
  t.TypeText(name);
  t.Type({"\b"});
  EXPECT_EQ(t.BottomRow(), "Load: " + Mark + name.substr(3, 69) + "_");
}

TEST(FileEntry, BackspaceOnAnEmptyNameDoesNothingAndDoesNotBeep) {
  Session t;
  t.Type({"\x0c"});
  std::string before = t.BottomRow();
  t.Type({"\b"});
  EXPECT_EQ(t.s.EntryText, "");
  EXPECT_EQ(t.s.EntryMode, "Load");
  EXPECT_EQ(t.BottomRow(), before);
  EXPECT_TRUE(t.hp.tones.empty());
}

TEST(FileEntry, EscAbandonsTheEntryAndNeverAsksToQuit) {
  Session t;
  t.s.FileName = "SHIP.ICO";
  t.Type({"\x13", "X", "\x1b"});
  EXPECT_EQ(t.s.EntryMode, "");
  EXPECT_EQ(t.s.FileName, "SHIP.ICO");
  EXPECT_EQ(t.BottomRow(), "ship.ico");
  EXPECT_TRUE(t.questions.asked.empty());
  EXPECT_FALSE(t.loop.ended);
}

TEST(FileEntry, EnterOnAnEmptyLoadGivesTheBlankIconAndTheAboutPanel) {
  Session t;
  t.s.FileName = "SHIP.ICO";
  t.ed.palette.entry[2].level = {1, 1, 1};
  t.Type({"\x0c"});
  for (int i = 0; i < 8; ++i) t.Type({"\b"});
  t.Type({"\r"});
  EXPECT_EQ(t.s.FileName, "");
  EXPECT_TRUE(t.questions.asked.empty());
  for (const auto& column : t.ed.icon.cell)
    for (int v : column) ASSERT_EQ(v, -1);
  EXPECT_EQ(t.ed.palette.entry[2].level, DefaultPalette.entry[2].level);
  EXPECT_FALSE(t.s.MatrixOut);
  EXPECT_EQ(t.s.AlertState, 0);
  EXPECT_EQ(t.Row(14, 34, 14), "Tesselyn v1.27");
}

TEST(FileEntry, AMissingFileGoesToTheSketchPadWithTheDefaultPalette) {
  Session t;
  t.s.PaletteOut = false;
  t.ed.palette.entry[3].level = {10, 20, 30};
  ProgramPalette(t.ed);
  t.s.FileName = t.folder / "MISSING.ICO";
  t.Type({"\x0c", "\r"});
  EXPECT_TRUE(t.AlertShows("File not found"));
  EXPECT_TRUE(t.s.SketchMode);
  EXPECT_FALSE(t.s.PreviewShown);
  EXPECT_FALSE(t.s.PaletteOut);  // Load leaves the palette panel where it was
  EXPECT_EQ(t.ed.palette.entry[3].level, DefaultPalette.entry[3].level);
  EXPECT_EQ(t.hp.Shown(3).red, 0);
  EXPECT_EQ(t.hp.Shown(3).green, 42);
  t.Type({"\r"});
  EXPECT_TRUE(t.s.MatrixOut);
  EXPECT_EQ(t.Row(2, 51, 11), " Sketch Pad");
  EXPECT_EQ(t.BottomRow(), "");
}

TEST(FileEntry, CtrlSDuringALoadEntryRestartsAsSave) {
  Session t;
  t.s.FileName = "SHIP.ICO";
  t.Type({"\x0c", "Q", "Q", "\x13"});
  EXPECT_EQ(t.s.EntryMode, "Save");
  EXPECT_EQ(t.s.EntryText, "SHIP.ICO");
  EXPECT_EQ(t.BottomRow(), "Save as: SHIP.ICO_");
  EXPECT_TRUE(t.hp.tones.empty());
}

TEST(FileEntry, ASelectedChannelTakesDigitsButLettersGoIntoTheName) {
  Session t;
  t.s.CurrentColour = 4;
  t.Type({"\x0c"});
  t.s.SelectedChannel = "R";  // as a click on the mixer's R leaves it
  t.Type({"r", "g", std::string("\0S", 2), "7"});
  EXPECT_EQ(t.s.EntryText, "rg");
  EXPECT_EQ(t.ed.palette.entry[4].level[0], 7);
  t.Type({"\r"});  // ends the channel editing, not the entry
  EXPECT_EQ(t.s.SelectedChannel, "");
  EXPECT_EQ(t.s.EntryMode, "Load");
}

TEST(FileEntry, StartingAnEntryEndsTheChannelEditing) {
  Session t;
  t.s.CurrentColour = 4;
  t.Type({"g"});
  ASSERT_EQ(t.s.SelectedChannel, "G");
  ASSERT_EQ(t.Row(26, 71, 1), "\x11");
  t.Type({"\x13"});
  EXPECT_EQ(t.s.SelectedChannel, "");
  EXPECT_EQ(t.Row(26, 71, 1), " ");
  EXPECT_EQ(t.Row(26, 76, 1), " ");
}

TEST(FileEntry, SaveOutcomesLeaveTheModeAlone) {
  Session t;
  std::string name = t.folder / "OLD.ICO";
  t.WriteIcon(name, 3, DefaultPalette);
  auto before = Session::FileBytes(name);
  t.s.SketchMode = true;
  t.s.FileName = name;
  t.Type({"\x13"});
  t.hp.QueueKey("\r");
  t.hp.QueueKey("n");  // the answer to the overwrite question
  t.Passes(1);
  ASSERT_EQ(t.questions.asked.size(), 1u);
  EXPECT_TRUE(t.AlertShows("Cancelled"));
  EXPECT_EQ(Session::FileBytes(name), before);
  EXPECT_TRUE(t.s.SketchMode);

  // A folder that does not exist: a message, and nothing else changes.
  t.Type({" "});
  std::string nowhere = t.folder / "no-such-folder/X.ICO";
  t.s.FileName = nowhere;
  t.Type({"\x13", "\r"});
  EXPECT_EQ(t.s.AlertState, 1);
  EXPECT_TRUE(t.s.SketchMode);
  EXPECT_EQ(t.s.FileName, nowhere);
  EXPECT_FALSE(std::filesystem::exists(nowhere));
}

}  // namespace

namespace {

// Enter on a save whose screen accesses fail, at each of them in turn: the
// file is written all the same and the editor shows the result.
TEST(FileEntry, EnterSavesWhereverTheScreenFails) {
  auto start = [](Session& t, const std::string& name) {
    t.ed.icon.cell[2][5] = 11;
    t.s.FileName = name;  // offered by the entry
    t.Type({"\x13"});
  };
  int accesses = 0;
  {
    Session t;
    start(t, t.folder / "SHIP.ICO");
    FailingDisplay counter(t.hp);
    counter.Install(t.ed);
    t.Type({"\r"});
    accesses = counter.uses;
  }
  ASSERT_GT(accesses, 0);
  for (int use = 1; use <= accesses; ++use) {
    SCOPED_TRACE("failing access " + std::to_string(use) + " of " + std::to_string(accesses));
    Session t;
    const std::string name = t.folder / "SHIP.ICO";
    start(t, name);
    FailingDisplay display(t.hp);
    display.Install(t.ed);
    display.FailScreenUse(use);
    t.Type({"\r"});
    ASSERT_GE(display.uses, use) << "the failure was reached";
    EXPECT_EQ(Session::FileBytes(name).size(), 766u);
    EXPECT_EQ(t.s.EntryMode, "");
    EXPECT_EQ(t.s.FileName, name);
    EXPECT_FALSE(t.s.MatrixOut);
    EXPECT_TRUE(t.s.SkipRedrawOnce);
  }
}

// A palette file in the Load or Save entry: only the levels change, or only
// the file is written; the picture, its name, hot spot and mode stay.
struct PaletteEntryTest : ::testing::Test {
  Session t;
  IconImage icon;

  void SetUp() override {
    t.s.FileName = "SHIP.ICO";
    t.s.HotSpotX = 5;
    t.s.HotSpotY = 9;
    t.ed.icon.cell[3][4] = 7;
    icon = t.ed.icon;
  }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(t.folder / name, std::ios::binary) << text;
  }
  void Commit(const std::string& key, const std::string& name) {
    t.Type({key});
    t.s.EntryText = t.folder / name;
    t.Type({"\r"});
  }
  void ExpectPictureKept(bool sketch) const {
    EXPECT_EQ(t.ed.icon.cell, icon.cell);
    EXPECT_EQ(t.s.HotSpotX, 5);
    EXPECT_EQ(t.s.HotSpotY, 9);
    EXPECT_EQ(t.s.FileName, "SHIP.ICO");
    EXPECT_EQ(t.s.SketchMode, sketch);
  }
  void ExpectShown(int index, std::array<int32_t, 3> level) const {
    EXPECT_EQ(t.ed.palette.entry[size_t(index)].level, level) << index;
    ColourRegister r = t.hp.Shown(index);
    EXPECT_EQ((std::array<int32_t, 3>{r.red, r.green, r.blue}),
              (std::array<int32_t, 3>{level[0] / 4, level[1] / 4, level[2] / 4}))
        << index;
  }
};

TEST_F(PaletteEntryTest, LoadingSetsAndProgramsTheLevelsAndNothingElse) {
  struct Case {
    const char* name;
    std::string text;
    bool sketch;
    const char* message;
    size_t set;
  };
  std::string sixteen = "GIMP Palette\r\nName: test\r\n";
  for (int i = 0; i < 16; ++i)
    sixteen += std::to_string(i * 16) + "\t8\t" + std::to_string(255 - i) + "\tname\r\n";
  std::string twenty;
  for (int i = 0; i < 20; ++i) twenty += "101010\n";
  const Case cases[] = {
      {"all.gpl", sixteen, false, "Palette loaded (16 colours)", 16},
      {"gimp.PAL", sixteen, true, "Palette loaded (16 colours)", 16},
      {"three.hex", "#000010\n#100000\n#001000\n", false, "Palette loaded (3 colours)", 3},
      {"one.pal", "JASC-PAL\r\n0100\r\n1\r\n16 0 0\r\n", true, "Palette loaded (1 colour)", 1},
      {"many.hex", twenty, false, "Palette loaded (16 of 20 colours)", 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t.s.SketchMode = c.sketch;
    ResetPalette(t.ed);
    Write(c.name, c.text);
    Commit("\x0c", c.name);
    EXPECT_TRUE(t.AlertShows(c.message));
    std::vector<PaletteColour> colours;
    std::string problem;
    ASSERT_TRUE(
        ReadPaletteFile({reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size()}, colours, problem));
    for (size_t i = 0; i < 16; ++i) {
      std::array<int32_t, 3> want = DefaultPalette.entry[i].level;
      if (i < c.set) want = {colours[i][0], colours[i][1], colours[i][2]};
      ExpectShown(int(i), want);
    }
    ExpectPictureKept(c.sketch);
    t.Type({" "});  // the alert
  }
}

TEST_F(PaletteEntryTest, ALoadedPaletteIsOneStepToUndo) {
  Write("one.hex", "102030\n");
  Commit("\x0c", "one.hex");
  t.Type({" "});  // the alert
  ExpectShown(0, {16, 32, 48});
  t.Type({"\x1a"});
  ExpectShown(0, DefaultPalette.entry[0].level);
  ExpectPictureKept(false);
}

TEST_F(PaletteEntryTest, ABrokenOrMissingPaletteChangesNothing) {
  t.ed.palette.entry[4].level = {1, 2, 3};
  ProgramPalette(t.ed);
  Write("bad.gpl", "GIMP Palette\n0 0 0\n300 0 0\n");
  Write("empty.hex", "");
  struct Case {
    const char* name;
    const char* message;
  };
  const Case cases[] = {{"bad.gpl", "Not a palette file (line 3: not a colour)"},
                        {"empty.hex", "Not a palette file (no colours)"},
                        {"missing.pal", "File not found"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Commit("\x0c", c.name);
    EXPECT_TRUE(t.AlertShows(c.message));
    ExpectShown(0, DefaultPalette.entry[0].level);
    ExpectShown(4, {1, 2, 3});
    ExpectPictureKept(false);
    EXPECT_TRUE(t.s.PreviewShown);
    t.Type({" "});
  }
}

TEST_F(PaletteEntryTest, SavingWritesTheLevelsUnderTheTypedNameOnly) {
  t.ed.palette.entry[4].level = {1, 2, 3};
  for (const char* name : {"out.gpl", "out.pal", "out.HEX"}) {
    SCOPED_TRACE(name);
    Commit("\x13", name);
    EXPECT_TRUE(t.AlertShows("Save complete"));
    EXPECT_EQ(Session::FileBytes(t.folder / name), PaletteFileBytes(t.ed.palette, name));
    ExpectPictureKept(false);
    EXPECT_EQ(t.BottomRow(), ShortenedFileName("SHIP.ICO"));
    t.Type({" "});
  }
  // An existing palette file is only replaced when the answer is not N.
  t.ed.palette.entry[4].level = {9, 9, 9};
  t.Type({"\x13"});
  t.s.EntryText = t.folder / "out.gpl";
  t.hp.QueueKey("\r");
  t.hp.QueueKey("n");  // the answer to the overwrite question
  t.Passes(1);
  EXPECT_TRUE(t.AlertShows("Cancelled"));
  EXPECT_NE(Session::FileBytes(t.folder / "out.gpl"), PaletteFileBytes(t.ed.palette, "out.gpl"));
  EXPECT_EQ(t.s.FileName, "SHIP.ICO");
}

}  // namespace

namespace {

// A name without a "." is saved as NAME.ico, where Load looks for it.
TEST(FileEntry, ANameWithoutADotIsSavedWithTheIconEnding) {
  struct Case {
    const char* typed;
    const char* written;
  };
  const Case cases[] = {{"ship", "ship.ico"}, {"my.icons\\ship", "my.icons\\ship"}, {"ship.cur", "ship.cur"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Session t;
    MemoryFiles files;
    t.ed.io.files = &files;
    t.Type({"\x13"});
    t.TypeText(c.typed);
    t.Type({"\r"});
    EXPECT_TRUE(t.AlertShows("Save complete"));
    EXPECT_EQ(files.name, c.written);
    EXPECT_EQ(t.s.FileName, c.written);
  }
  Session t;
  MemoryFiles files;
  t.ed.io.files = &files;
  t.ed.icon.cell[3][4] = 7;
  t.Type({"\x13"});
  t.TypeText("ship");
  t.Type({"\r", " "});
  t.ed.icon.cell[3][4] = 0;
  t.Type({"\x0c", "\b", "\b", "\b", "\b", "\r"});
  EXPECT_TRUE(t.AlertShows("Loaded successfully"));
  EXPECT_EQ(t.ed.icon.cell[3][4], 7);
}

// The picture takes the typed name, and loses its unsaved mark, only when
// the file is written.
TEST(FileEntry, ASaveAsThatIsRefusedOrFailsKeepsTheNameAndTheMark) {
  struct Case {
    const char* what;
    bool existing;
    std::string answer;
    const char* message;
  };
  const Case cases[] = {{"refused", true, "n", "Cancelled"},
                        {"undone by habit", true, "\x1a", "Cancelled"},
                        {"no such folder", false, "", "Save failed: folder not found"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session t;
    const std::string target = c.existing ? t.folder / "pat1.ico" : t.folder / "nowhere/pat1.ico";
    if (c.existing) t.WriteIcon(target, 3, DefaultPalette);
    auto saveAs = [&] {
      t.Type({"\x13"});
      t.s.EntryText = target;
      t.hp.QueueKey("\r");
      if (!c.answer.empty()) t.hp.QueueKey(c.answer);
      t.Passes(1);
      EXPECT_TRUE(t.AlertShows(c.message));
    };
    const std::string titleBefore = t.hp.title;
    saveAs();
    EXPECT_EQ(t.s.FileName, "");
    EXPECT_EQ(t.hp.title, titleBefore);
    EXPECT_EQ(t.BottomRow(), "");

    // Painted, then refused again: the mark stays.
    t.Type({" "});
    std::string first = t.folder / "first.ico";
    std::replace(first.begin(), first.end(), '/', '\\');
    t.ed.state.FileName = first;
    t.Type({"\x13"});
    t.Type({"\r"});
    ASSERT_TRUE(t.AlertShows("Save complete"));
    t.Type({" "});
    t.MouseAt(0.5, 0.5, 1);
    t.MouseAt(0.5, 0.5, 0);
    ASSERT_EQ(t.hp.title, "first.ico * - Tesselyn");
    saveAs();
    EXPECT_EQ(t.s.FileName, first);
    EXPECT_EQ(t.hp.title, "first.ico * - Tesselyn");
  }
}

}  // namespace
