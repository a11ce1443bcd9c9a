#include "codecs/png_encoder.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "codecs/checksums.h"
#include "codecs/png_hot_spot.h"
#include "codecs/zlib_stream.h"

namespace {

constexpr size_t Filters = 5;
constexpr uint8_t TransparentIndex = 16;
// From this many pixels on, only the rows-that-repeat filters are tried,
// under zlib's run-length strategy (the smaller for busy pictures) and its
// usual one at level 8 (for large plain areas; 9 gains a few bytes at
// nearly twice the time): as small as every try, several times faster.
constexpr size_t FewTriesFrom = 64 * 64;

using Bytes = std::vector<uint8_t>;
using FilterChoice = std::vector<uint8_t>;  // one filter per row

// Rows of bytes to filter: `step` bytes per pixel (1 for packed indices).
struct Rows {
  Bytes bytes;
  size_t count = 0, rowBytes = 0, step = 1;
};

void Put32(Bytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void PutChunk(Bytes& out, const char* type, const Bytes& data) {
  Put32(out, uint32_t(data.size()));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, Crc32(out.data() + start, out.size() - start));
}

// Levels a keyboard edit left out of range are written as the mixer shows them.
uint8_t Level(int32_t v) { return uint8_t(std::clamp<int32_t>(v, 0, 255)); }

bool HasTransparentCells(const ScaledImage& image) {
  for (int8_t v : image.cell)
    if (v < 0) return true;
  return false;
}

// The rows of indices, packed at the depth, without filter bytes.
Rows IndexRows(const ScaledImage& image, int depth) {
  Rows rows{{}, image.side, (image.side * size_t(depth) + 7) / 8, 1};
  rows.bytes.assign(rows.count * rows.rowBytes, 0);
  for (size_t y = 0; y < image.side; ++y)
    for (size_t x = 0; x < image.side; ++x) {
      int v = image.At(x, y);
      uint8_t index = v < 0 ? TransparentIndex : uint8_t(v & 15);
      if (depth == 8)
        rows.bytes[y * rows.rowBytes + x] = index;
      else
        rows.bytes[y * rows.rowBytes + x / 2] |= uint8_t(index << (x % 2 ? 0 : 4));
    }
  return rows;
}

// Red, green, blue and alpha; transparent pixels all zero.
Rows ColourRows(const ScaledImage& image, const Palette& palette) {
  Rows rows{{}, image.side, image.side * 4, 4};
  rows.bytes.assign(rows.count * rows.rowBytes, 0);
  uint8_t* p = rows.bytes.data();
  for (int8_t v : image.cell) {
    if (v >= 0) {
      const auto& level = palette.entry[size_t(v & 15)].level;
      p[0] = Level(level[0]);
      p[1] = Level(level[1]);
      p[2] = Level(level[2]);
      p[3] = 255;
    }
    p += 4;
  }
  return rows;
}

uint8_t Paeth(int a, int b, int c) {
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Row y under a filter, with its filter byte, into out[0..rowBytes].
void FilterRow(const Rows& rows, size_t y, uint8_t filter, uint8_t* out) {
  const size_t rowBytes = rows.rowBytes, step = rows.step;
  const uint8_t* r = &rows.bytes[y * rowBytes];
  const uint8_t* up = y > 0 ? r - rowBytes : nullptr;
  *out++ = filter;
  if (filter == 0 || (filter == 2 && !up)) {
    std::copy(r, r + rowBytes, out);
    return;
  }
  for (size_t i = 0; i < rowBytes; ++i) {
    int a = i >= step ? r[i - step] : 0, b = up ? up[i] : 0, c = up && i >= step ? up[i - step] : 0;
    int predicted = filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : Paeth(a, b, c);
    out[i] = uint8_t(r[i] - predicted);
  }
}

Bytes Filtered(const Rows& rows, const FilterChoice& choice) {
  Bytes out(rows.count * (rows.rowBytes + 1));
  for (size_t y = 0; y < rows.count; ++y) FilterRow(rows, y, choice[y], &out[y * (rows.rowBytes + 1)]);
  return out;
}

// The usual guess: per row, the filter whose bytes, read as signed, sum
// smallest.
FilterChoice LeastSumChoice(const Rows& rows) {
  FilterChoice choice(rows.count, 0);
  for (size_t y = 0; y < rows.count; ++y) {
    long best = -1;
    Bytes row(rows.rowBytes + 1);
    for (uint8_t f = 0; f < Filters; ++f) {
      FilterRow(rows, y, f, row.data());
      long sum = 0;
      for (size_t i = 1; i < row.size(); ++i) sum += std::abs(int(int8_t(row[i])));
      if (best < 0 || sum < best) {
        best = sum;
        choice[y] = f;
      }
    }
  }
  return choice;
}

// Up for a row that repeats the one above (all zeros), none for others.
FilterChoice RepeatChoice(const Rows& rows) {
  FilterChoice choice(rows.count, 0);
  for (size_t y = 1; y < rows.count; ++y) {
    const uint8_t* r = &rows.bytes[y * rows.rowBytes];
    if (std::equal(r, r + rows.rowBytes, r - rows.rowBytes)) choice[y] = 2;
  }
  return choice;
}

// The smallest stream of the rows among the filter choices and zlib's
// strategies. Over a corpus of icons these few settings did as well as
// every filter with every strategy and memory level.
Bytes SmallestData(const Rows& rows) {
  Bytes best;
  auto keep = [&](Bytes z) {
    if (!z.empty() && (best.empty() || z.size() < best.size())) best = std::move(z);
  };
  if (rows.count * rows.count >= FewTriesFrom) {
    Bytes raw = Filtered(rows, RepeatChoice(rows));
    keep(DeflateZlib(raw.data(), raw.size(), 9, DeflateStrategy::Rle));
    keep(DeflateZlib(raw.data(), raw.size(), 8, DeflateStrategy::Default));
    return best;
  }
  std::vector<FilterChoice> choices;
  for (uint8_t f = 0; f < Filters; ++f) choices.push_back(FilterChoice(rows.count, f));
  choices.push_back(LeastSumChoice(rows));
  for (size_t i = 0; i < choices.size(); ++i) {
    Bytes raw = Filtered(rows, choices[i]);
    keep(DeflateZlib(raw.data(), raw.size(), 9, DeflateStrategy::Default));
    keep(DeflateZlib(raw.data(), raw.size(), 9, DeflateStrategy::Filtered));
    if (i > 0) continue;  // unfiltered rows only
    keep(DeflateZlib(raw.data(), raw.size(), 9, DeflateStrategy::HuffmanOnly));
    keep(DeflateZlib(raw.data(), raw.size(), 9, DeflateStrategy::Rle));
  }
  return best;
}

Bytes Signature() { return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}; }

Bytes Header(size_t side, int depth, uint8_t colourType) {
  Bytes header;
  Put32(header, uint32_t(side));
  Put32(header, uint32_t(side));
  header.insert(header.end(), {uint8_t(depth), colourType, 0, 0, 0});  // deflate, filters, not interlaced
  return header;
}

}  // namespace

std::vector<uint8_t> EncodePng(const IconPicture& picture) {
  return EncodeIndexedPng(ScaleIcon(picture.icon, 32), picture.palette, picture.HotSpotX, picture.HotSpotY);
}

std::vector<uint8_t> EncodeIndexedPng(const ScaledImage& image, const Palette& palette, int hotSpotX,
                                      int hotSpotY) {
  const bool transparent = HasTransparentCells(image);
  const int depth = transparent ? 8 : 4;
  Bytes out = Signature();
  PutChunk(out, "IHDR", Header(image.side, depth, 3));
  Bytes colours;
  for (const PaletteEntry& e : palette.entry)
    colours.insert(colours.end(), {Level(e.level[0]), Level(e.level[1]), Level(e.level[2])});
  if (transparent) colours.insert(colours.end(), {0, 0, 0});
  PutChunk(out, "PLTE", colours);
  if (transparent) {
    Bytes alpha(TransparentIndex, 255);
    alpha.push_back(0);
    PutChunk(out, "tRNS", alpha);
  }
  if (hotSpotX != 0 || hotSpotY != 0) PutChunk(out, "tEXt", HotSpotText(hotSpotX, hotSpotY));
  PutChunk(out, "IDAT", SmallestData(IndexRows(image, depth)));
  PutChunk(out, "IEND", {});
  return out;
}

std::vector<uint8_t> EncodeRgbaPng(const ScaledImage& image, const Palette& palette) {
  Bytes out = Signature();
  PutChunk(out, "IHDR", Header(image.side, 8, 6));
  PutChunk(out, "IDAT", SmallestData(ColourRows(image, palette)));
  PutChunk(out, "IEND", {});
  return out;
}

std::vector<uint8_t> EncodeScaledPng(const IconPicture& picture, size_t side) {
  int x = ScaledPoint(picture.HotSpotX, side), y = ScaledPoint(picture.HotSpotY, side);
  auto fits = [&](int v) { return v >= 0 && v <= 255 && size_t(v) < side; };
  if (!fits(x) || !fits(y)) x = y = 0;
  return EncodeIndexedPng(ScaleIcon(picture.icon, side), picture.palette, x, y);
}
