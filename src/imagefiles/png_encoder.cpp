#include "imagefiles/png_encoder.h"

#include <algorithm>
#include <string>

#include "imagefiles/checksums.h"

namespace {

constexpr size_t Side = 32, RowBytes = 1 + 4 * Side;  // filter byte, then RGBA

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  Put32(out, uint32_t(data.size()));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, Crc32(out.data() + start, out.size() - start));
}

// Levels a keyboard edit left out of range are written as the mixer shows them.
uint8_t Level(int32_t v) { return uint8_t(std::clamp<int32_t>(v, 0, 255)); }

std::vector<uint8_t> Rows(const IconPicture& picture) {
  std::vector<uint8_t> raw;
  raw.reserve(Side * RowBytes);
  for (size_t y = 0; y < Side; ++y) {
    raw.push_back(0);  // no filter
    for (size_t x = 0; x < Side; ++x) {
      int v = picture.icon.cell[x][y];
      if (v < 0) {
        raw.insert(raw.end(), 4, 0);
        continue;
      }
      const auto& l = picture.palette.entry[size_t(v & 15)].level;
      raw.insert(raw.end(), {Level(l[0]), Level(l[1]), Level(l[2]), 255});
    }
  }
  return raw;
}

// A zlib stream of one stored block: the 4 KiB of rows gain nothing worth
// the code a compressor would take.
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> z = {0x78, 0x01, 0x01};
  uint16_t len = uint16_t(raw.size());
  z.insert(z.end(), {uint8_t(len), uint8_t(len >> 8), uint8_t(~len), uint8_t(~len >> 8)});
  z.insert(z.end(), raw.begin(), raw.end());
  Put32(z, Adler32(raw.data(), raw.size()));
  return z;
}

}  // namespace

std::vector<uint8_t> EncodePng(const IconPicture& picture) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  Put32(header, Side);
  Put32(header, Side);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter choice, not interlaced
  PutChunk(out, "IHDR", header);
  PutChunk(out, "IDAT", StoredZlib(Rows(picture)));
  PutChunk(out, "IEND", {});
  return out;
}
