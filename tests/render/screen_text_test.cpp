#include "support/screen_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/font8x16.h"
#include "render/raster_ops.h"

namespace {

TEST(ScreenText, ReadsBackWhatWasDrawn) {
  Raster screen(ScreenWidth, ScreenHeight);
  const std::string text = "Tesselyn v1.27: Load, Save? ~{}|\x10\x11\xE9";
  for (size_t k = 0; k < text.size(); ++k)
    RasterGlyph(screen, 8 * int(k + 2), 16 * 4, uint8_t(text[k]), 1 + int(k % 15), 0);
  EXPECT_EQ(ReadScreenText(screen, 5, 3, int(text.size()) + 1), text + " ");
  EXPECT_EQ(CellInk(screen, 5, 3), 1);
  EXPECT_EQ(CellInk(screen, 5, 4), 2);
  EXPECT_EQ(CellInk(screen, 5, 1), -1);
  // A cell matching no glyph, and cells off the screen, read as '?'.
  PlotPixel(screen, 0, 0, 15);
  EXPECT_EQ(ReadScreenText(screen, 1, 1, 1), "?");
  EXPECT_EQ(ReadScreenText(screen, 30, 80, 2), " ?");
  EXPECT_EQ(ReadScreenText(screen, 31, 1, 1), "?");
  EXPECT_EQ(CellInk(screen, 0, 1), -1);
}

}  // namespace
