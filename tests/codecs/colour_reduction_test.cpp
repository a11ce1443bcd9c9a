// Reducing a picture's colours to the editor's 16: how many are left, that
// white and transparency stay, that every pixel takes its nearest colour,
// and that the result is the same every time.
#include "codecs/colour_reduction.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

namespace {

using Key = std::tuple<int, int, int>;

Key KeyOf(const Rgba& p) { return {p.red, p.green, p.blue}; }

std::set<Key> OpaqueColours(const RgbaPicture& picture) {
  std::set<Key> colours;
  for (const auto& row : picture.pixel)
    for (const Rgba& p : row)
      if (p.alpha >= OpaqueAlpha) colours.insert(KeyOf(p));
  return colours;
}

int Distance(const Key& a, const Key& b) {
  int d0 = std::get<0>(a) - std::get<0>(b), d1 = std::get<1>(a) - std::get<1>(b),
      d2 = std::get<2>(a) - std::get<2>(b);
  return d0 * d0 + d1 * d1 + d2 * d2;
}

// Pixel k of n colours: colour k % n, spread over the cube; every fourth
// pixel of the first row transparent, the last pixel white if asked.
RgbaPicture Picture(size_t colours, bool white) {
  RgbaPicture p;
  for (size_t k = 0; k < 1024; ++k) {
    size_t c = k % colours;
    p.pixel[k / 32][k % 32] = {uint8_t(c * 37 % 251), uint8_t(c * 101 % 241), uint8_t(c * 13 % 239), 255};
  }
  for (size_t x = 0; x < 32; x += 4) p.pixel[0][x] = {9, 9, 9, 100};
  if (white) p.pixel[31][31] = {255, 255, 255, 255};
  return p;
}

TEST(ColourReduction, ManyColoursBecomeAtMostSixteenEachTheNearest) {
  struct Case {
    size_t colours;
    bool white;
  };
  const Case cases[] = {{17, false}, {17, true}, {100, false}, {100, true}, {1024, false}, {1024, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.colours << (c.white ? " and white" : ""));
    const RgbaPicture source = Picture(c.colours, c.white);
    RgbaPicture reduced = source;
    ASSERT_TRUE(HasTooManyColours(source));
    ASSERT_TRUE(ReduceColours(reduced));
    std::set<Key> palette = OpaqueColours(reduced);
    EXPECT_LE(palette.size(), 16u);
    EXPECT_FALSE(HasTooManyColours(reduced));
    EXPECT_EQ(palette.count({255, 255, 255}), c.white ? 1u : 0u) << "white is kept, and only when used";
    for (size_t y = 0; y < 32; ++y)
      for (size_t x = 0; x < 32; ++x) {
        const Rgba &from = source.pixel[y][x], &to = reduced.pixel[y][x];
        ASSERT_EQ(from.alpha < OpaqueAlpha, to.alpha < OpaqueAlpha) << x << ", " << y;
        if (from.alpha < OpaqueAlpha) {
          ASSERT_EQ(from, to) << "transparent pixels are left alone";
          continue;
        }
        int nearest = 1 << 30;
        for (const Key& k : palette) nearest = std::min(nearest, Distance(KeyOf(from), k));
        ASSERT_EQ(Distance(KeyOf(from), KeyOf(to)), nearest) << x << ", " << y;
      }
    RgbaPicture again = source;
    ReduceColours(again);
    EXPECT_TRUE(again.pixel == reduced.pixel) << "the same picture gives the same colours";
  }
}

// Sixteen colours far apart and one next to the first: the best answer
// merges the close pair and keeps the others exactly.
TEST(ColourReduction, TheClosestColoursMerge) {
  RgbaPicture p;
  for (size_t k = 0; k < 1024; ++k) {
    size_t c = k % 17;
    Rgba colour =
        c == 16 ? Rgba{2, 1, 0, 255}
                : Rgba{uint8_t(c & 1 ? 240 : 0), uint8_t(c & 2 ? 240 : 0), uint8_t(c & 4 ? 240 : 0), 255};
    if (c >= 8 && c < 16) colour.red = uint8_t(colour.red / 2 + 60);
    p.pixel[k / 32][k % 32] = colour;
  }
  RgbaPicture reduced = p;
  ASSERT_TRUE(ReduceColours(reduced));
  std::map<Key, int> moved;
  for (size_t y = 0; y < 32; ++y)
    for (size_t x = 0; x < 32; ++x)
      moved[KeyOf(p.pixel[y][x])] = Distance(KeyOf(p.pixel[y][x]), KeyOf(reduced.pixel[y][x]));
  const Key black{0, 0, 0}, nearBlack{2, 1, 0};
  for (const auto& [colour, distance] : moved) {
    if (colour != black && colour != nearBlack) {
      EXPECT_EQ(distance, 0);
    }
  }
  EXPECT_LE(moved[black] + moved[nearBlack], 5);
}

// 23 colours in six loose groups, of 1 to 40 pixels each: the least error
// that 2,000 k-means++ starts find is 952; two starts alone found 1,190.
TEST(ColourReduction, TheErrorComesWithinFivePercentOfTheLeast) {
  uint32_t s = 368;
  auto next = [&s] {
    s = (s * 1103515245u + 12345u) & 0x7fffffffu;
    return s >> 8;
  };
  RgbaPicture p;  // the rest transparent
  size_t k = 0;
  for (int i = 0; i < 24; ++i) {
    uint32_t group = next() % 6, red = next() % 24, green = next() % 24, count = 1 + next() % 40;
    Rgba colour{uint8_t(group * 40 + red), uint8_t(group * 30 + green), uint8_t(group * 45), 255};
    for (uint32_t j = 0; j < count; ++j, ++k) p.pixel[k / 32][k % 32] = colour;
  }
  RgbaPicture reduced = p;
  ASSERT_TRUE(ReduceColours(reduced));
  int error = 0;
  for (size_t y = 0; y < 32; ++y)
    for (size_t x = 0; x < 32; ++x) error += Distance(KeyOf(p.pixel[y][x]), KeyOf(reduced.pixel[y][x]));
  EXPECT_LE(error, 952 * 105 / 100);
}

TEST(ColourReduction, FewColoursAreLeftAlone) {
  for (bool white : {false, true}) {
    RgbaPicture p = Picture(white ? 15 : 16, white);
    RgbaPicture before = p;
    EXPECT_FALSE(HasTooManyColours(p));
    EXPECT_FALSE(ReduceColours(p));
    EXPECT_TRUE(p.pixel == before.pixel);
  }
  RgbaPicture empty;  // all transparent
  EXPECT_FALSE(ReduceColours(empty));
}

}  // namespace
