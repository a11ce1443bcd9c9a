#include "render/file_name_display.h"

#include <gtest/gtest.h>

#include <string>

#include "render/raster_ops.h"
#include "support/rig.h"
#include "support/screen_text.h"
#include "support/started_editor.h"

namespace {

std::string Repeat(char c, size_t n) { return std::string(n, c); }

TEST(ShortenedFileNameTest, KeepsTheLineWithin80Columns) {
  const std::string levels =
      "C:\\LEVEL00001\\LEVEL00002\\LEVEL00003\\LEVEL00004\\LEVEL00005\\LEVEL00006\\LEVEL00007\\";
  struct Case {
    const char* name;
    std::string fileName, shown;
  };
  const Case cases[] = {
      {"short name", "C:\\ICONS\\WORK\\SMILE.ICO", "C:\\ICONS\\WORK\\smile.ico"},
      {"80 characters", "C:\\" + Repeat('D', 67) + "\\SMILE.ICO", "C:\\" + Repeat('D', 67) + "\\smile.ico"},
      {"81 characters", "C:\\" + Repeat('D', 68) + "\\SMILE.ICO", "C:\\...\\smile.ico"},
      {"one long directory, 90 characters", "C:" + Repeat('X', 78) + "\\SMILE.ICO",
       "C:" + Repeat('X', 65) + "...\\smile.ico"},
      {"levels dropped from the right", levels + "SMILES.ICO",
       "C:\\LEVEL00001\\LEVEL00002\\LEVEL00003\\LEVEL00004\\LEVEL00005\\...\\smiles.ico"},
      {"a level dropped, then cut", "C:" + Repeat('Y', 75) + "\\SUB\\SMILE.ICO",
       "C:" + Repeat('Y', 65) + "...\\smile.ico"},
      {"file part over 76, with a directory", "D:\\X\\" + Repeat('F', 74) + ".ICO",
       "...\\" + Repeat('f', 74) + ".i"},
      {"file part over 76, no directory", Repeat('A', 86) + ".ICO", "...\\" + Repeat('a', 76)},
      {"lone backslash before a long file part", "\\" + Repeat('B', 85), "...\\" + Repeat('b', 76)},
      {"slash and colon do not split", "C:/Icons/SMILE.ICO", "c:/icons/smile.ico"},
      {"the directory keeps its case", "C:\\MyIcons\\Smile.ICO", "C:\\MyIcons\\smile.ico"},
      {"only A to Z are lowered", "\xC4PFEL.ICO", "\xC4pfel.ico"},
      {"no file part", "C:\\ICONS\\", "C:\\ICONS\\"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string shown = ShortenedFileName(c.fileName);
    EXPECT_EQ(shown, c.shown);
    EXPECT_LE(shown.size(), 80u);
  }
}

struct ShowFileNameTest : ::testing::Test {
  Rig rig;
  EditorState& s = rig.ed.state;
  Raster& screen = rig.hp.screen;
  void SetUp() override {
    StartUp(rig.ed);
    std::fill(screen.pixels.begin(), screen.pixels.end(), uint8_t(5));
  }
  bool Untouched(int x0, int y0, int x1, int y1) const {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (screen.At(x, y) != 5) return false;
    return true;
  }
  std::string BottomRow() const { return ReadScreenText(screen, 30, 1, 80); }
};

TEST_F(ShowFileNameTest, RowsFourHundredFiftyEightAndNineAreCheckered) {
  for (bool sketch : {false, true}) {
    SetUp();
    s.SketchMode = sketch;
    ShowFileName(rig.ed);
    for (int y : {458, 459})
      for (int x = 0; x < ScreenWidth; ++x) ASSERT_EQ(screen.At(x, y), CheckerColour(x, y)) << x << ", " << y;
    EXPECT_TRUE(Untouched(0, 0, 639, 457));
    EXPECT_TRUE(Untouched(0, 460, 639, 463));
  }
}

TEST_F(ShowFileNameTest, TheBottomRowShowsTheShortenedName) {
  s.FileName = "C:\\" + Repeat('D', 68) + "\\SMILE.ICO";
  ShowFileName(rig.ed);
  std::string shown = "C:\\...\\smile.ico";
  EXPECT_EQ(BottomRow(), shown + Repeat(' ', 80 - shown.size()));
}

TEST_F(ShowFileNameTest, AnEmptyNameLeavesTheRowBlankAndTitlesBlankIcon) {
  s.MatrixOut = true;
  ShowFileName(rig.ed);
  EXPECT_EQ(BottomRow(), Repeat(' ', 80));
  for (int y = 464; y < 480; ++y)
    for (int x = 0; x < ScreenWidth; ++x) ASSERT_EQ(screen.At(x, y), 0);
  EXPECT_EQ(ReadScreenText(screen, 2, 51, 11), " Blank Icon");
}

TEST_F(ShowFileNameTest, InSketchModeOnlyTheStripAndTheClearedRowAppear) {
  s.SketchMode = true;
  s.MatrixOut = true;
  s.FileName = "C:\\ICONS\\SMILE.ICO";
  ShowFileName(rig.ed);
  EXPECT_EQ(BottomRow(), Repeat(' ', 80));
  EXPECT_TRUE(Untouched(0, 0, 639, 457)) << "no title";
}

TEST_F(ShowFileNameTest, TheTitleIsTheWholeFilePartEvenWhenTheRowIsShortened) {
  s.MatrixOut = true;
  s.FileName = "C:\\" + Repeat('D', 68) + "\\SMILE.ICO";
  ShowFileName(rig.ed);
  EXPECT_EQ(ReadScreenText(screen, 2, 51, 9), "smile.ico");
}

TEST_F(ShowFileNameTest, ALongTitleStopsAtTheTitleBox) {
  s.MatrixOut = true;
  s.FileName = "C:\\ICONS\\AVERYLONGICONNAME.ICO";
  ShowFileName(rig.ed);
  EXPECT_EQ(ReadScreenText(screen, 2, 51, 12), "averylongico");
  EXPECT_TRUE(Untouched(62 * 8, 16, 639, 31)) << "nothing over the tab's edge or the palette panel";
  EXPECT_TRUE(Untouched(0, 32, 639, 47)) << "no wrap onto the next row";
}

TEST_F(ShowFileNameTest, AShorterNameLeavesNothingOfAFullWidthOne) {
  s.FileName = Repeat('W', 80);
  ShowFileName(rig.ed);
  EXPECT_EQ(BottomRow(), Repeat('w', 80));
  s.FileName = "A.ICO";
  ShowFileName(rig.ed);
  EXPECT_EQ(BottomRow(), "a.ico" + Repeat(' ', 75));
}

}  // namespace
