#include "model/shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::string>;

// The cells of a list within the top-left w x h corner, "#" on, "." off.
Rows Drawn(const CellList& cells, int w, int h) {
  Rows rows(size_t(h), std::string(size_t(w), '.'));
  for (int i : cells)
    if (i / 32 < w && i % 32 < h) rows[size_t(i % 32)][size_t(i / 32)] = '#';
  return rows;
}

bool Has(const CellList& cells, int x, int y) {
  return std::find(cells.begin(), cells.end(), CellIndex(x, y)) != cells.end();
}

bool NoDuplicates(CellList cells) {
  std::sort(cells.begin(), cells.end());
  return std::adjacent_find(cells.begin(), cells.end()) == cells.end();
}

TEST(Shapes, LinesStepOnceAlongTheLongerAxisAndPaintBothEnds) {
  EXPECT_EQ(Drawn(LineCells(0, 0, 6, 2), 7, 3), (Rows{"##.....", "..###..", ".....##"}));
  EXPECT_EQ(Drawn(LineCells(6, 2, 0, 0), 7, 3), (Rows{"##.....", "..###..", ".....##"}));
  EXPECT_EQ(Drawn(LineCells(1, 0, 1, 3), 3, 4), (Rows{".#.", ".#.", ".#.", ".#."}));
  EXPECT_EQ(Drawn(LineCells(3, 0, 0, 3), 4, 4), (Rows{"...#", "..#.", ".#..", "#..."}));
  EXPECT_EQ(LineCells(5, 5, 5, 5), CellList{CellIndex(5, 5)});
  for (auto [x0, y0, x1, y1] : {std::array<int, 4>{0, 0, 31, 7}, {31, 31, 2, 0}, {4, 20, 9, 1}}) {
    CellList line = LineCells(x0, y0, x1, y1);
    EXPECT_EQ(int(line.size()), std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1);
    EXPECT_TRUE(Has(line, x0, y0) && Has(line, x1, y1));
  }
  EXPECT_EQ(LineCells(30, 0, 40, 0).size(), 2u) << "clipped to the grid";
}

TEST(Shapes, BoxesOutlinedAndFilled) {
  EXPECT_EQ(Drawn(BoxCells(4, 2, 1, 0, false), 6, 4), (Rows{".####.", ".#..#.", ".####.", "......"}));
  EXPECT_EQ(Drawn(BoxCells(1, 0, 4, 2, true), 6, 4), (Rows{".####.", ".####.", ".####.", "......"}));
  EXPECT_EQ(BoxCells(0, 0, 31, 31, false).size(), 124u);
  EXPECT_TRUE(NoDuplicates(BoxCells(3, 3, 3, 9, false)));
}

TEST(Shapes, EllipsesFromTheirBoxes) {
  EXPECT_EQ(Drawn(EllipseCells(0, 0, 6, 4, false), 7, 5),
            (Rows{"..###..", ".#...#.", "#.....#", ".#...#.", "..###.."}));
  EXPECT_EQ(Drawn(EllipseCells(0, 0, 3, 3, true), 4, 4), (Rows{".##.", "####", "####", ".##."}));
  EXPECT_EQ(Drawn(EllipseCells(0, 0, 4, 0, false), 5, 1), (Rows{"#####"}));
  EXPECT_EQ(Drawn(EllipseCells(0, 0, 0, 2, false), 1, 3), (Rows{"#", "#", "#"}));
  EXPECT_EQ(EllipseCells(7, 7, 7, 7, false), CellList{CellIndex(7, 7)});
}

// Every box size from 1 x 1 to 32 x 32: symmetric both ways, all four sides
// touched, nothing outside the box, and the filled one holds the outline.
TEST(Shapes, EveryEllipseIsSymmetricAndTouchesItsBox) {
  for (int w = 1; w <= 32; ++w)
    for (int h = 1; h <= 32; ++h) {
      SCOPED_TRACE(testing::Message() << w << " x " << h);
      const CellList outline = EllipseCells(w - 1, h - 1, 0, 0, false);
      const CellList filled = EllipseCells(0, 0, w - 1, h - 1, true);
      ASSERT_TRUE(NoDuplicates(outline));
      bool top = false, bottom = false, left = false, right = false;
      for (int i : outline) {
        const int x = i / 32, y = i % 32;
        ASSERT_TRUE(x < w && y < h);
        ASSERT_TRUE(Has(outline, w - 1 - x, y) && Has(outline, x, h - 1 - y));
        ASSERT_TRUE(Has(filled, x, y));
        top |= y == 0, bottom |= y == h - 1, left |= x == 0, right |= x == w - 1;
      }
      ASSERT_TRUE(top && bottom && left && right);
      for (int i : filled) ASSERT_TRUE(i / 32 < w && i % 32 < h);
    }
}

TEST(Shapes, FillTakesTheFourConnectedRegionOfOneValue) {
  IconImage icon;
  for (auto& column : icon.cell) column.fill(-1);
  // A diagonal wall of colour 3: the fill stops at it, though 8 neighbours pass.
  for (int i = 0; i < 32; ++i) icon.cell[size_t(i)][size_t(31 - i)] = 3;
  EXPECT_EQ(FillRegion(icon, 0, 0).size(), 496u);
  EXPECT_EQ(FillRegion(icon, 31, 31).size(), 496u);
  EXPECT_EQ(FillRegion(icon, 0, 31).size(), 1u) << "the wall's cells touch only by corners";
  icon.cell[4][4] = -7;  // any negative value is transparency
  EXPECT_EQ(FillRegion(icon, 0, 0).size(), 496u);
  EXPECT_TRUE(FillRegion(icon, 32, 0).empty());
  EXPECT_EQ(CellsOfValue(icon, 3).size(), 32u);
  EXPECT_EQ(CellsOfValue(icon, -1).size(), 992u);
}

TEST(Shapes, TheMirrorAddsEachCellsImageOnce) {
  EXPECT_EQ(Drawn(WithMirror(LineCells(0, 0, 2, 0)), 32, 1)[0], "###..........................###");
  EXPECT_EQ(WithMirror({CellIndex(15, 3), CellIndex(16, 3)}).size(), 2u);
}

}  // namespace
