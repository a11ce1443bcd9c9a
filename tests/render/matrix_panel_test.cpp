#include "render/matrix_panel.h"

#include <gtest/gtest.h>

#include "model/coords.h"
#include "render/raster_ops.h"
#include "support/rig.h"
#include "support/screen_text.h"
#include "support/started_editor.h"

namespace {

struct MatrixTest : ::testing::Test {
  Rig rig;
  EditorState& s = rig.ed.state;
  Raster& screen = rig.hp.screen;
  void SetUp() override {
    StartUp(rig.ed);
    s.MatrixOut = true;
    Paint(4);
    s.LastCellX = s.LastCellY = 31;
    s.HotSpotX = s.HotSpotY = 31;
  }
  void Paint(int v) {
    for (auto& column : rig.ed.icon.cell) column.fill(v);
  }
  PixelPoint Px(double x, double y) const { return ToPixel(rig.ed, x, y); }
  // The four edges of cell (x, y) as pixel rows, clockwise from the top left.
  std::vector<int> Outline(int x, int y) const {
    PixelPoint a = Px(x, y), b = Px(x + 1, y + 1);
    std::vector<int> out;
    for (int i = a.x; i < b.x; ++i) out.push_back(screen.At(i, a.y));
    for (int j = a.y; j < b.y; ++j) out.push_back(screen.At(b.x, j));
    for (int i = b.x; i > a.x; --i) out.push_back(screen.At(i, b.y));
    for (int j = b.y; j > a.y; --j) out.push_back(screen.At(a.x, j));
    return out;
  }
  std::vector<std::string> Interior(int x, int y) const {
    PixelPoint a = Px(x, y), b = Px(x + 1, y + 1);
    return ToRows(screen, a.x + 1, a.y + 1, b.x - 1, b.y - 1);
  }
};

TEST_F(MatrixTest, TheGridSpansColumns142To497AndRows50To429InsideAWhiteBand) {
  DrawMatrixPanel(rig.ed);
  struct Probe {
    int x, y, colour;
  };
  for (Probe p : {Probe{141, 200, 15},
                  {142, 200, 0},
                  {143, 200, 4},
                  {496, 200, 4},
                  {497, 200, 0},
                  {498, 200, 15},
                  {300, 49, 15},
                  {300, 50, 0},
                  {300, 51, 4},
                  {300, 428, 4},
                  {300, 429, 0},
                  {300, 430, 15},
                  {131, 200, 15},
                  {130, 200, 0},
                  {508, 200, 15},
                  {509, 200, 0},
                  {300, 441, 15},
                  {300, 442, 0}})
    EXPECT_EQ(screen.At(p.x, p.y), p.colour) << "pixel " << p.x << ", " << p.y;
}

TEST_F(MatrixTest, AColourZeroCellIsBlackInsideBlackLines) {
  rig.ed.icon.cell[5][7] = 0;
  DrawMatrixPanel(rig.ed);
  PixelPoint a = Px(5, 7), b = Px(6, 8);
  for (int y = a.y; y <= b.y; ++y)
    for (int x = a.x; x <= b.x; ++x) ASSERT_EQ(screen.At(x, y), 0) << x << ", " << y;
  EXPECT_EQ(screen.At(a.x - 1, a.y + 3), 4) << "the neighbour keeps its colour";
}

TEST_F(MatrixTest, ATransparentCellShowsTheSameCheckerboardFromRedrawAndFromPainting) {
  rig.ed.icon.cell[10][12] = -1;
  DrawMatrixPanel(rig.ed);
  std::vector<std::string> fromRedraw = Interior(10, 12);
  for (int v : Outline(10, 12)) ASSERT_EQ(v, 0);

  DrawCell(rig.ed, 10, 12, 15);
  EXPECT_EQ(Interior(10, 12), fromRedraw);
  for (int v : Outline(10, 12)) ASSERT_EQ(v, 15);

  PixelPoint a = Px(10, 12), b = Px(11, 13);
  for (int y = a.y + 1; y < b.y; ++y)
    for (int x = a.x + 1; x < b.x; ++x) ASSERT_EQ(screen.At(x, y), CheckerColour(x, y)) << x << ", " << y;
  EXPECT_EQ(screen.At(a.x - 1, a.y + 2), 4) << "the tile fill stays in its cell";
}

// The checker is written straight into a transparent cell; the design's tile
// fill from the cell's centre must give the same pixels, for every cell and
// both outlines, among neighbours of either kind.
TEST_F(MatrixTest, ATransparentCellIsWhatTheTileFillFromItsCentreMakes) {
  for (int outline : {0, 15}) {
    for (int x = 0; x < 32; ++x)
      for (int y = 0; y < 32; ++y) rig.ed.icon.cell[size_t(x)][size_t(y)] = (x + y) % 3 == 0 ? 6 : -1;
    DrawMatrixPanel(rig.ed);
    Raster byFill = screen;
    for (int x = 0; x < 32; ++x)
      for (int y = 0; y < 32; ++y) {
        if (rig.ed.icon.cell[size_t(x)][size_t(y)] >= 0) continue;
        DrawCell(rig.ed, x, y, outline);
        PixelPoint a = Px(x, y), b = Px(x + 1, y + 1);
        RasterFillBox(byFill, a.x, a.y, b.x, b.y, outline == 0 ? 15 : 0);
        RasterBox(byFill, a.x, a.y, b.x, b.y, outline, 0xFFFF);
        RasterTileFill(byFill, Px(x + 0.5, y + 0.5).x, Px(x + 0.5, y + 0.5).y, outline);
      }
    ASSERT_TRUE(screen.pixels == byFill.pixels) << "outline " << outline;
  }
}

TEST_F(MatrixTest, DrawCellPaintsAColouredCellWithTheGivenOutline) {
  rig.ed.icon.cell[3][3] = 9;
  DrawCell(rig.ed, 3, 3, 15);
  for (int v : Outline(3, 3)) ASSERT_EQ(v, 15);
  for (const std::string& row : Interior(3, 3)) EXPECT_EQ(row, std::string(row.size(), '9'));
}

TEST_F(MatrixTest, TheHotSpotOutlineWinsOverTheLastPaintedOutline) {
  struct Case {
    const char* name;
    int lastX, lastY;
  };
  for (Case c : {Case{"same cell", 7, 9}, {"left neighbour", 6, 9}, {"cell below", 7, 10}}) {
    SCOPED_TRACE(c.name);
    SetUp();
    s.HotSpotX = 7, s.HotSpotY = 9;
    s.LastCellX = c.lastX, s.LastCellY = c.lastY;
    DrawMatrixPanel(rig.ed);
    // Each edge dotted from its top or left end (15, 0, 15, ...); where two
    // edges meet at a corner, either one sets it.
    PixelPoint a = Px(7, 9), b = Px(8, 10);
    auto dotted = [](int offset) { return offset % 2 == 0; };
    for (int y = a.y; y <= b.y; ++y)
      for (int x = a.x; x <= b.x; ++x) {
        bool horizontal = y == a.y || y == b.y, vertical = x == a.x || x == b.x;
        if (!horizontal && !vertical) continue;
        bool on = (horizontal && dotted(x - a.x)) || (vertical && dotted(y - a.y));
        EXPECT_EQ(screen.At(x, y), on ? 15 : 0) << x << ", " << y;
      }
  }
}

TEST_F(MatrixTest, TheLastPaintedCellAloneHasAWhiteOutline) {
  s.LastCellX = 2, s.LastCellY = 30;
  DrawMatrixPanel(rig.ed);
  for (int v : Outline(2, 30)) ASSERT_EQ(v, 15);
  for (int v : Outline(4, 30)) ASSERT_EQ(v, 0);
}

TEST_F(MatrixTest, AHotSpotOffTheGridDrawsNoMarker) {
  s.HotSpotX = 40, s.HotSpotY = 3;  // a foreign file's byte; x 40 lies over the palette panel
  Raster before = screen;
  DrawHotSpotMarker(rig.ed);
  EXPECT_EQ(screen.pixels, before.pixels);
}

TEST_F(MatrixTest, TheTitleShowsTheFilePartOrBlankIcon) {
  struct Case {
    const char* fileName;
    const char* title;
  };
  for (Case c : {Case{"", " Blank Icon"}, {"C:\\ICONS\\SMILE.ICO", "smile.ico"}}) {
    SetUp();
    s.FileName = c.fileName;
    DrawMatrixPanel(rig.ed);
    EXPECT_EQ(ReadScreenText(screen, 2, 51, int(std::string(c.title).size())), c.title);
  }
}

TEST_F(MatrixTest, SketchModeShowsABlackCanvasWithOnlyTheHotSpotMarker) {
  s.SketchMode = true;
  s.FileName = "C:\\ICONS\\SMILE.ICO";
  s.HotSpotX = 3, s.HotSpotY = 4;
  s.LastCellX = 20, s.LastCellY = 20;
  DrawMatrixPanel(rig.ed);
  EXPECT_EQ(ReadScreenText(screen, 2, 51, 11), " Sketch Pad");
  PixelPoint hot0 = Px(3, 4), hot1 = Px(4, 5);
  int lit = 0;
  for (int y = 50; y <= 429; ++y)
    for (int x = 142; x <= 497; ++x) {
      bool onMarker = x >= hot0.x && x <= hot1.x && y >= hot0.y && y <= hot1.y;
      if (!onMarker && screen.At(x, y) != 0) ++lit;
    }
  EXPECT_EQ(lit, 0) << "no cells, no grid lines, no last-painted outline";
  EXPECT_EQ(screen.At(hot0.x, hot0.y), 15);
}

TEST_F(MatrixTest, PoppedInTheCentreIsABarAboveTheAboutPanel) {
  s.MatrixOut = false;
  DrawMatrixPanel(rig.ed);
  for (int y = 0; y <= 3; ++y) EXPECT_EQ(screen.At(300, y), 0) << "black strip, row " << y;
  for (int y = 4; y <= 15; ++y) EXPECT_EQ(screen.At(300, y), 15) << "bar, row " << y;
  EXPECT_EQ(screen.At(300, 16), 0);
  EXPECT_EQ(screen.At(300, 100), 0) << "no grid";
  EXPECT_EQ(s.AlertState, 0);
  EXPECT_EQ(ReadScreenText(screen, 14, 34, 14), "Tesselyn v1.27");
}

TEST_F(MatrixTest, TheToggleArrowPointsUpWhenOutAndDownWhenIn) {
  // The apex is the lone arrow pixel on its row; the base is a run of black.
  for (bool out : {true, false}) {
    SetUp();
    s.MatrixOut = out;
    DrawMatrixPanel(rig.ed);
    int baseRow = Px(31.5, out ? -3.2 : -3.8).y, apexRow = Px(31.5, out ? -3.8 : -3.2).y;
    int apexX = Px(31.5, 0).x;
    EXPECT_EQ(screen.At(apexX, apexRow), 0);
    EXPECT_EQ(screen.At(apexX - 2, apexRow), 15);
    for (int x = Px(31.2, 0).x; x <= Px(31.8, 0).x; ++x)
      EXPECT_EQ(screen.At(x, baseRow), 0) << out << " " << x;
  }
}

struct PreviewTest : ::testing::Test {
  Rig rig;
  EditorState& s = rig.ed.state;
  Raster& screen = rig.hp.screen;
  static int Sample(int x, int y) { return (x * 5 + y) % 18 - 2; }  // -2 and -1 are transparent
  void SetUp() override {
    StartUp(rig.ed);
    for (int x = 0; x < 32; ++x)
      for (int y = 0; y < 32; ++y) rig.ed.icon.cell[size_t(x)][size_t(y)] = Sample(x, y);
    s.TransparentDisplayColour = 4;
  }
};

TEST_F(PreviewTest, TheIconSitsAtColumns11To42AndRows19To50InABlackSquare) {
  DrawPreviewPanel(rig.ed);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      int v = Sample(x, y);
      ASSERT_EQ(screen.At(11 + x, 19 + y), v >= 0 ? v : 4) << "icon pixel " << x << ", " << y;
    }
  for (int i = 10; i <= 43; ++i) {
    EXPECT_EQ(screen.At(i, 18), 0);
    EXPECT_EQ(screen.At(i, 51), 0);
    EXPECT_EQ(screen.At(10, i + 8), 0);
    EXPECT_EQ(screen.At(43, i + 8), 0);
  }
  for (PixelPoint white : {PixelPoint{9, 30}, {44, 30}, {30, 17}, {30, 52}, {2, 12}, {52, 30}})
    EXPECT_EQ(screen.At(white.x, white.y), 15) << white.x << ", " << white.y;
  EXPECT_EQ(screen.At(55, 30), 0) << "the panel ends at x = -8";
  EXPECT_EQ(rig.ed.gfx.CurrentFg, 15);
}

TEST_F(PreviewTest, HiddenOnlyAWhiteStripRemains) {
  s.PreviewShown = false;
  DrawPreviewPanel(rig.ed);
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 60; ++x) {
      int v = screen.At(x, y);
      ASSERT_TRUE(v == 0 || v == 15) << "no icon colour at " << x << ", " << y;
      if (x > 17) {
        ASSERT_EQ(v, 0) << x << ", " << y;
      }
    }
  EXPECT_EQ(screen.At(12, 30), 15);
  EXPECT_EQ(screen.At(3, 12), 15);
  EXPECT_EQ(screen.At(3, 30), 0) << "the image square, mostly off the screen";
}

TEST_F(PreviewTest, PlotPreviewPixelUpdatesOnePixelOnlyWhileShown) {
  DrawPreviewPanel(rig.ed);
  rig.ed.icon.cell[6][2] = 13;
  Raster before = screen;
  PlotPreviewPixel(rig.ed, 6, 2);
  EXPECT_EQ(screen.At(17, 21), 13);
  screen.At(17, 21) = before.At(17, 21);
  EXPECT_EQ(screen.pixels, before.pixels);

  rig.ed.icon.cell[6][2] = -1;
  PlotPreviewPixel(rig.ed, 6, 2);
  EXPECT_EQ(screen.At(17, 21), 4) << "transparent shows in TransparentDisplayColour";

  s.PreviewShown = false;
  before = screen;
  rig.ed.icon.cell[6][2] = 13;
  PlotPreviewPixel(rig.ed, 6, 2);
  EXPECT_EQ(screen.pixels, before.pixels);
}

}  // namespace
