#include "core/palette_clicks.h"

#include <gtest/gtest.h>

#include "render/palette_programming.h"
#include "render/raster_ops.h"
#include "support/screen_text.h"
#include "support/session.h"

namespace {

// A readout line: the letter, then the level right-aligned in three places.
std::string Formatted(char letter, int level) {
  std::string digits = std::to_string(level);
  return letter + std::string(3 - digits.size(), ' ') + digits;
}

constexpr double LabelX = 39.5, LeftTriangleX = 38.0, RightTriangleX = 41.5;
constexpr double RowR = 28.7, RowG = 30.1, RowB = 31.45;

class PaletteClicksTest : public SessionTest {
 protected:
  PaletteClicksTest() {
    s.MatrixOut = true;
    loop.Passes(1);
  }
  // The two marker cells of a mixer row, read off the screen.
  std::string Markers(int row) {
    return ReadScreenText(Screen(), row, 71, 1) + ReadScreenText(Screen(), row, 76, 1);
  }
  std::string Readout(int row) { return ReadScreenText(Screen(), row, 72, 4); }
  const std::string Shown = "\x11\x10", Blank = "  ";
  int& Red(int colour) { return ed.palette.entry[size_t(colour)].level[0]; }
};

TEST_F(PaletteClicksTest, ALeftClickChoosesTheColourUnderThePointer) {
  struct Case {
    double x, y;
    int colour;
  };
  for (Case c : {Case{38.5, 9, 0},
                 {38.5, 26.5, 7},
                 {41, 9, 8},
                 {41, 26.5, 15},
                 {38.5, 27.9, 7},
                 {39.7, 14, 2},
                 {39.8, 14, 10},
                 {42.4, 19, 12},
                 {39.75, 6.5, -1},
                 {37.1, 5.2, -1}}) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    s.CurrentColour = 15;
    Click(c.x, c.y);
    EXPECT_EQ(s.CurrentColour, c.colour);
    const int px = Px(39.75), py = Py(3.5);
    EXPECT_EQ(Screen().At(px, py), c.colour >= 0 ? c.colour : CheckerColour(px, py)) << "the swatch";
    const int red = c.colour >= 0 ? DefaultPalette.entry[size_t(c.colour)].level[0] : -1;
    EXPECT_EQ(Readout(25), red >= 0 ? Formatted('R', red) : "R---");
  }
}

TEST_F(PaletteClicksTest, OutsideThePaletteRegionOrWithThePanelInNoColourIsChosen) {
  struct Case {
    const char* what;
    double x, y;
    bool panelOut;
  };
  for (Case c : {Case{"below the colours", 38.5, 28.1, true},
                 {"left of the box", 36.95, 14, true},
                 {"panel in", 38.5, 14, false}}) {
    SCOPED_TRACE(c.what);
    s.PaletteOut = c.panelOut;
    loop.atHead = true;
    Click(c.x, c.y);
    EXPECT_EQ(s.CurrentColour, 15);
    EXPECT_EQ(s.TransparentDisplayColour, 0);
  }
}

TEST_F(PaletteClicksTest, TheTransparencyChoiceNeedsTheLeftButtonAndIconMode) {
  struct Case {
    const char* what;
    bool sketch;
    int buttons, colour;
  };
  for (Case c : {Case{"icon mode, left", false, LeftButton, -1},
                 {"icon mode, right", false, RightButton, 15},
                 {"sketch mode, left", true, LeftButton, 15}}) {
    SCOPED_TRACE(c.what);
    s.SketchMode = c.sketch;
    s.CurrentColour = 15;
    loop.atHead = true;
    Click(39.75, 6.5, c.buttons);
    EXPECT_EQ(s.CurrentColour, c.colour);
    EXPECT_EQ(s.TransparentDisplayColour, 0);
  }
}

TEST_F(PaletteClicksTest, ARightClickRecoloursOnlyTransparentPreviewPixelsAndTheSwatchOutline) {
  ed.icon.cell[0][0] = 4;
  ed.icon.cell[1][0] = 0;
  loop.atHead = true;
  Mouse(16, 33.8, 0, 2);
  const Raster before = Screen();
  const IconImage icon = ed.icon;
  Click(41, 11.5, RightButton);  // colour 9
  EXPECT_EQ(s.TransparentDisplayColour, 9);
  EXPECT_EQ(s.CurrentColour, 15);
  EXPECT_EQ(ed.icon.cell, icon.cell);
  const Raster& after = Screen();
  EXPECT_EQ(after.At(11, 19), 4);
  EXPECT_EQ(after.At(12, 19), 0);
  EXPECT_EQ(after.At(13, 19), 9);
  EXPECT_EQ(after.At(42, 50), 9);
  const int sx0 = Px(37.5), sy0 = Py(3), sx1 = Px(42), sy1 = Py(4);
  EXPECT_EQ(after.At(sx0, sy0 + 2), 9);
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) {
      if (after.At(x, y) == before.At(x, y)) continue;
      bool preview = x >= 11 && x <= 42 && y >= 19 && y <= 50;
      bool outline =
          (x == sx0 || x == sx1 || y == sy0 || y == sy1) && x >= sx0 && x <= sx1 && y >= sy0 && y <= sy1;
      EXPECT_TRUE(preview || outline) << "pixel " << x << ", " << y << " changed";
    }
}

TEST_F(PaletteClicksTest, ALabelClickSelectsItsChannelAndMovesTheMarkers) {
  Click(LabelX, RowR);
  EXPECT_EQ(s.SelectedChannel, "R");
  EXPECT_EQ(Markers(25), Shown);
  Click(LabelX, RowR);  // again: still selected, markers still there
  EXPECT_EQ(s.SelectedChannel, "R");
  EXPECT_EQ(Markers(25), Shown);
  Click(40.9, RowB);
  EXPECT_EQ(s.SelectedChannel, "B");
  EXPECT_EQ(Markers(25), Blank);
  EXPECT_EQ(Markers(27), Shown);
  Click(LabelX, 30.8);  // the label column between G and B
  EXPECT_EQ(s.SelectedChannel, "");
  EXPECT_EQ(Markers(27), Blank);
}

TEST_F(PaletteClicksTest, AnyPressOutsideTheMixerClearsTheChannelSelection) {
  struct Case {
    const char* what;
    double x, y;
    int buttons;
  };
  for (Case c : {Case{"grid", 5.5, 5.5, LeftButton},
                 {"grid, picking", 5.5, 5.5, RightButton},
                 {"palette colour", 38.5, 14, LeftButton},
                 {"preview", -10.5, -1.5, RightButton},
                 {"between the panels", 34.5, 20, LeftButton},
                 {"another channel's triangle", RightTriangleX, RowG, LeftButton},
                 {"triangle column above the rows", LeftTriangleX, 27.8, LeftButton}}) {
    SCOPED_TRACE(c.what);
    Click(LabelX, RowR);
    ASSERT_EQ(Markers(25), Shown);
    const int red = Red(4);
    Click(c.x, c.y, c.buttons);
    EXPECT_EQ(s.SelectedChannel, "");
    EXPECT_EQ(Markers(25), Blank);
    EXPECT_EQ(Red(4), red);
  }
}

TEST_F(PaletteClicksTest, ATriangleStepsTheLevelOncePerClickWithinZeroTo255) {
  struct Case {
    int start;
    double x;
    int want;
  };
  for (Case c : {Case{0, LeftTriangleX, 0},
                 {255, RightTriangleX, 255},
                 {100, LeftTriangleX, 99},
                 {100, RightTriangleX, 101},
                 {1, 38.3, 0},
                 {254, 41.85, 255}}) {
    SCOPED_TRACE(testing::Message() << c.start << " at x " << c.x);
    s.CurrentColour = 4;
    Red(4) = c.start;
    Click(LabelX, RowR);
    Mouse(c.x, RowR, LeftButton, 4);
    Mouse(c.x, RowR + 0.2, LeftButton, 4);
    Mouse(c.x, RowR, 0);
    EXPECT_EQ(Red(4), c.want);
    EXPECT_EQ(hp.Shown(4).red, c.want / 4);
    EXPECT_EQ(Readout(25), Formatted('R', c.want));
    EXPECT_EQ(s.SelectedChannel, "R");
    EXPECT_EQ(Markers(25), Shown);
  }
}

TEST_F(PaletteClicksTest, From0To255Takes255Clicks) {
  s.CurrentColour = 1;
  ed.palette.entry[1].level[1] = 0;
  Click(LabelX, RowG);
  for (int i = 0; i < 254; ++i) Click(RightTriangleX, RowG);
  EXPECT_EQ(ed.palette.entry[1].level[1], 254);
  Click(RightTriangleX, RowG);
  Click(RightTriangleX, RowG);
  EXPECT_EQ(ed.palette.entry[1].level[1], 255);
}

TEST_F(PaletteClicksTest, WithTransparencyCurrentALabelSelectsButATriangleChangesNothingAndClears) {
  s.CurrentColour = -1;
  Click(LabelX, RowB);
  EXPECT_EQ(s.SelectedChannel, "B");
  EXPECT_EQ(Markers(27), Shown);
  const Palette palette = ed.palette;
  Click(RightTriangleX, RowB);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(ed.palette.entry[size_t(i)].level, palette.entry[size_t(i)].level);
  EXPECT_EQ(s.SelectedChannel, "");
  EXPECT_EQ(Markers(27), Blank);
  EXPECT_EQ(Readout(27), "B---");
}

TEST_F(PaletteClicksTest, WithThePanelInAKeyboardChannelIsSteppedWhereItsTrianglesAre) {
  s.CurrentColour = 4;
  Click(43, 3.5);  // pop the palette in
  ASSERT_FALSE(s.PaletteOut);
  hp.QueueKey("r");
  loop.Passes(1);
  ASSERT_EQ(s.SelectedChannel, "R");
  const size_t writes = hp.registerWrites.size();
  Click(RightTriangleX, RowR);
  EXPECT_EQ(Red(4), 169);
  EXPECT_GT(hp.registerWrites.size(), writes) << "programmed at once";
  // The label column is triangle area while the panel is in: left of 40 steps down.
  Click(LabelX, RowR);
  Click(LabelX, RowR);
  EXPECT_EQ(Red(4), 167);
  EXPECT_EQ(s.SelectedChannel, "R");
  Click(RightTriangleX, RowG);
  EXPECT_EQ(s.SelectedChannel, "");
  EXPECT_EQ(Red(4), 167);
}

// Levels come in range from every writer; a step still holds one that
// does not to 0..255.
TEST_F(PaletteClicksTest, ALevelOutOfRangeIsSteppedBackIntoRange) {
  s.CurrentColour = 4;
  Click(43, 3.5);
  hp.QueueKeys("r");
  loop.Passes(1);
  Red(4) = 999999;
  Click(RightTriangleX, RowR);
  EXPECT_EQ(Red(4), 255);
}

}  // namespace
