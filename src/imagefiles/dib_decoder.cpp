#include "imagefiles/dib_decoder.h"

#include <array>

namespace {

constexpr size_t MinimumHeader = 40, Side = 32, MaskRowBytes = 4;
constexpr int DecodableBits[] = {1, 4, 8, 24, 32};

struct Layout {
  size_t tableAt, tableEntries, pixelsAt, rowBytes, maskAt;
  bool hasMask;
};

bool ReadLayout(ByteSpan e, const DibInfo& info, Layout& l) {
  size_t header = e.U32LE(0);
  l.tableAt = header;
  l.tableEntries = 0;
  if (info.bits <= 8) {
    uint32_t used = e.U32LE(32), full = 1u << info.bits;
    l.tableEntries = used > 0 && used < full ? used : full;
  }
  l.pixelsAt = l.tableAt + 4 * l.tableEntries;
  l.rowBytes = (Side * size_t(info.bits) + 31) / 32 * 4;
  l.maskAt = l.pixelsAt + Side * l.rowBytes;
  l.hasMask = int32_t(e.U32LE(8)) == 2 * int32_t(Side);
  return e.Has(l.tableAt, 4 * l.tableEntries) && e.Has(l.pixelsAt, Side * l.rowBytes) &&
         (!l.hasMask || e.Has(l.maskAt, Side * MaskRowBytes));
}

// The table index (or, for 24 and 32 bits, the byte offset) of pixel x.
size_t IndexAt(const uint8_t* row, size_t x, int bits) {
  if (bits >= 8) return row[x];
  size_t bit = x * size_t(bits);
  return (row[bit / 8] >> (8 - size_t(bits) - bit % 8)) & ((1u << bits) - 1);
}

bool Masked(ByteSpan e, const Layout& l, size_t x, size_t y) {
  if (!l.hasMask) return false;
  uint8_t byte = e.data[l.maskAt + (Side - 1 - y) * MaskRowBytes + x / 8];
  return (byte >> (7 - x % 8)) & 1;
}

void DecodeIndexed(ByteSpan e, const Layout& l, IconImage& cells, Palette& palette) {
  for (size_t i = 0; i < 16; ++i) {
    palette.entry[i].level = {0, 0, 0};  // past a short table
    if (i >= l.tableEntries) continue;
    const uint8_t* p = e.data + l.tableAt + 4 * i;
    palette.entry[i].level = {p[2], p[1], p[0]};
  }
  for (size_t y = 0; y < Side; ++y) {
    const uint8_t* row = e.data + l.pixelsAt + (Side - 1 - y) * l.rowBytes;
    for (size_t x = 0; x < Side; ++x) cells.cell[x][y] = Masked(e, l, x, y) ? -1 : int(IndexAt(row, x, 4));
  }
}

Rgba PixelAt(ByteSpan e, const Layout& l, const uint8_t* row, size_t x, int bits) {
  if (bits == 24) return {row[3 * x + 2], row[3 * x + 1], row[3 * x], 255};
  if (bits == 32) return {row[4 * x + 2], row[4 * x + 1], row[4 * x], row[4 * x + 3]};
  size_t index = IndexAt(row, x, bits);
  if (index >= l.tableEntries) return {0, 0, 0, 255};  // past a short table: black
  const uint8_t* p = e.data + l.tableAt + 4 * index;
  return {p[2], p[1], p[0], 255};
}

void DecodeColours(ByteSpan e, const Layout& l, int bits, RgbaPicture& rgba) {
  bool anyAlpha = false;
  for (size_t y = 0; y < Side; ++y) {
    const uint8_t* row = e.data + l.pixelsAt + (Side - 1 - y) * l.rowBytes;
    for (size_t x = 0; x < Side; ++x) {
      Rgba p = PixelAt(e, l, row, x, bits);
      anyAlpha |= bits == 32 && p.alpha != 0;
      rgba.pixel[y][x] = p;
    }
  }
  // A 32-bit image carries its own transparency in alpha, unless every alpha
  // is 0, as in images written before alpha was used: then the mask decides.
  for (size_t y = 0; y < Side; ++y)
    for (size_t x = 0; x < Side; ++x) {
      Rgba& p = rgba.pixel[y][x];
      if (bits != 32 || !anyAlpha) p.alpha = Masked(e, l, x, y) ? 0 : 255;
    }
}

}  // namespace

bool ReadDibInfo(ByteSpan e, DibInfo& info) {
  info = DibInfo{};
  if (!e.Has(0, MinimumHeader) || e.U32LE(0) < MinimumHeader) return false;
  int32_t width = int32_t(e.U32LE(4)), height = int32_t(e.U32LE(8));
  info.bits = e.U16LE(14);
  info.is32x32 = width == int32_t(Side) && (height == int32_t(Side) || height == 2 * int32_t(Side));
  bool knownDepth = false;
  for (int b : DecodableBits) knownDepth |= b == info.bits;
  info.decodable = knownDepth && e.U32LE(16) == 0;
  return true;
}

DibOutcome DecodeDib(ByteSpan e, IconImage& cells, Palette& palette, RgbaPicture& rgba) {
  DibInfo info;
  Layout l{};
  if (!ReadDibInfo(e, info) || !info.is32x32 || !info.decodable || !ReadLayout(e, info, l))
    return DibOutcome::Broken;
  if (info.bits == 4) {
    DecodeIndexed(e, l, cells, palette);
    return DibOutcome::Indexed;
  }
  DecodeColours(e, l, info.bits, rgba);
  return DibOutcome::Rgba;
}
