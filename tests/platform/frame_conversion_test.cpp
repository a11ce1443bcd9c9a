#include "platform/frame_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/font8x16.h"

namespace {

ColourRegisters Defaults() {
  ColourRegisters r{};
  for (int i = 0; i < ColourRegisterCount; ++i) r[size_t(i)] = DefaultColourRegister(i);
  return r;
}

// A frame where every pixel's index depends on its place, so misplaced
// pixels show.
Raster Pattern() {
  Raster f(ScreenWidth, ScreenHeight);
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) f.At(x, y) = uint8_t((x * 7 + y * 3) % 16);
  return f;
}

struct WindowBuffer {
  int width, height;
  std::vector<uint32_t> pixels;
  WindowBuffer(int w, int h, uint32_t fill = 0xDEADBEEF)
      : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
  uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  size_t Pitch() const { return size_t(width) * sizeof(uint32_t); }
};

TEST(ExpandLevel, SixBitLevelsRoundToEightBits) {
  struct Case {
    uint8_t level, expected;
  } cases[] = {{0, 0},
               {1, 4},
               {21, 85},
               {32, 130},
               {42, 170},
               {62, 251},
               {63, 255},
               // Only the low 6 bits count.
               {64, 0},
               {127, 255},
               {64 + 21, 85},
               {255, 255}};
  for (const Case& c : cases) EXPECT_EQ(ExpandLevel(c.level), c.expected) << int(c.level);
}

TEST(ColoursThroughRegisters, IndicesShowThroughTheRegisterMap) {
  ShownColours shown = ColoursThroughRegisters(Defaults());
  EXPECT_EQ(shown[0], (Rgb8{0, 0, 0}));
  EXPECT_EQ(shown[6], (Rgb8{170, 85, 0}));  // brown through register 20
  EXPECT_EQ(shown[7], (Rgb8{170, 170, 170}));
  EXPECT_EQ(shown[8], (Rgb8{85, 85, 85}));  // register 56
  EXPECT_EQ(shown[15], (Rgb8{255, 255, 255}));
  // Only the low 4 bits of an index byte count.
  EXPECT_EQ(shown[16 + 6], shown[6]);
  EXPECT_EQ(shown[255], shown[15]);
}

TEST(ColoursThroughRegisters, ARegisterWriteRecoloursOnlyItsIndex) {
  ColourRegisters regs = Defaults();
  ShownColours before = ColoursThroughRegisters(regs);
  regs[20] = {63, 0, 63};  // index 6
  regs[6] = {63, 63, 0};   // no index shows through register 6
  ShownColours after = ColoursThroughRegisters(regs);
  for (int i = 0; i < 16; ++i) {
    if (i == 6)
      EXPECT_EQ(after[size_t(i)], (Rgb8{255, 0, 255}));
    else
      EXPECT_EQ(after[size_t(i)], before[size_t(i)]) << i;
  }
}

TEST(PackXrgb, PacksRedHighBlueLow) {
  ShownColours c{};
  c[3] = {0x12, 0x34, 0x56};
  EXPECT_EQ(PackXrgb(c)[3], 0x00123456u);
}

TEST(WholeScale, LargestWholeScaleThatFits) {
  struct Case {
    int w, h, scale;
  } cases[] = {{1024, 768, 1},  {1280, 960, 2},  {1279, 960, 1}, {1280, 959, 1},
               {1920, 1080, 2}, {3840, 2160, 4}, {500, 400, 1},  {0, 0, 1}};
  for (const Case& c : cases) EXPECT_EQ(WholeScale(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

TEST(FitViewport, CentresTheLargestWholeScaleOrShrinksKeepingTheShape) {
  struct Case {
    int w, h;
    Viewport expected;
  } cases[] = {
      {640, 480, {0, 0, 640, 480}},     {1280, 960, {0, 0, 1280, 960}},    {1000, 600, {180, 60, 640, 480}},
      {2000, 500, {680, 10, 640, 480}}, {1300, 1000, {10, 20, 1280, 960}}, {320, 480, {0, 120, 320, 240}},
      {600, 200, {167, 0, 266, 200}},
  };
  for (const Case& c : cases) {
    Viewport v = FitViewport(c.w, c.h);
    EXPECT_EQ(v.x, c.expected.x) << c.w << "x" << c.h;
    EXPECT_EQ(v.y, c.expected.y) << c.w << "x" << c.h;
    EXPECT_EQ(v.width, c.expected.width) << c.w << "x" << c.h;
    EXPECT_EQ(v.height, c.expected.height) << c.w << "x" << c.h;
  }
}

TEST(WindowToScreen, MapsWindowPixelsAtAnyScaleAndConfinesToTheScreen) {
  struct Case {
    int windowW, windowH, x, y, sx, sy;
  } cases[] = {
      // Scale 1, window exactly the screen.
      {640, 480, 0, 0, 0, 0},
      {640, 480, 639, 479, 639, 479},
      // Scale 2: both window pixels of a screen pixel map to it.
      {1280, 960, 246, 154, 123, 77},
      {1280, 960, 247, 155, 123, 77},
      {1280, 960, 1279, 959, 639, 479},
      // Letterboxed at scale 1 with bars of 180 and 60.
      {1000, 600, 180, 60, 0, 0},
      {1000, 600, 380, 160, 200, 100},
      {1000, 600, 179, 59, 0, 0},  // on the bars: the nearest edge
      {1000, 600, 10, 300, 0, 240},
      {1000, 600, 999, 599, 639, 479},
      {1000, 600, -50, 5000, 0, 479},  // outside the window altogether
      // Shrunk to half.
      {320, 240, 160, 120, 320, 240},
  };
  for (const Case& c : cases) {
    ScreenPoint p = WindowToScreen(FitViewport(c.windowW, c.windowH), c.x, c.y);
    EXPECT_EQ(p.x, c.sx) << c.windowW << "x" << c.windowH << " at " << c.x << "," << c.y;
    EXPECT_EQ(p.y, c.sy) << c.windowW << "x" << c.windowH << " at " << c.x << "," << c.y;
  }
}

// Every window pixel inside the view shows the screen pixel that a mouse at
// that window pixel reads, so the pointer is drawn where the mouse is.
TEST(ConvertRows, EveryViewPixelShowsTheScreenPixelTheMouseReadsThere) {
  const Raster frame = Pattern();
  PixelTable table{};
  for (size_t i = 0; i < table.size(); ++i) table[i] = uint32_t(i & 15) * 0x010101u;
  const int sizes[][2] = {{640, 480}, {1280, 960}, {1000, 600}, {1923, 1441}, {500, 300}, {320, 240}};
  for (const auto& size : sizes) {
    WindowBuffer window(size[0], size[1]);
    Viewport v = FitViewport(size[0], size[1]);
    ConvertRows(frame.pixels.data(), table, window.pixels.data(), window.Pitch(), v, 0, ScreenHeight - 1);
    int wrong = 0;
    for (int y = 0; y < window.height; ++y)
      for (int x = 0; x < window.width; ++x) {
        bool inside = x >= v.x && x < v.x + v.width && y >= v.y && y < v.y + v.height;
        ScreenPoint p = WindowToScreen(v, x, y);
        uint32_t expected = inside ? table[frame.At(p.x, p.y)] : 0xDEADBEEF;  // the bars are not touched
        if (window.At(x, y) != expected) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << size[0] << "x" << size[1];
  }
}

TEST(ConvertRows, WritesOnlyTheRowsAskedFor) {
  Raster frame(ScreenWidth, ScreenHeight);
  std::fill(frame.pixels.begin(), frame.pixels.end(), uint8_t(15));
  PixelTable table = PackXrgb(ColoursThroughRegisters(Defaults()));
  WindowBuffer window(1280, 960, 0);
  Viewport v = FitViewport(1280, 960);
  ConvertRows(frame.pixels.data(), table, window.pixels.data(), window.Pitch(), v, 100, 114);
  EXPECT_EQ(WindowRowOf(v, 100), 200);
  EXPECT_EQ(WindowRowOf(v, 115), 230);
  EXPECT_EQ(window.At(0, 199), 0u);
  EXPECT_EQ(window.At(0, 200), 0xFFFFFFu);
  EXPECT_EQ(window.At(1279, 229), 0xFFFFFFu);
  EXPECT_EQ(window.At(0, 230), 0u);
}

TEST(ConvertRows, PresentingAgainAfterARegisterWriteRecoloursWhatWasDrawn) {
  Raster frame = Pattern();
  ColourRegisters regs = Defaults();
  WindowBuffer window(640, 480);
  Viewport v = FitViewport(640, 480);
  ConvertRows(frame.pixels.data(), PackXrgb(ColoursThroughRegisters(regs)), window.pixels.data(),
              window.Pitch(), v, 0, 479);
  regs[size_t(ColourRegisterMap[9])] = {1, 2, 3};
  ConvertRows(frame.pixels.data(), PackXrgb(ColoursThroughRegisters(regs)), window.pixels.data(),
              window.Pitch(), v, 0, 479);
  const uint32_t recoloured = 0x04080Cu;
  int nines = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (frame.At(x, y) == 9) {
        ++nines;
        ASSERT_EQ(window.At(x, y), recoloured) << x << "," << y;
      } else {
        ASSERT_NE(window.At(x, y), recoloured) << x << "," << y;
      }
  EXPECT_GT(nines, 0);
}

TEST(RenderTextCells, GlyphsInLightGreyOnBlackCentred) {
  TextCells cells{};
  for (auto& row : cells) row.fill(' ');
  cells[0][0] = 'A';
  cells[24][79] = 0xE9;
  Raster frame(ScreenWidth, ScreenHeight);
  std::fill(frame.pixels.begin(), frame.pixels.end(), uint8_t(3));
  RenderTextCells(cells, frame);

  EXPECT_EQ(TextTop, 40);
  auto cellMatches = [&](int row, int column, uint8_t code) {
    const uint8_t* glyph = GlyphRows(code);
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 8; ++i) {
        uint8_t want = (glyph[j] & (0x80 >> i)) ? TextForeground : 0;
        if (frame.At(column * 8 + i, TextTop + row * 16 + j) != want) return false;
      }
    return true;
  };
  EXPECT_TRUE(cellMatches(0, 0, 'A'));
  EXPECT_TRUE(cellMatches(24, 79, 0xE9));
  int lit = 0;
  for (uint8_t p : frame.pixels) {
    ASSERT_TRUE(p == 0 || p == TextForeground);
    lit += p != 0;
  }
  int glyphBits = 0;
  for (uint8_t code : {uint8_t('A'), uint8_t(0xE9)})
    for (int j = 0; j < 16; ++j) glyphBits += __builtin_popcount(GlyphRows(code)[j]);
  EXPECT_EQ(lit, glyphBits);  // nothing outside the two cells, margins included

  ShownColours text = TextModeColours();
  EXPECT_EQ(text[TextForeground], (Rgb8{170, 170, 170}));
  EXPECT_EQ(text[0], (Rgb8{0, 0, 0}));
}

}  // namespace

namespace {

// Converting only a changed box leaves the window as a full conversion of the
// new frame would, and writes nothing outside the box's window rectangle.
TEST(ConvertBox, UpdatesExactlyTheBoxAtEveryScale) {
  const PixelTable table = PackXrgb(ColoursThroughRegisters(Defaults()));
  const int sizes[][2] = {{640, 480}, {2560, 1920}, {1000, 600}, {500, 375}, {1280, 960}};
  const PixelBox boxes[] = {
      {0, 0, 0, 0}, {639, 479, 639, 479}, {143, 51, 496, 428}, {0, 200, 639, 214}, {7, 3, 9, 400}};
  for (auto& size : sizes)
    for (const PixelBox& box : boxes) {
      SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]) + " box at " +
                   std::to_string(box.left) + "," + std::to_string(box.top));
      const Viewport v = FitViewport(size[0], size[1]);
      Raster frame = Pattern();
      WindowBuffer shown(size[0], size[1], 0xDEADBEEF), sentinel(size[0], size[1], 0xDEADBEEF);
      ConvertRows(frame.pixels.data(), table, shown.pixels.data(), shown.Pitch(), v, 0, 479);
      for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x) frame.At(x, y) ^= 5;
      ConvertBox(frame.pixels.data(), table, shown.pixels.data(), shown.Pitch(), v, box);
      ConvertBox(frame.pixels.data(), table, sentinel.pixels.data(), sentinel.Pitch(), v, box);
      WindowBuffer whole(size[0], size[1], 0xDEADBEEF);
      ConvertRows(frame.pixels.data(), table, whole.pixels.data(), whole.Pitch(), v, 0, 479);
      EXPECT_TRUE(shown.pixels == whole.pixels);
      const WindowRect r = WindowRectOf(v, box);
      int outside = 0;
      for (int y = 0; y < size[1]; ++y)
        for (int x = 0; x < size[0]; ++x) {
          bool in = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
          if (!in && sentinel.At(x, y) != 0xDEADBEEF) ++outside;
        }
      EXPECT_EQ(outside, 0);
    }
}

TEST(LetterboxBars, CoverTheWindowOutsideTheView) {
  for (auto size : {std::pair{640, 480}, {1000, 600}, {700, 1000}, {2560, 1440}}) {
    const Viewport v = FitViewport(size.first, size.second);
    WindowRect bars[4];
    const int n = LetterboxBars(v, size.first, size.second, bars);
    std::vector<int> covered(size_t(size.first) * size_t(size.second), 0);
    auto mark = [&](const WindowRect& r) {
      for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) ++covered[size_t(y) * size_t(size.first) + size_t(x)];
    };
    for (int i = 0; i < n; ++i) mark(bars[i]);
    mark({v.x, v.y, v.width, v.height});
    EXPECT_TRUE(std::all_of(covered.begin(), covered.end(), [](int c) { return c == 1; }))
        << size.first << "x" << size.second;
  }
}

}  // namespace
