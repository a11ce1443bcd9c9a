#include "codecs/icon_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void FillIcon(IconImage& icon, int v) {
  for (auto& column : icon.cell) column.fill(v);
}

std::optional<IconPicture> Decode(const Bytes& bytes) { return DecodeIcon({bytes.data(), bytes.size()}); }

TEST(EncodeIconTest, TheHeaderIsFixedButForTheHotSpot) {
  const Bytes fixed = {0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x20, 0x20, 0x10, 0x00, 0x00, 0x00, 0x00,
                       0x00, 0xE8, 0x02, 0x00, 0x00, 0x16, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00,
                       0x20, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x01, 0x00, 0x04, 0x00, 0x00,
                       0x00, 0x00, 0x00, 0x80, 0x02, 0x00, 0x00, 0,    0,    0,    0,    0,    0,
                       0,    0,    0,    0,    0,    0,    0,    0,    0,    0};
  ASSERT_EQ(fixed.size(), 62u);
  struct Case {
    int x, y;
    Bytes at10;
  };
  const Case cases[] = {
      {0, 0, {0, 0, 0, 0}}, {5, 9, {5, 0, 9, 0}}, {31, 31, {31, 0, 31, 0}}, {255, 200, {255, 0, 200, 0}}};
  for (const Case& c : cases) {
    IconPicture picture;
    picture.HotSpotX = c.x;
    picture.HotSpotY = c.y;
    auto bytes = EncodeIcon(picture);
    Bytes expected = fixed;
    std::copy(c.at10.begin(), c.at10.end(), expected.begin() + 10);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 62), expected) << c.x << ", " << c.y;
  }
}

TEST(EncodeIconTest, ThePaletteIsBlueGreenRedThenZero) {
  IconPicture picture;
  for (int i = 0; i < 16; ++i) picture.palette.entry[size_t(i)].level = {200 + i, 100 + i, i};
  auto bytes = EncodeIcon(picture);
  for (size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(bytes[62 + 4 * i], i);
    EXPECT_EQ(bytes[63 + 4 * i], 100 + i);
    EXPECT_EQ(bytes[64 + 4 * i], 200 + i);
    EXPECT_EQ(bytes[65 + 4 * i], 0);
  }
}

// A level typed past 255 while the palette panel is in stays unclamped until
// the mixer is next shown; the file must still hold the colour the mixer
// will show, not the level's low byte.
TEST(EncodeIconTest, LevelsOutsideTheByteRangeSaturate) {
  struct Case {
    int32_t level;
    uint8_t byte;
  };
  const Case cases[] = {{256, 255}, {2006, 255}, {168999, 255}, {-1, 0}, {-300, 0}, {255, 255}, {0, 0}};
  for (Case c : cases) {
    IconPicture picture;
    picture.palette.entry[4].level = {c.level, 7, c.level};
    auto bytes = EncodeIcon(picture);
    EXPECT_EQ(bytes[62 + 16], c.byte) << "blue " << c.level;
    EXPECT_EQ(bytes[62 + 17], 7) << c.level;
    EXPECT_EQ(bytes[62 + 18], c.byte) << "red " << c.level;
  }
}

TEST(EncodeIconTest, BlankAndOpaqueIcons) {
  struct Case {
    const char* label;
    int cell;
    uint8_t bitmapByte, maskByte;
  };
  const Case cases[] = {
      {"blank", -1, 0x00, 0xFF},
      {"opaque colour 0", 0, 0x00, 0x00},
      {"opaque colour 11", 11, 0xBB, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    IconPicture picture;
    FillIcon(picture.icon, c.cell);
    auto bytes = EncodeIcon(picture);
    for (size_t k = 126; k < 638; ++k) ASSERT_EQ(bytes[k], c.bitmapByte) << k;
    for (size_t k = 638; k < 766; ++k) ASSERT_EQ(bytes[k], c.maskByte) << k;
  }
}

TEST(EncodeIconTest, EachCellHasItsNibbleAndMaskBit) {
  struct Case {
    size_t x, y, colourAt;
    int shift;
    size_t maskAt;
    uint8_t maskBit;
  };
  const Case cases[] = {
      {0, 31, 126, 4, 638, 0x80},  // bottom-left: the first of each block
      {31, 0, 637, 0, 765, 0x01},  // top-right: the last of each block
      {1, 31, 126, 0, 638, 0x40}, {8, 31, 130, 4, 639, 0x80},
      {0, 0, 622, 4, 762, 0x80},  {31, 31, 141, 0, 641, 0x01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    IconPicture picture;
    FillIcon(picture.icon, 0);
    picture.icon.cell[c.x][c.y] = 0xD;
    auto opaque = EncodeIcon(picture);
    EXPECT_EQ(opaque[c.colourAt], 0xD << c.shift);
    for (size_t k = 126; k < 766; ++k) ASSERT_EQ(opaque[k], k == c.colourAt ? opaque[k] : 0) << k;

    FillIcon(picture.icon, 0);
    picture.icon.cell[c.x][c.y] = -1;
    auto transparent = EncodeIcon(picture);
    EXPECT_EQ(transparent[c.maskAt], c.maskBit);
    for (size_t k = 126; k < 766; ++k) ASSERT_EQ(transparent[k], k == c.maskAt ? transparent[k] : 0) << k;
  }
}

TEST(DecodeIconTest, AnEncodedPictureComesBackWhole) {
  IconPicture picture;
  for (size_t x = 0; x < 32; ++x)
    for (size_t y = 0; y < 32; ++y) picture.icon.cell[x][y] = int((x * 7 + y * 3) % 17) - 1;
  for (int i = 0; i < 16; ++i) picture.palette.entry[size_t(i)].level = {255 - i, 16 * i, 3 * i};
  picture.HotSpotX = 31;
  picture.HotSpotY = 7;
  auto bytes = EncodeIcon(picture);
  std::optional<IconPicture> back = Decode(Bytes(bytes.begin(), bytes.end()));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->icon.cell, picture.icon.cell);
  for (size_t i = 0; i < 16; ++i)
    EXPECT_EQ(back->palette.entry[i].level, picture.palette.entry[i].level) << i;
  EXPECT_EQ(back->HotSpotX, 31);
  EXPECT_EQ(back->HotSpotY, 7);
}

// Other programs draw a masked cell with colour bits as inverted screen: it
// loads transparent, as every masked cell does.
TEST(DecodeIconTest, AMaskedCellIsTransparentWhateverItsColourBits) {
  IconPicture picture;
  FillIcon(picture.icon, -1);
  auto bytes = EncodeIcon(picture);
  std::fill(bytes.begin() + 126, bytes.begin() + 638, uint8_t(0x5A));
  std::optional<IconPicture> back = Decode(Bytes(bytes.begin(), bytes.end()));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->icon.cell, picture.icon.cell);
}

TEST(DecodeIconTest, OnlyOneImageWithA40ByteHeader32WideAnd4BitsIsTaken) {
  const auto good = EncodeIcon(IconPicture{});
  struct Case {
    const char* label;
    size_t at;
    uint8_t value;
    bool taken;
  };
  const Case cases[] = {
      {"as written", 0, 0, true},  {"257 images: the low byte counts", 5, 1, true},
      {"a cursor", 2, 2, true},    {"no image", 4, 0, false},
      {"two images", 4, 2, false}, {"a 108-byte header", 22, 108, false},
      {"16 wide", 26, 16, false},  {"8 bits", 36, 8, false},
      {"1 bit", 36, 1, false},
  };
  for (const Case& c : cases) {
    Bytes bytes(good.begin(), good.end());
    if (c.at > 0) bytes[c.at] = c.value;
    EXPECT_EQ(Decode(bytes).has_value(), c.taken) << c.label;
  }
  EXPECT_FALSE(Decode(Bytes(good.begin(), good.end() - 1))) << "765 bytes";
  EXPECT_FALSE(Decode(Bytes{})) << "no bytes";
  Bytes longer(good.begin(), good.end());
  longer.resize(4000, 0xEE);
  EXPECT_TRUE(Decode(longer)) << "bytes after the image";
}

}  // namespace
