#include "codecs/icon_family.h"

#include <algorithm>
#include <array>

#include "codecs/icon_file.h"
#include "codecs/png_encoder.h"
#include "codecs/scaled_image.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t DirectoryBytes = 6, EntryBytes = 16, ClassicEntryAt = 6, ClassicImageAt = 22;
constexpr size_t DibHeaderBytes = 40, ClassicSide = 32, PngFrom = 256;

void Put16(Bytes& out, uint32_t v) { out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)}); }
void Put32(Bytes& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void Set32(Bytes& out, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}

uint8_t Level(int32_t v) { return uint8_t(std::clamp<int32_t>(v, 0, 255)); }

// Colour rows bottom up in blue, green, red, alpha, then the mask rows,
// each a whole number of 32-bit words, 1 for a transparent pixel.
Bytes Dib32(const ScaledImage& image, const Palette& palette) {
  const size_t side = image.side, maskRow = (side + 31) / 32 * 4;
  Bytes out;
  for (uint32_t v : {uint32_t(DibHeaderBytes), uint32_t(side), uint32_t(2 * side)}) Put32(out, v);
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, 0);
  Put32(out, uint32_t(side * side * 4 + side * maskRow));
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  Bytes mask(side * maskRow, 0);
  for (size_t row = 0; row < side; ++row) {
    size_t y = side - 1 - row;
    for (size_t x = 0; x < side; ++x) {
      int v = image.At(x, y);
      if (v < 0) {
        out.insert(out.end(), {0, 0, 0, 0});
        mask[row * maskRow + x / 8] |= uint8_t(0x80 >> (x % 8));
        continue;
      }
      const auto& level = palette.entry[size_t(v & 15)].level;
      out.insert(out.end(), {Level(level[2]), Level(level[1]), Level(level[0]), 255});
    }
  }
  out.insert(out.end(), mask.begin(), mask.end());
  return out;
}

std::vector<size_t> OtherSizes(const std::vector<size_t>& sizes) {
  std::vector<size_t> out;
  for (size_t s : sizes)
    if (s != ClassicSide && s >= 1 && s <= LargestIconSide &&
        std::find(out.begin(), out.end(), s) == out.end())
      out.push_back(s);
  return out;
}

// A directory entry; in a cursor the planes and bit count hold the hot spot.
void PutEntry(Bytes& out, size_t side, uint32_t first, uint32_t second, size_t size, size_t offset) {
  out.insert(out.end(), {uint8_t(side & 0xFF), uint8_t(side & 0xFF), 0, 0});
  Put16(out, first);
  Put16(out, second);
  Put32(out, uint32_t(size));
  Put32(out, uint32_t(offset));
}

uint32_t HotSpotPart(int cell, size_t side) {
  return uint32_t(std::clamp(ScaledPoint(cell, side), 0, 0xFFFF));
}

}  // namespace

const std::vector<size_t>& DefaultFamilySizes() {
  static const std::vector<size_t> sizes = {16, 24, 32, 48, 64, 128, 256};
  return sizes;
}

std::vector<uint8_t> EncodeIconFamily(const IconPicture& picture, const std::vector<size_t>& sizes,
                                      bool cursor) {
  const std::array<uint8_t, IconFileSize> classic = EncodeIcon(picture);
  const std::vector<size_t> others = OtherSizes(sizes);
  std::vector<Bytes> images;
  for (size_t side : others) {
    ScaledImage image = ScaleIcon(picture.icon, side);
    images.push_back(side >= PngFrom ? EncodeRgbaPng(image, picture.palette) : Dib32(image, picture.palette));
  }
  Bytes out(classic.begin(), classic.begin() + ClassicEntryAt);
  out[2] = cursor ? 2 : 1;
  out[4] = uint8_t(1 + others.size());
  out[5] = uint8_t((1 + others.size()) >> 8);
  out.insert(out.end(), classic.begin() + ClassicEntryAt, classic.begin() + ClassicImageAt);
  size_t offset = DirectoryBytes + EntryBytes * (1 + others.size());
  Set32(out, ClassicEntryAt + 12, uint32_t(offset));
  offset += IconFileSize - ClassicImageAt;
  for (size_t i = 0; i < others.size(); ++i) {
    size_t side = others[i];
    uint32_t first = cursor ? HotSpotPart(picture.HotSpotX, side) : 1;
    uint32_t second = cursor ? HotSpotPart(picture.HotSpotY, side) : 32;
    PutEntry(out, side, first, second, images[i].size(), offset);
    offset += images[i].size();
  }
  out.insert(out.end(), classic.begin() + ClassicImageAt, classic.end());
  for (const Bytes& image : images) out.insert(out.end(), image.begin(), image.end());
  return out;
}
