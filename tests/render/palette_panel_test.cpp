#include "render/palette_panel.h"

#include <gtest/gtest.h>

#include "model/coords.h"
#include "render/raster_ops.h"
#include "support/rig.h"
#include "support/screen_text.h"
#include "support/started_editor.h"

namespace {

struct PaletteTest : ::testing::Test {
  Rig rig;
  EditorState& s = rig.ed.state;
  Raster& screen = rig.hp.screen;
  void SetUp() override { StartUp(rig.ed); }
  PixelPoint Px(double x, double y) const { return ToPixel(rig.ed, x, y); }
  int At(double x, double y) const {
    PixelPoint p = Px(x, y);
    return screen.At(p.x, p.y);
  }
  std::string Text(int row, int column, int length) const {
    return ReadScreenText(screen, row, column, length);
  }
};

PixelPoint DiscCentre(const Editor& ed, int i) {
  return i < 8 ? ToPixel(ed, 38.5, 9 + 2.5 * i) : ToPixel(ed, 41, 2.5 * i - 11);
}

TEST_F(PaletteTest, FifteenDiscsOfRadius12InTheirColoursAndNoneForColourZero) {
  DrawPalettePanel(rig.ed);
  for (int i = 1; i <= 15; ++i) {
    SCOPED_TRACE(i);
    PixelPoint c = DiscCentre(rig.ed, i);
    for (PixelPoint d : {PixelPoint{0, 0}, {11, 0}, {-11, 0}, {0, 11}, {0, -11}, {12, 0}, {0, -12}, {7, 7}})
      EXPECT_EQ(screen.At(c.x + d.x, c.y + d.y), i) << "offset " << d.x << ", " << d.y;
    for (PixelPoint d : {PixelPoint{14, 0}, {-14, 0}, {0, 14}, {0, -14}, {10, 10}})
      EXPECT_EQ(screen.At(c.x + d.x, c.y + d.y), 0) << "offset " << d.x << ", " << d.y;
  }
  PixelPoint zero = DiscCentre(rig.ed, 0);
  for (int dy = -12; dy <= 12; ++dy)
    for (int dx = -12; dx <= 12; ++dx) ASSERT_EQ(screen.At(zero.x + dx, zero.y + dy), 0);
}

TEST_F(PaletteTest, TheTransparentChoiceIsACheckeredEllipseExceptInSketchMode) {
  PixelPoint c = Px(39.75, 6.5);
  for (bool sketch : {false, true}) {
    SetUp();
    s.SketchMode = sketch;
    DrawPalettePanel(rig.ed);
    for (int dy = -10; dy <= 10; ++dy)
      for (int dx = -20; dx <= 20; ++dx) {
        if ((dx * dx) / 676.0 + (dy * dy) / 169.0 > 0.8) continue;  // well inside the 26 x 13 radii
        int want = sketch ? 0 : CheckerColour(c.x + dx, c.y + dy);
        ASSERT_EQ(screen.At(c.x + dx, c.y + dy), want) << sketch << " " << dx << ", " << dy;
      }
    EXPECT_EQ(screen.At(c.x + 28, c.y), 0) << "outside the ellipse";
    EXPECT_EQ(screen.At(c.x, c.y - 15), 0);
  }
}

TEST_F(PaletteTest, TheReadoutShowsTheCurrentEntryRightAligned) {
  struct Case {
    int colour;
    const char *red, *green, *blue;
  };
  for (Case c : {Case{15, "R255", "G255", "B255"},
                 {8, "R 84", "G 84", "B 84"},
                 {6, "R168", "G 84", "B  0"},
                 {-1, "R---", "G---", "B---"}}) {
    SCOPED_TRACE(c.colour);
    SetUp();
    s.CurrentColour = c.colour;
    DrawPalettePanel(rig.ed);
    EXPECT_EQ(Text(25, 72, 4), c.red);
    EXPECT_EQ(Text(26, 72, 4), c.green);
    EXPECT_EQ(Text(27, 72, 4), c.blue);
  }
}

TEST_F(PaletteTest, TheSwatchShowsTheCurrentColourOrTheCheckerboardInsideATransparencyColourOutline) {
  PixelPoint a = Px(37.5, 3), b = Px(42, 4);
  for (int colour : {9, -1}) {
    SCOPED_TRACE(colour);
    SetUp();
    s.CurrentColour = colour;
    s.TransparentDisplayColour = 3;
    DrawPalettePanel(rig.ed);
    for (int x = a.x; x <= b.x; ++x) {
      ASSERT_EQ(screen.At(x, a.y), 3);
      ASSERT_EQ(screen.At(x, b.y), 3);
    }
    for (int y = a.y + 1; y < b.y; ++y)
      for (int x = a.x + 1; x < b.x; ++x)
        ASSERT_EQ(screen.At(x, y), colour >= 0 ? colour : CheckerColour(x, y)) << x << ", " << y;
    EXPECT_EQ(screen.At(a.x - 1, a.y + 3), 15) << "the white strip around it";
  }
}

TEST_F(PaletteTest, TheMixerClampsTheCurrentEntryOnlyWhileThePanelIsOut) {
  s.CurrentColour = 5;
  rig.ed.palette.entry[5].level = {843, -1, 100};
  rig.ed.palette.entry[6].level = {300, -7, 0};
  s.PaletteOut = false;
  DrawMixer(rig.ed);
  EXPECT_EQ(rig.ed.palette.entry[5].level, (std::array<int32_t, 3>{843, -1, 100}));

  s.PaletteOut = true;
  DrawMixer(rig.ed);
  EXPECT_EQ(rig.ed.palette.entry[5].level, (std::array<int32_t, 3>{255, 0, 100}));
  EXPECT_EQ(rig.ed.palette.entry[6].level, (std::array<int32_t, 3>{300, -7, 0})) << "only the current entry";
  EXPECT_EQ(Text(25, 72, 4), "R255");
  EXPECT_EQ(Text(26, 72, 4), "G  0");
  EXPECT_EQ(Text(27, 72, 4), "B100");
}

TEST_F(PaletteTest, ChannelArrowsStandAtColumns71And76OfTheChannelsRow) {
  struct Case {
    const char* channel;
    int row;
  };
  for (Case c : {Case{"R", 25}, {"G", 26}, {"B", 27}}) {
    SCOPED_TRACE(c.channel);
    SetUp();
    DrawPalettePanel(rig.ed);
    s.SelectedChannel = c.channel;
    DrawMixer(rig.ed);
    EXPECT_EQ(Text(c.row, 71, 6), std::string("\x11") + c.channel + "255\x10");
    for (int row = 25; row <= 27; ++row)
      if (row != c.row) {
        EXPECT_EQ(Text(row, 71, 1) + Text(row, 76, 1), "  ");
      }

    // Transparency has no levels: its arrows go and the channel is cleared.
    s.CurrentColour = -1;
    DrawMixer(rig.ed);
    EXPECT_EQ(Text(c.row, 71, 6), std::string(" ") + c.channel + "--- ");
    EXPECT_EQ(s.SelectedChannel, "");
  }
}

TEST_F(PaletteTest, PoppedInTheStripRemainsAndTheChannelIsCleared) {
  s.SelectedChannel = "G";
  s.PaletteOut = false;
  DrawPalettePanel(rig.ed);
  EXPECT_EQ(s.SelectedChannel, "");
  struct Probe {
    double x, y;
    int colour;
  };
  for (Probe p : {Probe{42.8, 20, 15},
                  {44, 20, 0},
                  {42.2, 20, 0},
                  {44.5, 2.5, 15},
                  {44.5, 3.5, 0},
                  {39, 20, 0},
                  {38.5, 11.5, 0}})
    EXPECT_EQ(At(p.x, p.y), p.colour) << p.x << ", " << p.y;
  EXPECT_EQ(rig.ed.gfx.CurrentFg, 15);
}

TEST_F(PaletteTest, PoppedOutTheTopStripReachesTheScreenEdge) {
  DrawPalettePanel(rig.ed);
  struct Probe {
    int x, y, colour;
  };
  PixelPoint strip = Px(44.5, 3.5);
  for (Probe p : {Probe{639, strip.y, 15},
                  {639, 200, 0},
                  {620, 200, 15},
                  {630, 200, 0},
                  {546, 200, 15},
                  {540, 200, 0},
                  {555, 200, 0}})
    EXPECT_EQ(screen.At(p.x, p.y), p.colour) << p.x << ", " << p.y;
}

}  // namespace
