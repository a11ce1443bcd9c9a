/*
 * Runs short stroke macros on a tiny raster and compares the picture, the pen position and the
 * colour with expected values. MacroRig sets the pen and colour that RunStrokeMacro starts from,
 * and Run returns the screen as text, where '.' is colour 0, '#' is 15 and a digit is that colour.
 * All of this lives in the rig, so a second Run carries on from the first.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "render/graphics.h"
#include "support/rig.h"

namespace {

using Rows = std::vector<std::string>;

// The macro runs on a small screen so that its whole effect is visible.
struct MacroRig {
  Rig rig;
  MacroRig(int w, int h, int x, int y) {
    rig.hp.screen = Raster(w, h);
    rig.ed.gfx.LastX = x;
    rig.ed.gfx.LastY = y;
    rig.ed.gfx.MacroColour = 15;
  }
  Rows Run(std::string_view macro) {
    RunStrokeMacro(rig.ed, macro);
    return ToRows(rig.hp.screen);
  }
};

TEST(StrokeMacro, TheArrowOfThePointer) {
  MacroRig m(11, 15, 0, 0);
  PlotPixel(m.rig.hp.screen, 0, 0, 15);
  const Rows arrow = {
      "#..........", "##.........", "#.#........", "#..#.......", "#...#......",
      "#....#.....", "#.....#....", "#......#...", "#.......#..", "#........#.",
      "#...#######", "#..#.......", "#.#........", "##.........", "#..........",
  };
  // D14 goes down to (0,14), E4 up and right to (4,10), R6 right to (10,10) and H9 up and left to
  // (1,1), where the pen stays.
  EXPECT_EQ(m.Run("D14E4R6H9"), arrow);
  EXPECT_EQ(m.rig.ed.gfx.LastX, 1);
  EXPECT_EQ(m.rig.ed.gfx.LastY, 1);
}

TEST(StrokeMacro, MovesPrefixesColoursAndCounts) {
  struct Case {
    const char* macro;
    int startX, startY;
    Rows rows;  // on a 6 x 4 screen
    int endX, endY, colour;
  };
  // B moves without drawing and N returns the pen to where the stroke began. C18 selects 18 - 16 =
  // 2, and the D1 after it repaints the corner, hence 442. In "R 2" the space ends the command, so
  // R counts as 1.
  const Case cases[] = {
      {"R3", 0, 0, {"####..", "......", "......", "......"}, 3, 0, 15},
      {"R", 0, 0, {"##....", "......", "......", "......"}, 1, 0, 15},
      {"R0", 2, 1, {"......", "..#...", "......", "......"}, 2, 1, 15},
      {"L2U1", 5, 3, {"......", "......", "...#..", "...###"}, 3, 2, 15},
      {"BR2R1", 0, 0, {"..##..", "......", "......", "......"}, 3, 0, 15},
      {"NR3D2", 0, 0, {"####..", "#.....", "#.....", "......"}, 0, 2, 15},
      {"NBR3D1", 0, 0, {"#.....", "#.....", "......", "......"}, 0, 1, 15},
      {"C4R2C18D1", 0, 0, {"442...", "..2...", "......", "......"}, 2, 1, 2},
      {"C", 0, 0, {"......", "......", "......", "......"}, 0, 0, 15},
      {"F2E1", 0, 0, {"#.....", ".#.#..", "..#...", "......"}, 3, 1, 15},
      {"G2H1", 5, 0, {".....#", "..#.#.", "...#..", "......"}, 2, 1, 15},
      {"r1 x9d1 ?", 0, 0, {"##....", ".#....", "......", "......"}, 1, 1, 15},
      {"R 2", 0, 0, {"##....", "......", "......", "......"}, 1, 0, 15},
  };
  for (const Case& c : cases) {
    MacroRig m(6, 4, c.startX, c.startY);
    EXPECT_EQ(m.Run(c.macro), c.rows) << c.macro;
    EXPECT_EQ(m.rig.ed.gfx.LastX, c.endX) << c.macro;
    EXPECT_EQ(m.rig.ed.gfx.LastY, c.endY) << c.macro;
    EXPECT_EQ(m.rig.ed.gfx.MacroColour, c.colour) << c.macro;
  }
}

TEST(StrokeMacro, ColourPersistsAndIsNotCurrentFg) {
  MacroRig m(4, 1, 0, 0);
  m.rig.ed.gfx.CurrentFg = 8;
  m.Run("C3");
  EXPECT_EQ(m.Run("R1"), (Rows{"33.."}));
  EXPECT_EQ(m.rig.ed.gfx.CurrentFg, 8);
}

TEST(StrokeMacro, AbsurdCountsAndPositionsFinishClipped) {
  struct Case {
    const char* macro;
    int startX;
    std::string row;
  };
  // In the BL case both counts are cut to the same limit, so the stroke right ends back at column
  // 2 and lights columns 0 to 2.
  const Case cases[] = {
      {"R99999999999999999999999", 0, "######"},
      {"L99999999999999999999999", 5, "######"},
      {"BL99999999999R99999999999", 2, "###..."},
      {"D99999999999", 3, "...#.."},
      {"H99999999999", 3, "...#.."},
  };
  for (const Case& c : cases) {
    MacroRig m(6, 1, c.startX, 0);
    EXPECT_EQ(m.Run(c.macro)[0], c.row) << c.macro;
  }
  // From the far end of the int range, moves saturate rather than wrap.
  MacroRig m(6, 1, INT_MAX, 0);
  EXPECT_EQ(m.Run("R5L1")[0], "......");
  // R5 stays at INT_MAX and L1 then takes one off.
  EXPECT_EQ(m.rig.ed.gfx.LastX, INT_MAX - 1);
}

}  // namespace
