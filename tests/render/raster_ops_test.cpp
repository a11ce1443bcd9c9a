#include "render/raster_ops.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "support/rig.h"

namespace {

using Rows = std::vector<std::string>;

Raster Blank(int w, int h) { return Raster(w, h); }

int CountColour(const Raster& r, int colour) {
  int n = 0;
  for (uint8_t p : r.pixels) n += p == colour;
  return n;
}

// The pixels of colour c, 8-connected, form one piece.
bool EightConnected(const Raster& r, int c) {
  std::vector<uint8_t> seen(r.pixels.size(), 0);
  std::vector<std::pair<int, int>> stack;
  for (int y = 0; y < r.height && stack.empty(); ++y)
    for (int x = 0; x < r.width && stack.empty(); ++x)
      if (r.At(x, y) == c) stack.push_back({x, y});
  int reached = 0;
  while (!stack.empty()) {
    auto [x, y] = stack.back();
    stack.pop_back();
    if (!r.Contains(x, y) || r.At(x, y) != c || seen[size_t(y * r.width + x)]) continue;
    seen[size_t(y * r.width + x)] = 1;
    ++reached;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) stack.push_back({x + dx, y + dy});
  }
  return reached == CountColour(r, c);
}

TEST(RasterLine, StyleBitsGovernPixelsFromBit15) {
  struct Case {
    const char* name;
    int x0, y0, x1, y1;
    uint16_t style;
    std::string row;  // row 0 of a 20 x 1 raster
  };
  const Case cases[] = {
      {"solid", 0, 0, 19, 0, 0xFFFF, "####################"},
      {"AAAA sets the first", 0, 0, 19, 0, 0xAAAA, "#.#.#.#.#.#.#.#.#.#."},
      {"5555 skips the first", 0, 0, 19, 0, 0x5555, ".#.#.#.#.#.#.#.#.#.#"},
      {"only bit 15", 0, 0, 19, 0, 0x8000, "#...............#..."},
      {"style follows the direction", 19, 0, 0, 0, 0x8000, "...#...............#"},
      {"off-raster start keeps phase", -2, 0, 19, 0, 0xAAAA, "#.#.#.#.#.#.#.#.#.#."},
      {"odd off-raster start", -1, 0, 19, 0, 0xAAAA, ".#.#.#.#.#.#.#.#.#.#"},
      {"far off-raster start", -1000000000, 0, 19, 0, 0xAAAA, "#.#.#.#.#.#.#.#.#.#."},
      {"far off-raster end", 0, 0, 1000000000, 0, 0x8000, "#...............#..."},
      {"a single pixel", 5, 0, 5, 0, 0x8000, ".....#.............."},
      {"zero style draws nothing", 0, 0, 19, 0, 0x0000, "...................."},
  };
  for (const Case& c : cases) {
    Raster r = Blank(20, 1);
    RasterLine(r, c.x0, c.y0, c.x1, c.y1, 15, c.style);
    EXPECT_EQ(ToRows(r)[0], c.row) << c.name;
  }
}

TEST(RasterLine, SlopesIncludeBothEndsAndStayConnected) {
  const Rows expected = {
      "##......",
      "..####..",
      "......##",
  };
  Raster r = Blank(8, 3);
  RasterLine(r, 0, 0, 7, 2, 15);
  EXPECT_EQ(ToRows(r), expected);

  for (int x1 = 0; x1 < 12; ++x1)
    for (int y1 = 0; y1 < 12; ++y1) {
      Raster s = Blank(12, 12);
      RasterLine(s, 0, 11, x1, y1, 9);
      EXPECT_EQ(s.At(0, 11), 9);
      EXPECT_EQ(s.At(x1, y1), 9);
      EXPECT_EQ(CountColour(s, 9), std::max(x1, 11 - y1) + 1) << x1 << "," << y1;
      EXPECT_TRUE(EightConnected(s, 9));
    }
}

TEST(RasterLine, ClippedLineMatchesTheUnclippedOne) {
  // The same line drawn on a big raster and on a window into it: the window
  // must show exactly the big raster's pixels, whatever the ends.
  const int ends[][4] = {{-50, -7, 90, 33}, {70, -40, -30, 60}, {-3, 25, 41, -9}, {10, -100, 12, 200}};
  for (const auto& e : ends) {
    Raster big = Blank(400, 400), window = Blank(40, 20);
    RasterLine(big, e[0] + 200, e[1] + 200, e[2] + 200, e[3] + 200, 15, 0xF0F3);
    RasterLine(window, e[0], e[1], e[2], e[3], 15, 0xF0F3);
    EXPECT_EQ(ToRows(window), ToRows(big, 200, 200, 239, 219)) << e[0] << "," << e[1];
  }
}

TEST(RasterBox, EdgesRestartTheStyleAndCornersNormalise) {
  // Two pixels on, fourteen off: a style carried on from edge to edge would
  // leave the later edges blank.
  const Rows expected = {
      "##.#",
      "#..#",
      "##..",
  };
  for (bool swapped : {false, true}) {
    Raster r = Blank(4, 3);
    if (swapped)
      RasterBox(r, 3, 2, 0, 0, 15, 0xC000);
    else
      RasterBox(r, 0, 0, 3, 2, 15, 0xC000);
    EXPECT_EQ(ToRows(r), expected) << swapped;
  }
}

TEST(RasterFillBox, CoversEdgesAndClips) {
  Raster r = Blank(6, 4);
  RasterFillBox(r, 4, -3, 2, 1, 18);  // colour 18 is 2 modulo 16
  const Rows expected = {"..222.", "..222.", "......", "......"};
  EXPECT_EQ(ToRows(r), expected);
  RasterFillBox(r, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 1);
  EXPECT_EQ(CountColour(r, 1), 24);
}

TEST(RasterArc, QuartersOfTheCircle) {
  // Radius 3 around (3, 3) on a 7 x 7 raster.
  struct Case {
    Quarter q;
    Rows rows;
  };
  const Case cases[] = {
      {Quarter::TopRight, {"...##..", ".....#.", "......#", "......#", ".......", ".......", "......."}},
      {Quarter::TopLeft, {"..##...", ".#.....", "#......", "#......", ".......", ".......", "......."}},
      {Quarter::BottomLeft, {".......", ".......", ".......", "#......", "#......", ".#.....", "..##..."}},
      {Quarter::BottomRight, {".......", ".......", ".......", "......#", "......#", ".....#.", "...##.."}},
  };
  for (const Case& c : cases) {
    Raster r = Blank(7, 7);
    RasterArc(r, 3, 3, 3, c.q, 15);
    EXPECT_EQ(ToRows(r), c.rows) << int(c.q);
  }
}

TEST(RasterArc, EveryQuarterIsConnectedAndEndsOnTheAxes) {
  for (int radius = 0; radius <= 60; ++radius)
    for (Quarter q : {Quarter::TopRight, Quarter::TopLeft, Quarter::BottomLeft, Quarter::BottomRight}) {
      Raster r = Blank(130, 130);
      RasterArc(r, 64, 64, radius, q, 15);
      const int sx = (q == Quarter::TopRight || q == Quarter::BottomRight) ? 1 : -1;
      const int sy = (q == Quarter::BottomLeft || q == Quarter::BottomRight) ? 1 : -1;
      EXPECT_EQ(r.At(64 + sx * radius, 64), 15) << radius;
      EXPECT_EQ(r.At(64, 64 + sy * radius), 15) << radius;
      EXPECT_TRUE(EightConnected(r, 15)) << radius << " " << int(q);
    }
}

TEST(RasterCircle, IsTheFourQuarters) {
  Raster circle = Blank(40, 40), quarters = Blank(40, 40);
  RasterCircle(circle, 20, 20, 12, 15);
  for (Quarter q : {Quarter::TopRight, Quarter::TopLeft, Quarter::BottomLeft, Quarter::BottomRight})
    RasterArc(quarters, 20, 20, 12, q, 15);
  EXPECT_EQ(ToRows(circle), ToRows(quarters));
}

TEST(RasterEllipse, ClosedForManyRadii) {
  // Closed means a fill from the centre stays inside: the corners of the
  // raster stay 0.
  for (int rx = 0; rx <= 30; ++rx)
    for (int ry = 0; ry <= 30; ++ry) {
      Raster r = Blank(70, 70);
      RasterEllipse(r, 35, 35, rx, ry, 15);
      EXPECT_TRUE(EightConnected(r, 15)) << rx << "x" << ry;
      EXPECT_EQ(r.At(35 + rx, 35), 15);
      EXPECT_EQ(r.At(35, 35 - ry), 15);
      if (rx >= 2 && ry >= 2) {
        RasterFill(r, 35, 35, 4, 15);
        EXPECT_EQ(r.At(0, 0), 0) << rx << "x" << ry;
        EXPECT_EQ(r.At(69, 69), 0) << rx << "x" << ry;
      }
    }
}

TEST(RasterFill, StopsAtBorderAndEdgeAndTerminatesWithOtherColours) {
  const Rows start = {
      "...#....",
      "...#.##.",
      "####.#..",
      "....##..",
  };
  struct Case {
    const char* name;
    int x, y, colour, border;
    Rows rows;
  };
  const Case cases[] = {
      {"fill colour is the border", 0, 0, 15, 15, {"####....", "####.##.", "####.#..", "....##.."}},
      {"fill colour differs", 0, 0, 3, 15, {"333#....", "333#.##.", "####.#..", "....##.."}},
      {"reaches the raster edges", 7, 0, 5, 15, {"...#5555", "...#5##5", "####5#55", "....##55"}},
      {"4-connected only", 6, 2, 5, 15, {"...#5555", "...#5##5", "####5#55", "....##55"}},
      {"seed on the border", 3, 0, 5, 15, start},
      {"seed off the raster", -1, 0, 5, 15, start},
      {"seed far off", INT_MAX, INT_MIN, 5, 15, start},
  };
  for (const Case& c : cases) {
    Raster r = FromRows(start);
    RasterFill(r, c.x, c.y, c.colour, c.border);
    EXPECT_EQ(ToRows(r), c.rows) << c.name;
  }
}

TEST(RasterFill, RefillsAreaAlreadyInFillColour) {
  // The area already holds the fill colour in places; a fill without a
  // visited map would stop there or loop.
  Raster r = FromRows({"3.3.", "####", "...."});
  RasterFill(r, 1, 0, 3, 15);
  EXPECT_EQ(ToRows(r), (Rows{"3333", "####", "...."}));
  Raster s = FromRows({"..", ".."});
  RasterFill(s, 0, 0, 7, 5);
  RasterFill(s, 0, 0, 9, 5);
  EXPECT_EQ(ToRows(s), (Rows{"99", "99"}));
}

TEST(RasterTileFill, CheckerAnchoredToTheRaster) {
  Raster r = FromRows({"#####", "#...#", "#...#", "#####"});
  RasterTileFill(r, 2, 1, 15);
  // Inside (x + y even) becomes 15, odd stays 0.
  EXPECT_EQ(ToRows(r), (Rows{"#####", "##.##", "#.#.#", "#####"}));
  EXPECT_EQ(CheckerColour(0, 0), 15);
  EXPECT_EQ(CheckerColour(1, 0), 0);
  EXPECT_EQ(CheckerColour(-1, 0), 0);
  EXPECT_EQ(CheckerColour(-3, -1), 15);
  EXPECT_EQ(CheckerColour(INT_MAX, INT_MAX), 15);
}

TEST(RasterGlyph, OverwritesTheWholeCellAndClips) {
  Raster r = Blank(10, 18);
  RasterFillBox(r, 0, 0, 9, 17, 6);
  RasterGlyph(r, 1, 1, 'I', 15, 0);
  int ink = 0;
  for (int y = 1; y <= 16; ++y)
    for (int x = 1; x <= 8; ++x) {
      EXPECT_TRUE(r.At(x, y) == 15 || r.At(x, y) == 0) << x << "," << y;
      ink += r.At(x, y) == 15;
    }
  EXPECT_GT(ink, 8);
  EXPECT_EQ(r.At(0, 0), 6);
  EXPECT_EQ(r.At(9, 17), 6);
  RasterGlyph(r, -4, 10, 'W', 15, 0);  // half off the raster, no harm
  RasterGlyph(r, INT_MAX - 3, INT_MIN, 'W', 15, 0);
}

// The opposite coordinate, and a radius from any coordinate, without overflow.
int Mirror(int v) { return v == INT_MIN ? INT_MAX : -v; }
int Size(int v) { return v < 0 ? -(v + 1) : v; }

// Every operation at and beyond every edge: nothing wraps into the raster
// (the sentinel frame around a 20 x 10 window stays untouched) and nothing
// takes long or writes outside (ASan).
TEST(RasterClipping, FarCoordinatesWriteNothingOutside) {
  const int big[] = {INT_MIN, -1000000000, -21, -1, 0, 19, 20, 1000000000, INT_MAX};
  const std::vector<std::function<void(Raster&, int, int)>> ops = {
      [](Raster& r, int x, int y) { PlotPixel(r, x, y, 15); },
      [](Raster& r, int x, int y) { RasterLine(r, x, y, Mirror(x), 5, 15); },
      [](Raster& r, int x, int y) { RasterLine(r, x, y, y, x, 15, 0x1234); },
      [](Raster& r, int x, int y) { RasterBox(r, x, y, 10, 5, 15); },
      [](Raster& r, int x, int y) { RasterFillBox(r, x, y, Mirror(x), Mirror(y), 15); },
      [](Raster& r, int x, int y) { RasterArc(r, x, y, 30, Quarter::BottomLeft, 15); },
      [](Raster& r, int x, int) { RasterCircle(r, 10, 5, Size(x), 15); },
      [](Raster& r, int x, int y) { RasterCircle(r, x, y, INT_MAX, 15); },
      [](Raster& r, int x, int y) { RasterEllipse(r, 10, 5, Size(x), Size(y), 15); },
      [](Raster& r, int x, int y) { RasterFill(r, x, y, 15, 7); },
      [](Raster& r, int x, int y) { RasterTileFill(r, x, y, 7); },
      [](Raster& r, int x, int y) { RasterGlyph(r, x, y, 'M', 15, 3); },
  };
  for (size_t k = 0; k < ops.size(); ++k)
    for (int x : big)
      for (int y : big) {
        Raster r = Blank(20, 10);
        ops[k](r, x, y);
        EXPECT_EQ(r.pixels.size(), 200u);
      }
  // A window onto a framed raster: drawing on the window never reaches the
  // frame, so in particular nothing wraps from one row to the next.
  Raster r = Blank(20, 10);
  RasterLine(r, -5, 3, 25, 3, 15);
  RasterLine(r, 21, 0, 21, 9, 15);
  RasterLine(r, -1, 0, -1, 9, 15);
  EXPECT_EQ(ToRows(r, 0, 2, 19, 4),
            (Rows{"....................", "####################", "...................."}));
}

}  // namespace

// Every operation marks at least the pixels it changed, also where it is
// clipped or reaches far off the raster.
TEST(RasterMarks, CoverWhatEachOperationChanged) {
  struct Case {
    const char* name;
    std::function<void(Raster&)> draw;
  };
  const Case cases[] = {
      {"plot", [](Raster& r) { PlotPixel(r, 5, 6, 3); }},
      {"line", [](Raster& r) { RasterLine(r, -7, 40, 35, -3, 9); }},
      {"styled line", [](Raster& r) { RasterLine(r, 2, 2, 30, 20, 9, 0xA5A5); }},
      {"far line", [](Raster& r) { RasterLine(r, INT_MIN, 3, INT_MAX, 5, 9); }},
      {"box", [](Raster& r) { RasterBox(r, 3, 4, 33, 25, 9); }},
      {"filled box", [](Raster& r) { RasterFillBox(r, -5, 10, 12, 99, 9); }},
      {"arc", [](Raster& r) { RasterArc(r, 20, 15, 12, Quarter::BottomLeft, 9); }},
      {"clipped circle", [](Raster& r) { RasterCircle(r, 20, -1000, 1010, 9); }},
      {"ellipse", [](Raster& r) { RasterEllipse(r, 0, 0, 30, 9, 9); }},
      {"fill", [](Raster& r) { RasterFill(r, 1, 1, 9, 2); }},
      {"tile fill", [](Raster& r) { RasterTileFill(r, 38, 28, 2); }},
      {"glyph", [](Raster& r) { RasterGlyph(r, 35, 20, 'A', 9, 4); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Raster r = Blank(40, 30);
    RasterBox(r, 0, 12, 39, 14, 2);  // a border for the fills
    r.changed.Clear();
    const Raster before = r;
    c.draw(r);
    int changed = 0;
    for (int y = 0; y < r.height; ++y)
      for (int x = 0; x < r.width; ++x) {
        if (r.At(x, y) == before.At(x, y)) continue;
        ++changed;
        bool marked = false;
        for (const PixelBox& b : r.changed)
          marked |= x >= b.left && x <= b.right && y >= b.top && y <= b.bottom;
        EXPECT_TRUE(marked) << x << "," << y;
      }
    EXPECT_GT(changed, 0);
    for (const PixelBox& b : r.changed) {
      EXPECT_TRUE(r.Contains(b.left, b.top) && r.Contains(b.right, b.bottom)) << "a box off the raster";
    }
  }
}
