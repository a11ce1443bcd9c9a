#include "render/panel_frame.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "model/coords.h"
#include "support/rig.h"
#include "support/started_editor.h"

namespace {

TEST(PopArrowTest, DrawsAClosedTriangleInBlack) {
  Rig rig;
  StartUp(rig.ed);
  Raster& screen = rig.hp.screen;
  std::fill(screen.pixels.begin(), screen.pixels.end(), uint8_t(15));
  PopArrow(rig.ed, {31.2, -3.2}, {31.8, -3.2}, {31.5, -3.8});
  PixelPoint a = ToPixel(rig.ed, 31.2, -3.2), b = ToPixel(rig.ed, 31.8, -3.2),
             c = ToPixel(rig.ed, 31.5, -3.8);
  for (PixelPoint p : {a, b, c}) EXPECT_EQ(screen.At(p.x, p.y), 0);
  for (int x = a.x; x <= b.x; ++x) EXPECT_EQ(screen.At(x, a.y), 0) << "base at column " << x;
  EXPECT_EQ(screen.At(a.x - 1, a.y), 15);
  EXPECT_EQ(screen.At(c.x, c.y - 1), 15);
}

}  // namespace
