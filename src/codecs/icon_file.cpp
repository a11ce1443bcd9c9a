#include "codecs/icon_file.h"

#include <algorithm>
#include <cstring>

namespace {

// Bytes 10 and 12 carry the hot spot in the planes and bit-count fields.
constexpr uint8_t Header[62] = {
    0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x20, 0x20, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE8, 0x02,
    0x00, 0x00, 0x16, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x40, 0x00,
    0x00, 0x00, 0x01, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x02, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};
constexpr size_t CountAt = 4, HotSpotXAt = 10, HotSpotYAt = 12;
constexpr size_t HeaderSizeAt = 22, WidthAt = 26, BitCountAt = 36;
constexpr size_t TableAt = 62, BitmapAt = 126, MaskAt = 638;
constexpr size_t BitmapBytes = 512, MaskBytes = 128;

// A level the keyboard took out of range before the mixer clamped it is
// written as the mixer will show it, not as its low byte.
uint8_t LevelByte(int32_t level) { return uint8_t(std::clamp<int32_t>(level, 0, 255)); }

}  // namespace

std::array<uint8_t, IconFileSize> EncodeIcon(const IconPicture& picture) {
  std::array<uint8_t, IconFileSize> out{};
  std::memcpy(out.data(), Header, sizeof Header);
  out[HotSpotXAt] = uint8_t(picture.HotSpotX & 0xFF);
  out[HotSpotYAt] = uint8_t(picture.HotSpotY & 0xFF);
  for (size_t i = 0; i < 16; ++i) {
    const auto& level = picture.palette.entry[i].level;
    uint8_t* p = &out[TableAt + 4 * i];
    p[0] = LevelByte(level[2]);
    p[1] = LevelByte(level[1]);
    p[2] = LevelByte(level[0]);
  }
  uint8_t* bitmap = &out[BitmapAt];
  uint8_t* mask = &out[MaskAt];
  for (size_t row = 0; row < 32; ++row) {
    size_t y = 31 - row;
    for (size_t x = 0; x < 32; ++x) {
      int v = picture.icon.cell[x][y];
      if (v < 0) {
        mask[4 * row + x / 8] |= uint8_t(0x80 >> (x % 8));
      } else {
        bitmap[16 * row + x / 2] |= uint8_t((v & 15) << (x % 2 ? 0 : 4));
      }
    }
  }
  return out;
}

// Only the low byte of the image count is read, so 257 images read as one.
std::optional<IconPicture> DecodeIcon(ByteSpan bytes) {
  if (!bytes.Has(0, IconFileSize) || bytes.data[CountAt] != 1 || bytes.U32LE(HeaderSizeAt) != 40 ||
      bytes.U32LE(WidthAt) != 32 || bytes.U16LE(BitCountAt) != 4)
    return std::nullopt;
  IconPicture p;
  p.HotSpotX = bytes.data[HotSpotXAt];
  p.HotSpotY = bytes.data[HotSpotYAt];
  for (size_t i = 0; i < 16; ++i) {
    const uint8_t* c = bytes.data + TableAt + 4 * i;
    p.palette.entry[i].level = {c[2], c[1], c[0]};
  }
  const uint8_t* mask = bytes.data + MaskAt;
  for (size_t k = 0; k < MaskBytes; ++k) {
    size_t y = 31 - k / 4, x0 = 8 * (k % 4);
    for (size_t bit = 0; bit < 8; ++bit) p.icon.cell[x0 + bit][y] = (mask[k] >> (7 - bit)) & 1 ? -1 : 0;
  }
  // A masked cell stays transparent whatever its colour bits say: other
  // programs draw those as inverted screen.
  const uint8_t* bitmap = bytes.data + BitmapAt;
  for (size_t k = 0; k < BitmapBytes; ++k) {
    size_t y = 31 - k / 16, x = 2 * (k % 16);
    int& left = p.icon.cell[x][y];
    int& right = p.icon.cell[x + 1][y];
    if (left == 0) left = bitmap[k] >> 4;
    if (right == 0) right = bitmap[k] & 15;
  }
  return p;
}
