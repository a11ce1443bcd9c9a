// Fitting an image of another size to the grid: where it lands, the
// enlargement by whole factors and the area averaging of larger images.
#include "codecs/picture_fitting.h"

#include <gtest/gtest.h>

namespace {

RgbaImage Image(size_t w, size_t h, Rgba (*pixel)(size_t x, size_t y)) {
  RgbaImage image;
  image.Resize(w, h);
  for (size_t y = 0; y < h; ++y)
    for (size_t x = 0; x < w; ++x) image.At(x, y) = pixel(x, y);
  return image;
}

TEST(PictureFitting, SizesLandCentredOnTheGrid) {
  struct Case {
    size_t w, h;
    Fitting f;  // width, height, left, top, factor
  };
  const Case cases[] = {
      {1, 1, {32, 32, 0, 0, 32}},   {16, 16, {32, 32, 0, 0, 2}},  {24, 24, {24, 24, 4, 4, 1}},
      {31, 31, {31, 31, 0, 0, 1}},  {32, 32, {32, 32, 0, 0, 1}},  {33, 33, {32, 32, 0, 0, 0}},
      {40, 40, {32, 32, 0, 0, 0}},  {48, 48, {32, 32, 0, 0, 0}},  {256, 256, {32, 32, 0, 0, 0}},
      {16, 8, {32, 16, 0, 8, 2}},   {10, 3, {30, 9, 1, 11, 3}},   {48, 24, {32, 16, 0, 8, 0}},
      {20, 64, {10, 32, 11, 0, 0}}, {1000, 1, {32, 1, 0, 15, 0}}, {32, 17, {32, 17, 0, 7, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    Fitting f = FitOf(c.w, c.h);
    EXPECT_EQ(f.width, c.f.width);
    EXPECT_EQ(f.height, c.f.height);
    EXPECT_EQ(f.left, c.f.left);
    EXPECT_EQ(f.top, c.f.top);
    EXPECT_EQ(f.factor, c.f.factor);
  }
}

TEST(PictureFitting, EnlargingRepeatsPixelsAndLeavesMarginsTransparent) {
  RgbaImage image = Image(10, 3, [](size_t x, size_t y) { return Rgba{uint8_t(x), uint8_t(y), 7, 255}; });
  RgbaPicture out;
  FitToGrid(image, out);
  for (size_t y = 0; y < 32; ++y)
    for (size_t x = 0; x < 32; ++x) {
      bool inside = x >= 1 && x < 31 && y >= 11 && y < 20;
      Rgba expected = inside ? Rgba{uint8_t((x - 1) / 3), uint8_t((y - 11) / 3), 7, 255} : Rgba{};
      ASSERT_EQ(out.pixel[y][x], expected) << x << ", " << y;
    }
}

TEST(PictureFitting, ReducingAveragesTheAreaEachCellCovers) {
  struct Case {
    const char* label;
    RgbaImage image;
    Rgba cell00, cell10;  // the first two cells of the top row
  };
  const Case cases[] = {
      // Two by two pixels a cell: 0 and 100 average to 50 (rounded up).
      {"64 x 64",
       Image(64, 64,
             [](size_t x, size_t) {
               return Rgba{uint8_t(x % 2 ? 100 : 1), 0, 0, 255};
             }),
       {51, 0, 0, 255},
       {51, 0, 0, 255}},
      // A cell covers one and a half pixels: thirds of 0, 90, 180.
      {"48 x 48",
       Image(48, 48,
             [](size_t x, size_t) {
               return Rgba{uint8_t(x % 3 * 90), 0, 0, 255};
             }),
       {30, 0, 0, 255},
       {150, 0, 0, 255}},
      // A transparent pixel lowers alpha but lends no colour.
      {"transparent beside red",
       Image(64, 64,
             [](size_t x, size_t) {
               return x % 2 ? Rgba{0, 0, 255, 0} : Rgba{200, 0, 0, 255};
             }),
       {200, 0, 0, 128},
       {200, 0, 0, 128}},
      {"all transparent",
       Image(40, 40,
             [](size_t, size_t) {
               return Rgba{9, 9, 9, 0};
             }),
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RgbaPicture out;
    FitToGrid(c.image, out);
    EXPECT_EQ(out.pixel[0][0], c.cell00);
    EXPECT_EQ(out.pixel[0][1], c.cell10);
  }
}

TEST(PictureFitting, APointMovesWithItsImage) {
  struct Case {
    size_t w, h, x, y, toX, toY;
  };
  const Case cases[] = {{32, 32, 5, 9, 5, 9},   {16, 16, 15, 0, 30, 0},  {24, 24, 0, 23, 4, 27},
                        {48, 48, 47, 3, 31, 2}, {64, 16, 10, 15, 5, 19}, {1, 1, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    size_t x = c.x, y = c.y;
    FitPoint(c.w, c.h, x, y);
    EXPECT_EQ(x, c.toX);
    EXPECT_EQ(y, c.toY);
  }
}

}  // namespace
