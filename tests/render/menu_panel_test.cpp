#include "render/menu_panel.h"

#include <gtest/gtest.h>

#include "model/coords.h"
#include "render/matrix_panel.h"
#include "support/rig.h"
#include "support/screen_text.h"
#include "support/started_editor.h"

namespace {

struct MenuTest : ::testing::Test {
  Rig rig;
  EditorState& s = rig.ed.state;
  Raster& screen = rig.hp.screen;
  void SetUp() override { StartUp(rig.ed); }
};

TEST_F(MenuTest, MenuRowTopStaysZeroUntilTheMenuIsDrawnOut) {
  DrawMenuPanel(rig.ed);
  for (double top : s.MenuRowTop) EXPECT_EQ(top, 0);
  s.MenuOut = true;
  DrawMenuPanel(rig.ed);
  const double want[6] = {10.9, 12.9, 16.9, 18.9, 22.9, 27.9};
  for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(s.MenuRowTop[size_t(k)], want[k]);
}

TEST_F(MenuTest, TheTitleStartsAtColumn38Row145) {
  s.MenuOut = true;
  DrawMenuPanel(rig.ed);
  // The M's first stroke: two pixels wide, ten high, from the start point.
  EXPECT_EQ(ToRows(screen, 36, 144, 39, 155),
            (std::vector<std::string>{"####", "##..", "##..", "##..", "##..", "##..", "##..", "##..", "##..",
                                      "##..", "##..", "####"}));
}

TEST_F(MenuTest, EachItemsBulletLiesBelowItsStartPoint) {
  s.MenuOut = true;
  DrawMenuPanel(rig.ed);
  for (int row : {180, 204, 251, 275, 322, 381}) {
    SCOPED_TRACE(row);
    // The start point is column 31 of this row; the dot spans columns 30..33, 3..6 rows below.
    EXPECT_EQ(ToRows(screen, 29, row + 2, 34, row + 7),
              (std::vector<std::string>{"######", "##..##", "#....#", "#....#", "##..##", "######"}));
  }
}

TEST_F(MenuTest, TheLetteringIsBlackWhateverColourTheMacrosLastUsed) {
  s.MenuOut = true;
  rig.ed.gfx.MacroColour = 12;
  DrawMenuPanel(rig.ed);
  int black = 0, other = 0;
  for (int y = 140; y < 400; ++y)
    for (int x = 25; x < 100; ++x) {
      int v = screen.At(x, y);
      black += v == 0;
      other += v != 0 && v != 15;
    }
  EXPECT_EQ(other, 0);
  EXPECT_GT(black, 500) << "the words are there";
  EXPECT_EQ(rig.ed.gfx.CurrentFg, 15);
}

TEST_F(MenuTest, ThePanelShapeFollowsMenuOut) {
  struct Probe {
    bool out;
    int x, y, colour;
  };
  for (Probe p : {Probe{false, 10, 250, 15},
                  {false, 21, 250, 0},
                  {false, 60, 250, 0},
                  {true, 3, 250, 0},
                  {true, 12, 250, 15},
                  {true, 3, 140, 15},
                  {true, 105, 250, 15},
                  {true, 111, 250, 0}}) {
    SetUp();
    s.MenuOut = p.out;
    DrawMenuPanel(rig.ed);
    EXPECT_EQ(screen.At(p.x, p.y), p.colour) << (p.out ? "out " : "in ") << p.x << ", " << p.y;
  }
}

struct AboutTest : MenuTest {
  void SetUp() override {
    MenuTest::SetUp();
    DrawMatrixPanel(rig.ed);  // popped in, no message: the about panel
  }
};

TEST_F(AboutTest, TheLinesAreCentredInGrey) {
  EXPECT_EQ(ReadScreenText(screen, 14, 34, 14), "Tesselyn v1.27");
  std::string credit = "Designed, written by " + std::string(DefaultAuthorCredit);
  std::string contact = "e-mail: " + std::string(DefaultContactAddress);
  int creditColumn = int(RoundHalfEven(41 - credit.size() / 2.0));
  int contactColumn = int(RoundHalfEven(41 - contact.size() / 2.0));
  EXPECT_EQ(ReadScreenText(screen, 16, creditColumn, int(credit.size())), credit);
  EXPECT_EQ(ReadScreenText(screen, 17, contactColumn, int(contact.size())), contact);
  for (int y = 13 * 16; y < 14 * 16; ++y)
    for (int x = 33 * 8; x < 47 * 8; ++x)
      ASSERT_TRUE(screen.At(x, y) == 0 || screen.At(x, y) == 8) << x << ", " << y;
  EXPECT_EQ(s.AlertState, 0);
  EXPECT_EQ(rig.ed.gfx.CurrentFg, 15);
}

// The credit and contact lines lie inside the grey ring: on their text rows
// the ring is as whole as beside the shortest lines.
TEST_F(AboutTest, TheCreditAndContactLinesLeaveTheRingWhole) {
  Rig shortest;
  StartUp(shortest.ed);
  shortest.ed.state.AuthorCredit = shortest.ed.state.ContactAddress = "";
  DrawMatrixPanel(shortest.ed);
  // "Designed, written by " alone covers columns 30..50, pixels 232..399.
  int ringPixels = 0;
  for (int y = 15 * 16; y < 17 * 16; ++y)
    for (int x = 0; x < ScreenWidth; ++x) {
      if ((x >= 232 && x <= 399) || shortest.hp.screen.At(x, y) != 8) continue;
      ++ringPixels;
      ASSERT_EQ(screen.At(x, y), 8) << "ring pixel " << x << ", " << y;
    }
  EXPECT_GT(ringPixels, 0);
  EXPECT_LE(("Designed, written by " + s.AuthorCredit).size(), 30u);
}

TEST_F(AboutTest, AnOddTitleGainsAV) {
  struct Case {
    const char *product, *version, *title;
    int column;
  };
  for (Case c :
       {Case{"Tesselyn", "1.27", "Tesselyn v1.27", 34}, {"Tesselyn", "10.27", "Tesselyn 10.27", 34}}) {
    MenuTest::SetUp();
    s.ProductName = c.product;
    s.VersionText = c.version;
    DrawMatrixPanel(rig.ed);
    EXPECT_EQ(ReadScreenText(screen, 14, c.column, 14), c.title);
  }
}

TEST_F(AboutTest, AGreyRingAndACheckeredDivider) {
  const int row = 230;  // between the text lines
  for (int x = 186; x <= 192; ++x) EXPECT_EQ(screen.At(x, row), 8) << x;
  for (int x = 447; x <= 453; ++x) EXPECT_EQ(screen.At(x, row), 8) << x;
  for (int x : {185, 193, 446, 454}) EXPECT_EQ(screen.At(x, row), 0) << x;
  for (int x = 264; x <= 374; ++x) {
    EXPECT_EQ(screen.At(x, 228), (x % 2 == 0) ? 8 : 0) << x;
    EXPECT_EQ(screen.At(x, 229), (x % 2 == 1) ? 8 : 0) << x;
  }
  EXPECT_EQ(screen.At(263, 228), 0);
}

TEST_F(MenuTest, TheAlertBoxGrowsWithHalfTheMessageLength) {
  for (std::string message : {"Save complete!", "Not a .BMP file"}) {
    SCOPED_TRACE(message);
    SetUp();
    s.StatusMessage = message;
    DrawMatrixPanel(rig.ed);
    EXPECT_EQ(ReadScreenText(screen, 13, 33, int(message.size())), message);
    EXPECT_EQ(ReadScreenText(screen, 13, 32, 1), " ");
    struct Probe {
      int x, y, colour;
    };
    for (Probe p : {Probe{239, 200, 0},
                    {240, 200, 15},
                    {247, 200, 15},
                    {248, 200, 0},
                    {383, 200, 0},
                    {384, 200, 15},
                    {391, 200, 15},
                    {392, 200, 0},
                    {300, 178, 0},
                    {300, 179, 15},
                    {300, 187, 15},
                    {300, 188, 0},
                    {300, 236, 15},
                    {300, 237, 0},
                    {240, 179, 0},
                    {241, 179, 15},
                    {391, 179, 0},
                    {240, 236, 0},
                    {391, 236, 0}})
      EXPECT_EQ(screen.At(p.x, p.y), p.colour) << p.x << ", " << p.y;
    EXPECT_EQ(s.StatusMessage, "");
    EXPECT_EQ(s.AlertState, 1);
    EXPECT_EQ(rig.ed.gfx.System, CoordSystem::World);
  }
}

TEST_F(MenuTest, TheOkButtonsRaisedEdgesCoverColumns302To320AndRows208To222) {
  s.StatusMessage = "File not found";
  DrawMatrixPanel(rig.ed);
  for (int x = 303; x <= 319; ++x) EXPECT_EQ(screen.At(x, 208), 15) << "top edge " << x;
  for (int y = 209; y <= 221; ++y) EXPECT_EQ(screen.At(302, y), 15) << "left edge " << y;
  for (PixelPoint p : {PixelPoint{302, 208}, {320, 208}, {302, 222}, {321, 208}, {301, 215}, {320, 222}})
    EXPECT_EQ(screen.At(p.x, p.y), 0) << p.x << ", " << p.y;
}

TEST_F(MenuTest, TheAlertIsShownOnceThenTheAboutPanelReturns) {
  s.StatusMessage = "File not found";
  DrawMatrixPanel(rig.ed);
  DrawMatrixPanel(rig.ed);
  EXPECT_EQ(s.AlertState, 0);
  EXPECT_EQ(ReadScreenText(screen, 14, 34, 14), "Tesselyn v1.27");
  for (int y = 179; y <= 236; ++y)
    for (int x = 240; x <= 391; ++x) ASSERT_NE(screen.At(x, y), 15) << "the box is gone: " << x << ", " << y;
}

}  // namespace
