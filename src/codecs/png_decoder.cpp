#include "codecs/png_decoder.h"

#include <array>
#include <vector>

#include "codecs/checksums.h"
#include "codecs/png_hot_spot.h"
#include "codecs/zlib_stream.h"

namespace {

constexpr uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t Side = 32;

constexpr uint32_t Tag(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
         uint8_t(s[3]);
}

// Each colour type's samples per pixel and the depths it allows (the sum
// of the allowed depths, each a power of two).
struct ColourType {
  int type, channels;
  unsigned depths;
};
constexpr ColourType ColourTypes[] = {
    {0, 1, 1 | 2 | 4 | 8 | 16}, {2, 3, 8 | 16}, {3, 1, 1 | 2 | 4 | 8}, {4, 2, 8 | 16}, {6, 4, 8 | 16},
};

struct Header {
  size_t width = 0, height = 0;
  int depth = 0, colourType = 0, channels = 0;
  bool interlaced = false;
  int BitsPerPixel() const { return depth * channels; }
};

// A sub-picture of the interlaced order (or the whole picture); a pass may
// be empty in a picture narrower or lower than 8 pixels.
struct Pass {
  size_t x0, y0, dx, dy;
  size_t Width(const Header& h) const { return h.width > x0 ? (h.width - x0 + dx - 1) / dx : 0; }
  size_t Height(const Header& h) const { return h.height > y0 ? (h.height - y0 + dy - 1) / dy : 0; }
};
constexpr Pass Adam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                           {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
constexpr Pass WholePicture = {0, 0, 1, 1};

struct Chunk {
  uint32_t type = 0;
  ByteSpan data;
};

// The chunk at pos, moving pos past it; false when it runs past the end of
// the file or its CRC is wrong.
bool ReadChunk(ByteSpan file, size_t& pos, Chunk& c) {
  if (!file.Has(pos, 12)) return false;
  uint32_t len = file.U32BE(pos);
  if (len > 0x7FFFFFFF || !file.Has(pos + 8, uint64_t(len) + 4)) return false;
  c.type = file.U32BE(pos + 4);
  c.data = file.From(pos + 8, len);
#ifndef TESSELYN_FUZZING
  // Fuzzing builds take any CRC, so that mutated data reaches the decoding
  // behind it.
  if (file.U32BE(pos + 8 + len) != Crc32(file.data + pos + 4, size_t(len) + 4)) return false;
#endif
  pos += 12 + size_t(len);
  return true;
}

PngOutcome ReadHeader(ByteSpan file, Header& h, size_t& pos) {
  if (!HasPngSignature(file)) return PngOutcome::NotPng;
  pos = sizeof Signature;
  Chunk c;
  if (!ReadChunk(file, pos, c) || c.type != Tag("IHDR") || c.data.size != 13) return PngOutcome::Broken;
  uint32_t width = c.data.U32BE(0), height = c.data.U32BE(4);
  h.depth = c.data.data[8];
  h.colourType = c.data.data[9];
  h.interlaced = c.data.data[12] == 1;
  bool known = false;
  for (const ColourType& t : ColourTypes)
    if (t.type == h.colourType && (h.depth & (h.depth - 1)) == 0 && (t.depths & unsigned(h.depth))) {
      h.channels = t.channels;
      known = true;
    }
  if (!known || width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF ||
      c.data.data[10] != 0 || c.data.data[11] != 0 || c.data.data[12] > 1)
    return PngOutcome::Broken;
  if (!SizeWithinLimits(width, height)) return PngOutcome::TooBig;
  h.width = width;
  h.height = height;
  return PngOutcome::Decoded;
}

// PLTE and tRNS, which turn samples into colours.
struct Colours {
  std::array<Rgba, 256> palette{};
  size_t paletteSize = 0;
  std::array<uint32_t, 3> key{};  // the transparent grey or red, green, blue
  bool hasKey = false;
};

bool TakePalette(ByteSpan d, Colours& c) {
  if (d.size == 0 || d.size % 3 != 0 || d.size > 3 * 256) return false;
  c.paletteSize = d.size / 3;
  for (size_t i = 0; i < c.paletteSize; ++i)
    c.palette[i] = {d.data[3 * i], d.data[3 * i + 1], d.data[3 * i + 2], 255};
  return true;
}

bool TakeTransparency(ByteSpan d, const Header& h, Colours& c) {
  if (h.colourType == 3) {
    if (d.size > 256) return false;
    for (size_t i = 0; i < d.size; ++i) c.palette[i].alpha = d.data[i];
    return true;
  }
  size_t samples = h.colourType == 0 ? 1 : h.colourType == 2 ? 3 : 0;
  if (samples == 0) return true;  // not allowed beside an alpha channel: ignored
  if (d.size < 2 * samples) return false;
  for (size_t i = 0; i < samples; ++i) c.key[i] = uint32_t(d.data[2 * i]) << 8 | d.data[2 * i + 1];
  c.hasKey = true;
  return true;
}

// Every chunk up to IEND: the colours, the hot spot and the compressed data
// joined up.
bool ReadChunks(ByteSpan file, size_t pos, const Header& h, Colours& colours, std::vector<uint8_t>& packed,
                PngPicture& out) {
  Chunk c;
  while (ReadChunk(file, pos, c)) {
    if (c.type == Tag("IEND")) return h.colourType != 3 || colours.paletteSize > 0;
    if (c.type == Tag("IDAT")) {
      packed.insert(packed.end(), c.data.data, c.data.data + c.data.size);
    } else if (c.type == Tag("PLTE")) {
      if (!TakePalette(c.data, colours)) return false;
    } else if (c.type == Tag("tRNS")) {
      if (!TakeTransparency(c.data, h, colours)) return false;
    } else if (c.type == Tag("tEXt")) {
      out.hasHotSpot = out.hasHotSpot || ReadHotSpot(c.data, out.hotSpotX, out.hotSpotY);
    } else if (c.type == Tag("IHDR") || !(c.type & 0x20000000u)) {
      return false;  // a second header, or a critical chunk we cannot read
    }
  }
  return false;  // truncated: no IEND
}

size_t RowBytes(size_t width, int bitsPerPixel) { return (width * size_t(bitsPerPixel) + 7) / 8; }

// An empty pass has no rows, not even their filter bytes.
size_t PassBytes(const Pass& p, const Header& h) {
  size_t width = p.Width(h);
  return width ? p.Height(h) * (1 + RowBytes(width, h.BitsPerPixel())) : 0;
}

size_t UnpackedSize(const Header& h) {
  if (!h.interlaced) return PassBytes(WholePicture, h);
  size_t total = 0;
  for (const Pass& p : Adam7) total += PassBytes(p, h);
  return total;
}

uint8_t Paeth(int a, int b, int c) {
  int p = a + b - c, pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p, pc = p > c ? p - c : c - p;
  return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Undoes the row filters of one pass in place; false for an unknown filter.
bool Unfilter(uint8_t* data, size_t rows, size_t rowBytes, size_t pixelBytes) {
  const uint8_t* previous = nullptr;
  for (size_t y = 0; y < rows; ++y, data += rowBytes + 1) {
    uint8_t filter = data[0];
    uint8_t* r = data + 1;
    if (filter > 4) return false;
    for (size_t i = 0; i < rowBytes && filter != 0; ++i) {
      int a = i >= pixelBytes ? r[i - pixelBytes] : 0, b = previous ? previous[i] : 0;
      int c = previous && i >= pixelBytes ? previous[i - pixelBytes] : 0;
      int add = filter == 1   ? a
                : filter == 2 ? b
                : filter == 3 ? (a + b) / 2
                : filter == 4 ? Paeth(a, b, c)
                              : 0;
      r[i] = uint8_t(r[i] + add);
    }
    previous = r;
  }
  return true;
}

uint32_t SampleAt(const uint8_t* row, size_t index, int depth) {
  if (depth == 16) return uint32_t(row[2 * index]) << 8 | row[2 * index + 1];
  if (depth == 8) return row[index];
  size_t bit = index * size_t(depth);
  return (row[bit / 8] >> (8 - size_t(depth) - bit % 8)) & ((1u << depth) - 1);
}

uint8_t To8Bits(uint32_t v, int depth) {
  if (depth == 16) return uint8_t(v >> 8);
  return uint8_t(v * 255 / ((1u << depth) - 1));
}

// One pixel from its samples; false for a palette index past the palette.
bool ToRgba(const uint32_t* s, const Header& h, const Colours& c, Rgba& out) {
  if (h.colourType == 3) {
    if (s[0] >= c.paletteSize) return false;
    out = c.palette[s[0]];
    return true;
  }
  auto v = [&](size_t i) { return To8Bits(s[i], h.depth); };
  bool colour = h.colourType == 2 || h.colourType == 6;
  out = colour ? Rgba{v(0), v(1), v(2), 255} : Rgba{v(0), v(0), v(0), 255};
  if (h.colourType == 4) out.alpha = v(1);
  if (h.colourType == 6) out.alpha = v(3);
  // Only grey and RGB pictures have a key.
  bool keyed = h.colourType == 0   ? s[0] == c.key[0]
               : h.colourType == 2 ? s[0] == c.key[0] && s[1] == c.key[1] && s[2] == c.key[2]
                                   : false;
  if (c.hasKey && keyed) out.alpha = 0;
  return true;
}

bool Place(const uint8_t* data, const Pass& p, const Header& h, const Colours& c, PngPicture& out) {
  size_t rowBytes = RowBytes(p.Width(h), h.BitsPerPixel());
  for (size_t j = 0; j < p.Height(h); ++j) {
    const uint8_t* row = data + j * (rowBytes + 1) + 1;
    for (size_t i = 0; i < p.Width(h); ++i) {
      uint32_t s[4] = {};  // a grey pixel has fewer samples than the key test reads
      for (size_t k = 0; k < size_t(h.channels); ++k)
        s[k] = SampleAt(row, i * size_t(h.channels) + k, h.depth);
      size_t y = p.y0 + j * p.dy, x = p.x0 + i * p.dx;
      if (!ToRgba(s, h, c, out.rgba.At(x, y))) return false;
      if (h.colourType == 3) out.index[y * h.width + x] = uint8_t(s[0]);
    }
  }
  return true;
}

bool Reconstruct(std::vector<uint8_t>& raw, const Header& h, const Colours& c, PngPicture& out) {
  size_t pixelBytes = size_t(h.BitsPerPixel() + 7) / 8;
  uint8_t* data = raw.data();
  const Pass* passes = h.interlaced ? Adam7 : &WholePicture;
  out.rgba.Resize(h.width, h.height);
  out.index.assign(h.colourType == 3 ? h.width * h.height : 0, 0);
  for (size_t n = 0; n < (h.interlaced ? 7u : 1u); ++n) {
    const Pass& p = passes[n];
    if (PassBytes(p, h) == 0) continue;
    size_t rowBytes = RowBytes(p.Width(h), h.BitsPerPixel());
    if (!Unfilter(data, p.Height(h), rowBytes, pixelBytes) || !Place(data, p, h, c, out)) return false;
    data += PassBytes(p, h);
  }
  return true;
}

}  // namespace

bool HasPngSignature(ByteSpan file) {
  if (!file.Has(0, sizeof Signature)) return false;
  for (size_t i = 0; i < sizeof Signature; ++i)
    if (file.data[i] != Signature[i]) return false;
  return true;
}

PngOutcome PngHeader(ByteSpan file, PngSize& size) {
  Header h;
  size_t pos = 0;
  PngOutcome outcome = ReadHeader(file, h, pos);
  if (outcome == PngOutcome::Decoded) size = {h.width, h.height, h.BitsPerPixel()};
  return outcome;
}

PngOutcome DecodePng(ByteSpan file, RgbaPicture& out) {
  PngSize size;
  PngOutcome outcome = PngHeader(file, size);
  if (outcome == PngOutcome::Decoded && (size.width != Side || size.height != Side))
    return PngOutcome::WrongSize;
  PngPicture whole;
  if (outcome == PngOutcome::Decoded) outcome = DecodePng(file, whole);
  if (outcome != PngOutcome::Decoded) return outcome;
  for (size_t y = 0; y < Side; ++y)
    for (size_t x = 0; x < Side; ++x) out.pixel[y][x] = whole.rgba.At(x, y);
  return outcome;
}

PngOutcome DecodePng(ByteSpan file, PngPicture& out) {
  Header h;
  size_t pos = 0;
  PngOutcome outcome = ReadHeader(file, h, pos);
  if (outcome != PngOutcome::Decoded) return outcome;
  Colours colours;
  std::vector<uint8_t> packed, raw;
  if (!ReadChunks(file, pos, h, colours, packed, out)) return PngOutcome::Broken;
  size_t expected = UnpackedSize(h);
  if (!InflateZlib(packed.data(), packed.size(), expected, raw) || raw.size() != expected)
    return PngOutcome::Broken;
  if (!Reconstruct(raw, h, colours, out)) return PngOutcome::Broken;
  out.indexed = h.colourType == 3;
  out.palette = colours.palette;
  out.paletteSize = colours.paletteSize;
  return PngOutcome::Decoded;
}
