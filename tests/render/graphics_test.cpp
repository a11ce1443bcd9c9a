/*
 * Checks the drawing calls that take logical coordinates, and the text calls that take rows and
 * columns, by looking at the pixels they leave. The calls share state in the editor: the last
 * point, the current colour and the text cursor, so the order of calls within a test matters. The
 * fixture sets the world window first, which fixes how logical points map to pixels. Expected
 * positions are either written out or worked out with ToPixelX and ToPixelY.
 */
#include "render/graphics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/coords.h"
#include "support/rig.h"
#include "support/screen_text.h"

namespace {

using Rows = std::vector<std::string>;

struct GraphicsTest : ::testing::Test {
  Rig rig;
  Raster& screen = rig.hp.screen;
  void SetUp() override { SetWorldWindow(rig.ed); }
  // Counts pixels of one colour over the whole screen.
  int Count(int colour) const {
    int n = 0;
    for (uint8_t p : screen.pixels) n += p == colour;
    return n;
  }
};

TEST_F(GraphicsTest, LastPointFollowsPlotLinesAndBoxes) {
  // x = 0 is column 142, y = 0 row 50; x = 32 column 497, y = 32 row 429.
  Plot(rig.ed, 0, 0, 3);
  EXPECT_EQ(screen.At(142, 50), 3);
  EXPECT_EQ(rig.ed.gfx.LastX, 142);
  EXPECT_EQ(rig.ed.gfx.LastY, 50);
  // Starts at the last point, left by Plot at 142,50, and draws over that pixel too: it turns from
  // 3 to 4.
  LineTo(rig.ed, 32, 0, 4);
  EXPECT_EQ(screen.At(142, 50), 4);
  EXPECT_EQ(screen.At(497, 50), 4);
  EXPECT_EQ(rig.ed.gfx.LastX, 497);
  Line(rig.ed, 32, 32, 0, 32);  // no colour: CurrentFg
  EXPECT_EQ(screen.At(142, 429), 15);
  EXPECT_EQ(rig.ed.gfx.LastX, 142);
  EXPECT_EQ(rig.ed.gfx.LastY, 429);
  // The corners are given in reverse. The last point becomes the second corner as passed, 0,0, not
  // the lower right one.
  Box(rig.ed, 10, 10, 0, 0, 5);
  EXPECT_EQ(rig.ed.gfx.LastX, 142);
  EXPECT_EQ(rig.ed.gfx.LastY, 50);
  // 21 modulo 16 is 5.
  FilledBox(rig.ed, 1, 1, 2, 2, 21);  // colours are taken modulo 16
  EXPECT_EQ(screen.At(ToPixelX(rig.ed, 1.5), ToPixelY(rig.ed, 1.5)), 5);
  EXPECT_EQ(rig.ed.gfx.LastX, ToPixelX(rig.ed, 2));
  // Text does not move the last point.
  PrintAt(rig.ed, 5, 5, "abc");
  EXPECT_EQ(rig.ed.gfx.LastX, ToPixelX(rig.ed, 2));
  EXPECT_EQ(rig.ed.gfx.LastY, ToPixelY(rig.ed, 2));
}

TEST_F(GraphicsTest, CurrentFgColoursWhatNamesNoColour) {
  rig.ed.gfx.CurrentFg = 8;
  Plot(rig.ed, 0, 0);
  Arc(rig.ed, 16, 16, 1, Quarter::TopRight);
  EXPECT_EQ(screen.At(142, 50), 8);
  EXPECT_EQ(screen.At(ToPixelX(rig.ed, 16) + 12, ToPixelY(rig.ed, 16)), 8);
}

TEST_F(GraphicsTest, RadiiScaleByTheWindow) {
  struct Case {
    const char* name;
    double radius, ratio;  // ratio 0: an arc
    int pixelsX, pixelsY;
  };
  // From 0 to 32 there are 355 columns but 379 rows, about 11.09 and 11.84 pixels a unit. The arcs
  // fit the vertical scale on both axes: 0.97 gives 11.5, cut to 11, and 1 gives 11.8, rounded to
  // 12. The ellipse fits the horizontal one: 2.35 gives 26, and half of that is 13.
  const Case cases[] = {
      {"corner arc 0.97", 0.97, 0, 11, 11},
      {"arc 1", 1, 0, 12, 12},
      {"ellipse 2.35 by half", 2.35, 0.5, 26, 13},
  };
  for (const Case& c : cases) {
    std::fill(screen.pixels.begin(), screen.pixels.end(), 0);
    const int cx = ToPixelX(rig.ed, 16), cy = ToPixelY(rig.ed, 16);
    if (c.ratio == 0)
      Arc(rig.ed, 16, 16, c.radius, Quarter::BottomLeft);
    else
      Ellipse(rig.ed, 16, 16, c.radius, c.ratio, 6);
    const int ink = c.ratio == 0 ? 15 : 6;
    // Ink at the expected distance and black one pixel further on pin the radius exactly.
    EXPECT_EQ(screen.At(cx - c.pixelsX, cy), ink) << c.name;
    EXPECT_EQ(screen.At(cx - c.pixelsX - 1, cy), 0) << c.name;
    EXPECT_EQ(screen.At(cx, cy + c.pixelsY), ink) << c.name;
    EXPECT_EQ(screen.At(cx, cy + c.pixelsY + 1), 0) << c.name;
  }
  // Circles use the vertical scale for both axes.
  Circle(rig.ed, 16, 16, 1, 9);
  EXPECT_EQ(screen.At(ToPixelX(rig.ed, 16) + 12, ToPixelY(rig.ed, 16)), 9);
}

// Rounded frames as the panels build them: straight edges one unit outside
// the centres of quarter arcs of radius 0.97. The fill from inside must stay
// inside, including frames that run off the screen.
TEST_F(GraphicsTest, RoundedFramesHoldTheirFill) {
  struct Frame {
    const char* name;
    double left, top, right, bottom;
  };
  const Frame frames[] = {
      {"about panel", 4, 12, 28, 20},          {"about panel inner", 4.5, 12.5, 27.5, 19.5},
      {"small", 10.3, 3.7, 13.1, 6.9},         {"palette-like", 36, 2, 43.5, 33.2},
      {"off the left edge", -14, 7, -3, 30.3}, {"off the bottom right", 40, 30, 47, 38},
  };
  for (const Frame& f : frames) {
    std::fill(screen.pixels.begin(), screen.pixels.end(), 0);
    const double l = f.left, t = f.top, r = f.right, b = f.bottom;
    // The arcs have radius 0.97 around centres one unit in, so they must still meet the edges
    // closely enough to hold the fill.
    Line(rig.ed, l, t + 1, l, b - 1);
    Arc(rig.ed, l + 1, b - 1, 0.97, Quarter::BottomLeft);
    Line(rig.ed, l + 1, b, r - 1, b);
    Arc(rig.ed, r - 1, b - 1, 0.97, Quarter::BottomRight);
    Line(rig.ed, r, b - 1, r, t + 1);
    Arc(rig.ed, r - 1, t + 1, 0.97, Quarter::TopRight);
    Line(rig.ed, r - 1, t, l + 1, t);
    Arc(rig.ed, l + 1, t + 1, 0.97, Quarter::TopLeft);
    // The fill uses colour 15, the same as the outline, so only a higher count than this shows
    // that it painted anything.
    const int outline = Count(15);
    Fill(rig.ed, (l + r) / 2, (t + b) / 2, 15, 15);
    // Nothing outside the frame's bounding box, and the corners of the box
    // (outside the rounding) stay black.
    const int x0 = ToPixelX(rig.ed, l), x1 = ToPixelX(rig.ed, r);
    const int y0 = ToPixelY(rig.ed, t), y1 = ToPixelY(rig.ed, b);
    int outside = 0;
    for (int y = 0; y < ScreenHeight; ++y)
      for (int x = 0; x < ScreenWidth; ++x)
        if ((x < x0 || x > x1 || y < y0 || y > y1) && screen.At(x, y) != 0) ++outside;
    EXPECT_EQ(outside, 0) << f.name;
    // Frames running off the screen have corners that do not exist there; Contains skips those.
    for (int x : {x0, x1})
      for (int y : {y0, y1})
        if (screen.Contains(x, y)) {
          EXPECT_EQ(screen.At(x, y), 0) << f.name;
        }
    EXPECT_GT(Count(15), outline) << f.name;
  }
}

TEST_F(GraphicsTest, TileFillUsesTheScreenChecker) {
  Box(rig.ed, 0, 0, 2, 2, 15);
  TileFill(rig.ed, 1, 1);
  // The loops leave out the box's own edges. The pattern follows x + y of the screen, not of the
  // box, so neighbouring fills line up.
  for (int y = ToPixelY(rig.ed, 0) + 1; y < ToPixelY(rig.ed, 2); ++y)
    for (int x = ToPixelX(rig.ed, 0) + 1; x < ToPixelX(rig.ed, 2); ++x)
      ASSERT_EQ(screen.At(x, y), (x + y) % 2 == 0 ? 15 : 0) << x << "," << y;
  EXPECT_EQ(screen.At(0, 0), 0);
}

TEST_F(GraphicsTest, TextOverwritesWholeCellsInCurrentFg) {
  std::fill(screen.pixels.begin(), screen.pixels.end(), 6);
  rig.ed.gfx.CurrentFg = 8;
  PrintAt(rig.ed, 2, 3, "Hi");
  EXPECT_EQ(ReadScreenText(screen, 2, 3, 2), "Hi");
  EXPECT_EQ(CellInk(screen, 2, 3), 8);
  // Cells are 8 by 16 pixels. Row 2, column 3 starts at 16,16, and two letters reach to 31,31; the
  // four checks below look one pixel outside on each side.
  for (int y = 16; y < 32; ++y)
    for (int x = 16; x < 32; ++x) ASSERT_TRUE(screen.At(x, y) == 0 || screen.At(x, y) == 8);
  EXPECT_EQ(screen.At(15, 16), 6);
  EXPECT_EQ(screen.At(32, 16), 6);
  EXPECT_EQ(screen.At(16, 15), 6);
  EXPECT_EQ(screen.At(16, 32), 6);
}

TEST_F(GraphicsTest, CursorMovesWrapsAndNeverScrolls) {
  // Columns 78 to 80 take "abc", and "d" wraps to column 1 of row 4.
  Locate(rig.ed, 3, 78);
  Print(rig.ed, "abcd");
  EXPECT_EQ(ReadScreenText(screen, 3, 78, 3), "abc");
  EXPECT_EQ(ReadScreenText(screen, 4, 1, 2), "d ");
  Locate(rig.ed, 0, 10);  // 0 keeps the row
  Print(rig.ed, "x");
  EXPECT_EQ(ReadScreenText(screen, 4, 10, 1), "x");
  Locate(rig.ed, 6, 0);  // 0 keeps the column
  Print(rig.ed, "y");
  // Column 11, because the x printed at column 10 moved the cursor on by one.
  EXPECT_EQ(ReadScreenText(screen, 6, 11, 1), "y");
  EndLine(rig.ed);
  Print(rig.ed, "z");
  EXPECT_EQ(ReadScreenText(screen, 7, 1, 1), "z");

  // A full row followed by the end of the line moves down one row only.
  Locate(rig.ed, 10, 1);
  // After the 80th character the move to the next row is still due, and EndLine must not add a
  // second one: "n" belongs on row 11, not row 12.
  Print(rig.ed, std::string(80, '='));
  EndLine(rig.ed);
  Print(rig.ed, "n");
  EXPECT_EQ(ReadScreenText(screen, 11, 1, 1), "n");

  // Row 30 is the last; what goes past it is not drawn anywhere.
  std::fill(screen.pixels.begin(), screen.pixels.end(), 0);
  Locate(rig.ed, 30, 79);
  // "pq" fills columns 79 and 80. The rest, and all that follows, must neither wrap to the top nor
  // push the screen up.
  Print(rig.ed, "pqrs");
  EndLine(rig.ed);
  Print(rig.ed, "tuv");
  Locate(rig.ed, 500, 1);
  Print(rig.ed, "w");
  EXPECT_EQ(ReadScreenText(screen, 30, 79, 2), "pq");
  // Pixel rows 0 to 463 are text rows 1 to 29, blanked just before.
  for (int y = 0; y < 464; ++y)
    for (int x = 0; x < ScreenWidth; ++x) ASSERT_EQ(screen.At(x, y), 0) << x << "," << y;
}

TEST_F(GraphicsTest, FormattedNumbers) {
  struct Case {
    char letter;
    double value;
    std::string text;
  };
  // The number is rounded and padded to three places after the letter. Halves go to the even
  // neighbour: 2.5 gives 2 and 3.5 gives 4. Longer values such as 1234 or -100 are written in full
  // instead of being cut.
  const Case cases[] = {
      {'R', 84, "R 84"},    {'G', 0, "G  0"},      {'B', 255, "B255"}, {'R', 2.5, "R  2"},
      {'R', 3.5, "R  4"},   {'R', 83.6, "R 84"},   {'G', -7, "G -7"},  {'B', 1234, "B1234"},
      {'R', -100, "R-100"}, {'G', 255.49, "G255"},
  };
  int row = 1;
  for (const Case& c : cases) {
    Locate(rig.ed, row, 1);
    PrintFormatted(rig.ed, c.letter, c.value);
    // One column more than the text is read, so a stray character after the number would be
    // noticed.
    EXPECT_EQ(ReadScreenText(screen, row, 1, int(c.text.size()) + 1), c.text + " ") << c.text;
    ++row;
  }
}

}  // namespace
