#include "codecs/png_encoder.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "codecs/checksums.h"
#include "codecs/png_hot_spot.h"
#include "codecs/zlib_stream.h"

namespace {

constexpr size_t Side = 32, Filters = 5;
constexpr uint8_t TransparentIndex = 16;

using Bytes = std::vector<uint8_t>;
using FilterChoice = std::array<uint8_t, Side>;  // one filter per row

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

bool HasTransparentCells(const IconImage& icon) {
  for (const auto& column : icon.cell)
    for (int v : column)
      if (v < 0) return true;
  return false;
}

// The rows of indices, packed at the depth, without filter bytes.
Bytes IndexRows(const IconImage& icon, int depth, size_t rowBytes) {
  Bytes rows(Side * rowBytes, 0);
  for (size_t y = 0; y < Side; ++y)
    for (size_t x = 0; x < Side; ++x) {
      int v = icon.cell[x][y];
      uint8_t index = v < 0 ? TransparentIndex : uint8_t(v & 15);
      if (depth == 8)
        rows[y * rowBytes + x] = index;
      else
        rows[y * rowBytes + x / 2] |= uint8_t(index << (x % 2 ? 0 : 4));
    }
  return rows;
}

uint8_t Paeth(int a, int b, int c) {
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Row y under a filter, with its filter byte; one byte per pixel or less,
// so the byte to the left is the pixel to the left.
Bytes FilterRow(const Bytes& rows, size_t rowBytes, size_t y, uint8_t filter) {
  const uint8_t* r = &rows[y * rowBytes];
  const uint8_t* up = y > 0 ? r - rowBytes : nullptr;
  Bytes out = {filter};
  for (size_t i = 0; i < rowBytes; ++i) {
    int a = i > 0 ? r[i - 1] : 0, b = up ? up[i] : 0, c = up && i > 0 ? up[i - 1] : 0;
    int predicted = filter == 1   ? a
                    : filter == 2 ? b
                    : filter == 3 ? (a + b) / 2
                    : filter == 4 ? Paeth(a, b, c)
                                  : 0;
    out.push_back(uint8_t(r[i] - predicted));
  }
  return out;
}

Bytes Filtered(const Bytes& rows, size_t rowBytes, const FilterChoice& choice) {
  Bytes out;
  for (size_t y = 0; y < Side; ++y) {
    Bytes row = FilterRow(rows, rowBytes, y, choice[y]);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// The usual guess: per row, the filter whose bytes, read as signed, sum
// smallest.
FilterChoice LeastSumChoice(const Bytes& rows, size_t rowBytes) {
  FilterChoice choice{};
  for (size_t y = 0; y < Side; ++y) {
    long best = -1;
    for (uint8_t f = 0; f < Filters; ++f) {
      Bytes row = FilterRow(rows, rowBytes, y, f);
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

// The smallest stream of the rows among the filter choices and zlib's
// strategies. Over a corpus of icons these few settings did as well as
// every filter with every strategy and memory level.
Bytes SmallestData(const Bytes& rows, size_t rowBytes) {
  std::vector<FilterChoice> choices;
  for (uint8_t f = 0; f < Filters; ++f) {
    FilterChoice same;
    same.fill(f);
    choices.push_back(same);
  }
  choices.push_back(LeastSumChoice(rows, rowBytes));
  Bytes best;
  auto keep = [&](Bytes z) {
    if (!z.empty() && (best.empty() || z.size() < best.size())) best = std::move(z);
  };
  for (size_t i = 0; i < choices.size(); ++i) {
    Bytes raw = Filtered(rows, rowBytes, choices[i]);
    keep(DeflateZlib(raw.data(), raw.size(), 9, DeflateStrategy::Default));
    keep(DeflateZlib(raw.data(), raw.size(), 9, DeflateStrategy::Filtered));
    if (i > 0) continue;  // unfiltered rows only
    keep(DeflateZlib(raw.data(), raw.size(), 9, DeflateStrategy::HuffmanOnly));
    keep(DeflateZlib(raw.data(), raw.size(), 9, DeflateStrategy::Rle));
  }
  return best;
}

}  // namespace

std::vector<uint8_t> EncodePng(const IconPicture& picture) {
  const IconImage& icon = picture.icon;
  const bool transparent = HasTransparentCells(icon);
  const int depth = transparent ? 8 : 4;
  const size_t rowBytes = Side * size_t(depth) / 8;
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  Put32(header, Side);
  Put32(header, Side);
  header.insert(header.end(), {uint8_t(depth), 3, 0, 0, 0});  // indexed, deflate, filters, not interlaced
  PutChunk(out, "IHDR", header);
  Bytes colours;
  for (const PaletteEntry& e : picture.palette.entry)
    colours.insert(colours.end(), {Level(e.level[0]), Level(e.level[1]), Level(e.level[2])});
  if (transparent) colours.insert(colours.end(), {0, 0, 0});
  PutChunk(out, "PLTE", colours);
  if (transparent) {
    Bytes alpha(TransparentIndex, 255);
    alpha.push_back(0);
    PutChunk(out, "tRNS", alpha);
  }
  if (picture.HotSpotX != 0 || picture.HotSpotY != 0)
    PutChunk(out, "tEXt", HotSpotText(picture.HotSpotX, picture.HotSpotY));
  PutChunk(out, "IDAT", SmallestData(IndexRows(icon, depth, rowBytes), rowBytes));
  PutChunk(out, "IEND", {});
  return out;
}
