#include "core/painting.h"

#include <gtest/gtest.h>

#include "render/raster_ops.h"
#include "support/session.h"

namespace {

class PaintingTest : public SessionTest {
 protected:
  PaintingTest() {
    s.MatrixOut = true;
    s.HotSpotX = 20;
    s.HotSpotY = 20;
    loop.Passes(1);
  }
  // The preview's pixel for icon cell (x, y).
  int PreviewPixel(int x, int y) { return Screen().At(11 + x, 19 + y); }
  int CellCentre(int x, int y) { return Pixel(x + 0.5, y + 0.5); }
  // The hot-spot outline's pixels down one vertical edge, inside the corners.
  std::vector<int> EdgeColumn(double x, int cellY) {
    std::vector<int> v;
    for (int py = Py(cellY) + 1; py < Py(cellY + 1); ++py) v.push_back(Screen().At(Px(x), py));
    return v;
  }
};

TEST_F(PaintingTest, ThePaintedCellItsPreviewPixelAndTheLastCellOutline) {
  struct Case {
    const char* what;
    int buttons, colour, transparentShownAs;
  };
  for (Case c : {Case{"left", LeftButton, 4, 0},
                 {"both buttons paint as the left", BothButtons, 4, 0},
                 {"transparency", LeftButton, -1, 6}}) {
    SCOPED_TRACE(c.what);
    s.CurrentColour = c.colour;
    s.TransparentDisplayColour = c.transparentShownAs;
    s.LastCellX = s.LastCellY = 0;
    loop.atHead = true;
    Mouse(20, 33.8, 0, 2);
    ASSERT_EQ(Pixel(0.5, 1), 15) << "the last-cell outline before";

    Click(5.5, 6.5, c.buttons);
    EXPECT_EQ(ed.icon.cell[5][6], c.colour);
    EXPECT_EQ(s.CurrentColour, c.colour) << "nothing was picked";
    EXPECT_EQ(s.LastCellX, 5);
    EXPECT_EQ(s.LastCellY, 6);
    EXPECT_EQ(PreviewPixel(5, 6), c.colour >= 0 ? c.colour : c.transparentShownAs);
    const int px = Px(5.5), py = Py(6.5);
    EXPECT_EQ(Screen().At(px, py), c.colour >= 0 ? c.colour : CheckerColour(px, py));
    EXPECT_EQ(Screen().At(px + 1, py), c.colour >= 0 ? c.colour : CheckerColour(px + 1, py));
    EXPECT_EQ(Pixel(5.5, 6), 15) << "the new last-cell outline";
    EXPECT_EQ(Pixel(5, 6.5), 15);
    EXPECT_EQ(Pixel(0.5, 1), 0) << "the old one is gone";
  }
}

// Fast strokes leave no gaps: each reading is joined to the one before it
// by a line of cells, also where the stroke leaves the grid and comes back.
TEST_F(PaintingTest, DraggingJoinsEachReadingToTheLastWithALine) {
  s.CurrentColour = 9;
  auto row = [&](int y, int from, int to) {
    std::string r;
    for (int x = from; x <= to; ++x) r += ed.icon.cell[size_t(x)][size_t(y)] == 9 ? '#' : '.';
    return r;
  };
  // From the frame onto the grid: paints as soon as the pointer is inside.
  Mouse(-0.5, 2.5, LeftButton);
  EXPECT_EQ(ed.icon.cell[0][2], -1);
  Mouse(2.5, 2.5, LeftButton);
  EXPECT_EQ(row(2, 0, 4), "..#..");
  Mouse(8.5, 2.5, LeftButton);
  EXPECT_EQ(row(2, 0, 9), "..#######.");
  // Off the grid and back: the edge cells on the way are painted.
  Mouse(-3.5, 2.5, LeftButton);
  EXPECT_EQ(row(2, 0, 9), "#########.");
  Mouse(-0.5, 5.5, LeftButton);
  Mouse(3.5, 5.5, LeftButton);
  EXPECT_TRUE(s.ButtonHeld);
  EXPECT_EQ(row(5, 0, 5), "####..");
  // A diagonal: one cell per step along the longer axis.
  Mouse(9.5, 8.5, LeftButton);
  EXPECT_EQ(row(6, 0, 10), "....##.....");
  EXPECT_EQ(row(7, 0, 10), "......##...");
  EXPECT_EQ(row(8, 0, 10), "........##.");
  // Holding still paints nothing more, even after the cell changed.
  ed.icon.cell[9][8] = 1;
  Mouse(9.5, 8.5, LeftButton, 3);
  EXPECT_EQ(ed.icon.cell[9][8], 1);
  Mouse(9.5, 8.5, 0);
  // A new press does not join on to the last stroke; a click paints one cell.
  Click(20.5, 20.5);
  EXPECT_EQ(row(20, 10, 21), "..........#.");
  EXPECT_EQ(row(14, 9, 15), ".......");
  // The grid's last row and column are still on it; 32 is not.
  Mouse(31.9, 31.9, LeftButton);
  EXPECT_EQ(ed.icon.cell[31][31], 9);
  Mouse(32.05, 31.5, LeftButton);
  EXPECT_EQ(s.LastCellX, 31);
}

TEST_F(PaintingTest, PaintingNextToTheHotSpotRedrawsItsMarkTwoCellsAwayDoesNot) {
  struct Case {
    int x, y;
    bool redrawn;
  };
  for (Case c : {Case{20, 20, true},
                 {21, 20, true},
                 {19, 19, true},
                 {21, 21, true},
                 {22, 20, false},
                 {20, 18, false},
                 {17, 23, false}}) {
    SCOPED_TRACE(testing::Message() << "cell " << c.x << ", " << c.y);
    s.LastCellX = s.LastCellY = 0;
    loop.atHead = true;
    Mouse(20, 33.8, 0, 2);
    const std::vector<int> dotted = EdgeColumn(20, 20);
    ASSERT_NE(dotted[0], dotted[1]) << "the mark alternates";
    // Spoil the hot spot's left edge, which no painted cell shares with it
    // except its own and its left-hand neighbours.
    Raster& screen = hp.screen;
    for (int py = Py(20) + 1; py < Py(21); ++py) screen.At(Px(20), py) = 3;

    Click(c.x + 0.5, c.y + 0.5);
    const std::vector<int> edge = EdgeColumn(20, 20);
    if (c.redrawn)
      EXPECT_EQ(edge, dotted);
    else
      EXPECT_EQ(edge, std::vector<int>(edge.size(), 3));
  }
}

TEST_F(PaintingTest, ThePaintedCellBesideTheHotSpotKeepsTheSharedEdgeDotted) {
  s.CurrentColour = 4;
  const std::vector<int> dotted = EdgeColumn(21, 20);
  Click(21.5, 20.5);
  EXPECT_EQ(EdgeColumn(21, 20), dotted);
  // Moving the last-cell outline away redraws the mark again.
  Click(21.5, 22.5);
  EXPECT_EQ(EdgeColumn(21, 20), dotted);
}

TEST_F(PaintingTest, TwoQuickRightPressesOnOneCellMoveTheHotSpot) {
  struct Case {
    const char* what;
    int x1, y1;
    double t1;
    int x2, y2;
    double t2;
    bool moves;
  };
  for (Case c : {Case{"quick, same cell", 3, 4, 100, 3, 4, 100.9, true},
                 {"quick, other cell", 3, 4, 100, 4, 4, 100.2, false},
                 {"a second apart", 3, 4, 100, 3, 4, 101, false},
                 {"across midnight", 3, 4, 86399.8, 3, 4, 0.3, true}}) {
    SCOPED_TRACE(c.what);
    s.HotSpotX = s.HotSpotY = 20;
    s.PickTime = 0;
    ed.icon.cell[3][4] = 2;
    ed.icon.cell[4][4] = 5;
    loop.atHead = true;
    Mouse(20, 33.8, 0, 2);
    hp.time = c.t1;
    Click(c.x1 + 0.5, c.y1 + 0.5, RightButton);
    EXPECT_EQ(s.HotSpotX, 20);
    hp.time = c.t2;
    Click(c.x2 + 0.5, c.y2 + 0.5, RightButton);
    EXPECT_EQ(s.CurrentColour, ed.icon.cell[size_t(c.x2)][size_t(c.y2)]);
    EXPECT_EQ(s.HotSpotX, c.moves ? c.x2 : 20);
    EXPECT_EQ(s.HotSpotY, c.moves ? c.y2 : 20);
    if (c.moves) {
      EXPECT_EQ(s.PickTime, c.t1) << "the double press keeps the pick time";
      EXPECT_NE(EdgeColumn(c.x2, c.y2)[0], EdgeColumn(c.x2, c.y2)[1]) << "the new mark";
      EXPECT_EQ(EdgeColumn(20, 20), std::vector<int>(EdgeColumn(20, 20).size(), 0)) << "the old one";
    }
  }
}

// A file from elsewhere may put the hot spot off the grid, where no mark was
// ever drawn; moving it must not stamp a black outline there.
TEST_F(PaintingTest, MovingAHotSpotFromOffTheGridLeavesTheOtherPanelsAlone) {
  for (PixelPoint old : {PixelPoint{32, 5}, PixelPoint{40, 10}, PixelPoint{200, 255}}) {
    SCOPED_TRACE(testing::Message() << old.x << ", " << old.y);
    s.HotSpotX = old.x;
    s.HotSpotY = old.y;
    ed.icon.cell[3][4] = 2;
    s.CurrentColour = 2;  // so that picking it leaves the swatch as it is
    loop.atHead = true;
    Mouse(20, 33.8, 0, 2);
    const Raster before = Screen();
    hp.time = 10;
    Click(3.5, 4.5, RightButton);
    hp.time = 10.5;
    Click(3.5, 4.5, RightButton);
    ASSERT_EQ(s.HotSpotX, 3);
    const Raster& after = Screen();
    for (int y = 0; y < ScreenHeight; ++y)
      for (int x = 0; x < ScreenWidth; ++x) {
        if (x >= Px(0) && x <= Px(32) && y >= Py(0) && y <= Py(32)) continue;
        ASSERT_EQ(after.At(x, y), before.At(x, y)) << "pixel " << x << ", " << y;
      }
  }
}

TEST_F(PaintingTest, HoldingTheRightButtonNeverMovesTheHotSpot) {
  ed.icon.cell[3][4] = 2;
  hp.time = 50;
  Mouse(3.3, 4.5, RightButton);
  for (double t : {50.1, 50.2, 50.3}) {
    hp.time = t;
    Mouse(3.3 + (t - 50), 4.5, RightButton);  // moves within the cell
  }
  EXPECT_EQ(s.HotSpotX, 20);
  EXPECT_EQ(s.CurrentColour, 2);
}

TEST_F(PaintingTest, ARightDragPicksEachCellAndRefreshesThePickTime) {
  ed.icon.cell[3][4] = 2;
  ed.icon.cell[6][4] = 5;
  hp.time = 10;
  Mouse(3.5, 4.5, RightButton);
  EXPECT_EQ(s.CurrentColour, 2);
  hp.time = 30;
  Mouse(6.5, 4.5, RightButton);
  EXPECT_EQ(s.CurrentColour, 5);
  Mouse(6.5, 4.5, 0);
  hp.time = 30.5;
  Click(6.5, 4.5, RightButton);
  EXPECT_EQ(s.HotSpotX, 6);
  EXPECT_EQ(s.HotSpotY, 4);
}

TEST_F(PaintingTest, WithTheMatrixPoppedInNothingIsPaintedOrPicked) {
  s.MatrixOut = false;
  ed.icon.cell[10][10] = 3;
  loop.atHead = true;
  Mouse(20, 33.8, 0, 2);
  for (int buttons : {LeftButton, RightButton}) {
    const Raster before = Screen();
    Click(10.5, 10.5, buttons);
    Mouse(20, 33.8, 0);
    EXPECT_EQ(ed.icon.cell[10][10], 3);
    EXPECT_EQ(s.CurrentColour, 15);
    EXPECT_EQ(Screen().pixels, before.pixels);
  }
}

class SketchPadTest : public PaintingTest {
 protected:
  SketchPadTest() {
    s.SketchMode = true;
    s.PreviewShown = false;
    loop.atHead = true;
    loop.Passes(1);
  }
  // Non-black pixels on the pad, away from the hot-spot mark.
  int MarksOnPad() {
    int n = 0;
    for (int py = Py(0) + 1; py < Py(16); ++py)
      for (int px = Px(0) + 1; px < Px(32); ++px) n += Screen().At(px, py) != 0;
    return n;
  }
};

TEST_F(SketchPadTest, APressWithoutMovementLeavesNoMark) {
  const IconImage icon = ed.icon;
  for (int buttons : {LeftButton, RightButton, BothButtons}) {
    Click(5.5, 5.5, buttons, 4);
    EXPECT_EQ(MarksOnPad(), 0);
  }
  EXPECT_EQ(ed.icon.cell, icon.cell) << "the pad stores nothing";
  EXPECT_EQ(s.CurrentColour, 15) << "nor picks";
}

TEST_F(SketchPadTest, ADragDrawsAPolylineThatRestartsAfterLeavingThePad) {
  struct Case {
    int colour, drawn;
  };
  for (Case c : {Case{4, 4}, {-1, 15}}) {
    SCOPED_TRACE(c.colour);
    s.CurrentColour = c.colour;
    loop.atHead = true;
    Mouse(20, 33.8, 0, 2);
    const IconImage icon = ed.icon;
    Mouse(2, 4, RightButton);
    Mouse(10, 4, RightButton);
    Mouse(10, 8, RightButton);
    EXPECT_EQ(Pixel(6, 4), c.drawn);
    EXPECT_EQ(Pixel(10, 6), c.drawn);
    Mouse(-0.5, 12, RightButton);  // off the pad
    Mouse(6, 12, RightButton);
    EXPECT_EQ(Pixel(3, 12), 0) << "nothing drawn from outside";
    EXPECT_EQ(Pixel(8, 10), 0) << "nothing drawn from before leaving";
    Mouse(14, 12, RightButton);
    EXPECT_EQ(Pixel(10, 12), c.drawn);
    Mouse(14, 12, 0);
    EXPECT_EQ(ed.icon.cell, icon.cell);
  }
}

}  // namespace
