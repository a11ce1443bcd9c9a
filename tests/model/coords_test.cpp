#include "model/coords.h"

#include <gtest/gtest.h>

TEST(WorldCoords, EveryPixelRoundTrips) {
  Editor ed;
  SetWorldWindow(ed);
  for (int c = 0; c < 640; ++c) EXPECT_EQ(ToPixelX(ed, ToLogicalX(ed, c)), c) << "column " << c;
  for (int r = 0; r < 480; ++r) EXPECT_EQ(ToPixelY(ed, ToLogicalY(ed, r)), r) << "row " << r;
}

TEST(WorldCoords, GridEdgesFallOnTheirPixels) {
  Editor ed;
  SetWorldWindow(ed);
  EXPECT_EQ(ToPixelX(ed, 0), 142);
  EXPECT_EQ(ToPixelX(ed, 32), 497);
  EXPECT_EQ(ToPixelY(ed, 0), 50);
  EXPECT_EQ(ToPixelY(ed, 32), 429);
  // The grid's hit area is columns 143..496 and rows 51..428.
  EXPECT_LT(ToLogicalX(ed, 142), 0.0f);
  EXPECT_GE(ToLogicalX(ed, 143), 0.0f);
  EXPECT_EQ(ToLogicalX(ed, 497), 32.0f);
  EXPECT_LT(ToLogicalX(ed, 496), 32.0f);
  EXPECT_LT(ToLogicalY(ed, 50), 0.0f);
  EXPECT_LT(ToLogicalY(ed, 428), 32.0f);
  EXPECT_GT(ToLogicalY(ed, 429), 32.0f);
  EXPECT_EQ(ToLogicalX(ed, 0), -12.8f);
  EXPECT_EQ(ToLogicalY(ed, 0), -4.24f);
}

TEST(TextGridCoords, TextCellsAndOkButton) {
  Editor ed;
  SetTextGridWindow(ed);
  for (int c = 0; c < 640; ++c) EXPECT_EQ(ToPixelX(ed, ToLogicalX(ed, c)), c);
  for (int r = 0; r < 480; ++r) EXPECT_EQ(ToPixelY(ed, ToLogicalY(ed, r)), r);
  // (n, m) lies within a pixel of text column n, row m.
  for (int n = 1; n <= 80; ++n) EXPECT_NEAR(ToPixelX(ed, n), 8 * (n - 1), 1);
  for (int m = 1; m <= 30; ++m) EXPECT_NEAR(ToPixelY(ed, m), 16 * (m - 1), 1);
  EXPECT_EQ(ToPixelX(ed, 38.75), 302);
  EXPECT_EQ(ToPixelX(ed, 41), 320);
  EXPECT_EQ(ToPixelY(ed, 14), 208);
  EXPECT_EQ(ToPixelY(ed, 14.875), 222);
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double in;
    long long out;
  };
  for (Case c : {Case{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}})
    EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}

TEST(WorldCoords, FarOffPointsStayOffTheScreen) {
  Editor ed;
  SetWorldWindow(ed);
  for (double v : {1e9, 1e12, 1e300}) {
    EXPECT_GT(ToPixelX(ed, v), 640);
    EXPECT_LT(ToPixelX(ed, -v), 0);
    EXPECT_GT(ToPixelY(ed, v), 480);
    EXPECT_LT(ToPixelY(ed, -v), 0);
  }
}
