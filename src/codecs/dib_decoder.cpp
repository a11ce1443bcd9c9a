#include "codecs/dib_decoder.h"

#include <array>

namespace {

constexpr size_t MinimumHeader = 40, Side = 32;
constexpr uint32_t Plain = 0, BitFields = 3;
constexpr int DecodableBits[] = {1, 2, 4, 8, 16, 24, 32};

// One colour channel of a 16- or 32-bit pixel: where it lies and how wide.
struct Field {
  uint32_t mask = 0;
  int shift = 0;
  uint8_t From(uint32_t v) const {
    if (mask == 0) return 255;
    uint32_t top = mask >> shift, level = (v & mask) >> shift;
    return uint8_t(top == 255 ? level : level * 255u / top);
  }
};

struct Layout {
  size_t tableAt, tableEntries, pixelsAt, rowBytes, maskAt, maskRowBytes;
  bool hasMask;
  std::array<Field, 4> fields;  // red, green, blue, alpha (16 and 32 bits)
};

// A mask of one run of set bits.
bool TakeField(uint32_t mask, Field& f) {
  f = Field{};
  if (mask == 0) return true;
  f.mask = mask;
  while (!(mask & 1)) {
    mask >>= 1;
    ++f.shift;
  }
  return (mask & (mask + 1)) == 0;
}

bool ReadFields(ByteSpan e, const DibInfo& info, Layout& l) {
  uint32_t compression = e.U32LE(16), header = e.U32LE(0);
  if (compression == Plain) {
    if (info.bits == 16)
      return TakeField(0x7C00, l.fields[0]) && TakeField(0x03E0, l.fields[1]) &&
             TakeField(0x001F, l.fields[2]) && TakeField(0, l.fields[3]);
    return TakeField(0xFF0000, l.fields[0]) && TakeField(0xFF00, l.fields[1]) &&
           TakeField(0xFF, l.fields[2]) && TakeField(0xFF000000u, l.fields[3]);
  }
  // The three masks follow a 40-byte header, or lie inside a longer one,
  // which may also give an alpha mask.
  if (!e.Has(MinimumHeader, 12)) return false;
  if (header == MinimumHeader) l.tableAt += 12;
  // A header long enough for the alpha mask must hold it whole.
  if (header >= 56 && !e.Has(52, 4)) return false;
  uint32_t alpha = header >= 56 ? e.U32LE(52) : 0;
  return TakeField(e.U32LE(40), l.fields[0]) && TakeField(e.U32LE(44), l.fields[1]) &&
         TakeField(e.U32LE(48), l.fields[2]) && TakeField(alpha, l.fields[3]) && l.fields[0].mask &&
         l.fields[1].mask && l.fields[2].mask;
}

bool ReadLayout(ByteSpan e, const DibInfo& info, Layout& l) {
  l.tableAt = e.U32LE(0);
  l.tableEntries = 0;
  if (info.bits > 8 && !ReadFields(e, info, l)) return false;
  if (info.bits <= 8) {
    uint32_t used = e.U32LE(32), full = 1u << info.bits;
    l.tableEntries = used > 0 && used < full ? used : full;
  }
  l.pixelsAt = l.tableAt + 4 * l.tableEntries;
  l.rowBytes = (info.width * size_t(info.bits) + 31) / 32 * 4;
  l.maskRowBytes = (info.width + 31) / 32 * 4;
  l.maskAt = l.pixelsAt + info.height * l.rowBytes;
  l.hasMask = int64_t(int32_t(e.U32LE(8))) == 2 * int64_t(info.height);
  if (!e.Has(l.tableAt, 4 * l.tableEntries) || !e.Has(l.pixelsAt, info.height * l.rowBytes)) return false;
  if (l.hasMask && !e.Has(l.maskAt, info.height * l.maskRowBytes)) {
    if (info.bits != 32) return false;
    l.hasMask = false;  // left out, as some writers do: alpha alone decides
  }
  return true;
}

// The table index of pixel x in a row of up to 8 bits a pixel.
size_t IndexAt(const uint8_t* row, size_t x, int bits) {
  if (bits == 8) return row[x];
  size_t bit = x * size_t(bits);
  return (row[bit / 8] >> (8 - size_t(bits) - bit % 8)) & ((1u << bits) - 1);
}

bool Masked(ByteSpan e, const Layout& l, const DibInfo& info, size_t x, size_t y) {
  if (!l.hasMask) return false;
  uint8_t byte = e.data[l.maskAt + (info.height - 1 - y) * l.maskRowBytes + x / 8];
  return (byte >> (7 - x % 8)) & 1;
}

void DecodeIndexed(ByteSpan e, const Layout& l, const DibInfo& info, IconImage& cells, Palette& palette) {
  for (size_t i = 0; i < 16; ++i) {
    palette.entry[i].level = {0, 0, 0};  // past a short table
    if (i >= l.tableEntries) continue;
    const uint8_t* p = e.data + l.tableAt + 4 * i;
    palette.entry[i].level = {p[2], p[1], p[0]};
  }
  for (size_t y = 0; y < Side; ++y) {
    const uint8_t* row = e.data + l.pixelsAt + (Side - 1 - y) * l.rowBytes;
    for (size_t x = 0; x < Side; ++x)
      cells.cell[x][y] = Masked(e, l, info, x, y) ? -1 : int(IndexAt(row, x, 4));
  }
}

Rgba PixelAt(ByteSpan e, const Layout& l, const uint8_t* row, size_t x, int bits) {
  if (bits == 24) return {row[3 * x + 2], row[3 * x + 1], row[3 * x], 255};
  if (bits == 16 || bits == 32) {
    const uint8_t* p = row + x * size_t(bits) / 8;
    uint32_t v = bits == 16 ? uint32_t(p[0] | p[1] << 8)
                            : uint32_t(p[0] | p[1] << 8 | p[2] << 16) | uint32_t(p[3]) << 24;
    return {l.fields[0].From(v), l.fields[1].From(v), l.fields[2].From(v), l.fields[3].From(v)};
  }
  size_t index = IndexAt(row, x, bits);
  if (index >= l.tableEntries) return {0, 0, 0, 255};  // past a short table: black
  const uint8_t* p = e.data + l.tableAt + 4 * index;
  return {p[2], p[1], p[0], 255};
}

void DecodeColours(ByteSpan e, const Layout& l, const DibInfo& info, RgbaImage& image) {
  image.Resize(info.width, info.height);
  bool anyAlpha = false;
  for (size_t y = 0; y < info.height; ++y) {
    const uint8_t* row = e.data + l.pixelsAt + (info.height - 1 - y) * l.rowBytes;
    for (size_t x = 0; x < info.width; ++x) {
      Rgba p = PixelAt(e, l, row, x, info.bits);
      anyAlpha |= info.bits == 32 && p.alpha != 0;
      image.At(x, y) = p;
    }
  }
  // A 32-bit image carries its own transparency in alpha, unless every alpha
  // is 0, as in images written before alpha was used: then the mask decides.
  bool alphaDecides = info.bits == 32 && (anyAlpha || !l.hasMask);
  for (size_t y = 0; y < info.height; ++y)
    for (size_t x = 0; x < info.width; ++x) {
      Rgba& p = image.At(x, y);
      if (!alphaDecides) p.alpha = Masked(e, l, info, x, y) ? 0 : 255;
    }
}

}  // namespace

bool ReadDibInfo(ByteSpan e, size_t entrySize, DibInfo& info) {
  info = DibInfo{};
  if (!e.Has(0, MinimumHeader) || e.U32LE(0) < MinimumHeader) return false;
  int64_t width = int32_t(e.U32LE(4)), height = int32_t(e.U32LE(8));
  info.bits = e.U16LE(14);
  bool knownDepth = false;
  for (int b : DecodableBits) knownDepth |= b == info.bits;
  uint32_t compression = e.U32LE(16);
  bool knownCompression =
      compression == Plain || (compression == BitFields && (info.bits == 16 || info.bits == 32));
  if (width <= 0 || height <= 0 || !knownDepth) return true;
  // Past these the picture is too big whether or not the height counts the
  // mask, and the sums below stay small.
  if (uint64_t(width) > LargestSide || uint64_t(height) > 2 * LargestSide) {
    info.tooBig = knownCompression;
    return true;
  }
  // The height counts the mask's rows too, except in square images that
  // have no mask and hold as many colour rows as the height says.
  uint64_t table = info.bits <= 8 ? 4u << info.bits : 0;
  uint64_t fullRows =
      e.U32LE(0) + table + uint64_t(height) * ((uint64_t(width) * uint64_t(info.bits) + 31) / 32 * 4);
  if (height != width || entrySize < fullRows) height /= 2;
  if (height == 0) return true;
  if (!SizeWithinLimits(uint64_t(width), uint64_t(height))) {
    info.tooBig = knownCompression;
    return true;
  }
  info.width = size_t(width);
  info.height = size_t(height);
  info.decodable = knownCompression;
  return true;
}

uint64_t DibExtent(ByteSpan head, size_t entrySize) {
  DibInfo info;
  if (!ReadDibInfo(head, entrySize, info) || !info.decodable) return 0;
  uint64_t header = head.U32LE(0), entries = info.bits <= 8 ? 1u << info.bits : 0;
  uint32_t used = head.U32LE(32);
  if (info.bits <= 8 && used > 0 && used < entries) entries = used;
  if (head.U32LE(16) == BitFields && header == MinimumHeader) header += 12;
  uint64_t rowBytes = (uint64_t(info.width) * uint64_t(info.bits) + 31) / 32 * 4;
  uint64_t maskRowBytes = (uint64_t(info.width) + 31) / 32 * 4;
  bool hasMask = int64_t(int32_t(head.U32LE(8))) == 2 * int64_t(info.height);
  return header + 4 * entries + info.height * (rowBytes + (hasMask ? maskRowBytes : 0));
}

DibOutcome DecodeDib(ByteSpan e, IconImage& cells, Palette& palette, RgbaImage& image) {
  DibInfo info;
  Layout l{};
  if (!ReadDibInfo(e, e.size, info) || !info.decodable || !ReadLayout(e, info, l)) return DibOutcome::Broken;
  if (info.bits == 4 && info.width == Side && info.height == Side) {
    DecodeIndexed(e, l, info, cells, palette);
    return DibOutcome::Indexed;
  }
  DecodeColours(e, l, info, image);
  return DibOutcome::Rgba;
}
