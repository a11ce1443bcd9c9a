#include "render/pointer.h"

#include <gtest/gtest.h>

#include "model/coords.h"
#include "render/raster_ops.h"
#include "support/rig.h"
#include "support/started_editor.h"

namespace {

struct PointerTest : ::testing::Test {
  Rig rig;
  void SetUp() override { StartUp(rig.ed); }
  int CountNonZero() const {
    int n = 0;
    for (uint8_t p : rig.hp.screen.pixels) n += p != 0;
    return n;
  }
};

TEST_F(PointerTest, XorTwiceRestoresTheScreen) {
  Raster& screen = rig.hp.screen;
  for (int i = 0; i < 640 * 480; ++i) screen.pixels[size_t(i)] = uint8_t(i % 16);
  Raster before = screen;
  XorPointer(rig.ed, 3.0, 7.5);
  EXPECT_NE(screen.pixels, before.pixels);
  XorPointer(rig.ed, 3.0, 7.5);
  EXPECT_EQ(screen.pixels, before.pixels);
}

TEST_F(PointerTest, OutlinePixelsShowTheInverseIndex) {
  Raster& screen = rig.hp.screen;
  RasterFillBox(screen, 0, 0, 639, 479, 6);
  XorPointer(rig.ed, ToLogicalX(rig.ed, 100), ToLogicalY(rig.ed, 200));
  EXPECT_EQ(screen.At(100, 200), 6 ^ 15);  // the tip
  EXPECT_EQ(screen.At(101, 200), 6);       // inside the block, not outline
  EXPECT_EQ(screen.At(110, 210), 6 ^ 15);  // the end of the base
}

TEST_F(PointerTest, TrackPointerStopsTheHotSpotAt629And465) {
  struct Case {
    int x, y, wantX, wantY;
  };
  for (Case c : {Case{639, 479, 629, 465}, {700, 10, 629, 10}, {5, 470, 5, 465}, {0, 0, 0, 0}}) {
    rig.hp.SetMouse(c.x, c.y);
    TrackPointer(rig.ed);
    EXPECT_EQ(ToPixelX(rig.ed, rig.ed.state.PointerX), c.wantX);
    EXPECT_EQ(ToPixelY(rig.ed, rig.ed.state.PointerY), c.wantY);
    EXPECT_TRUE(rig.ed.state.PointerVisible);
    EXPECT_EQ(CountNonZero(), 34) << "one whole arrow on the screen";
  }
  rig.hp.SetMouse(0, 0);
  TrackPointer(rig.ed);
  EXPECT_EQ(rig.ed.state.PointerX, -12.8f);
  EXPECT_EQ(rig.ed.state.PointerY, -4.24f);
}

TEST_F(PointerTest, AStillMouseWritesNoPixel) {
  rig.hp.SetMouse(320, 240);
  TrackPointer(rig.ed);
  rig.ed.state.PointerMoved = false;
  Raster before = rig.hp.screen;
  for (int i = 0; i < 5; ++i) TrackPointer(rig.ed);
  EXPECT_EQ(rig.hp.screen.pixels, before.pixels);
  EXPECT_FALSE(rig.ed.state.PointerMoved);
}

TEST_F(PointerTest, AHiddenPointerComesBackAtTheSamePlace) {
  rig.hp.SetMouse(320, 240);
  TrackPointer(rig.ed);
  Raster shown = rig.hp.screen;
  HidePointer(rig.ed);
  EXPECT_EQ(CountNonZero(), 0);
  HidePointer(rig.ed);  // hiding twice draws nothing
  EXPECT_EQ(CountNonZero(), 0);
  TrackPointer(rig.ed);
  EXPECT_EQ(rig.hp.screen.pixels, shown.pixels);
}

TEST_F(PointerTest, PollSetsTheRangesAfterReadingAndReportsBothButtons) {
  rig.hp.SetMouse(700, 500, 3 | 4);
  PollMouse(rig.ed);
  EXPECT_EQ(rig.ed.state.Mouse.MousePixelX, 700) << "the first reading comes before any range";
  EXPECT_TRUE(rig.ed.state.Mouse.LeftButton);
  EXPECT_TRUE(rig.ed.state.Mouse.RightButton);
  EXPECT_EQ(rig.hp.hMax, 639);
  EXPECT_EQ(rig.hp.vMax, 479);
  PollMouse(rig.ed);
  EXPECT_EQ(rig.ed.state.Mouse.MousePixelX, 639);
  EXPECT_EQ(rig.ed.state.Mouse.MousePixelY, 479);
}

}  // namespace
