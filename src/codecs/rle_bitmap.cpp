#include "codecs/rle_bitmap.h"

namespace {

enum Escape : uint8_t { EndOfRow = 0, EndOfPicture = 1, Jump = 2 };

struct Cursor {
  size_t x = 0, y = 0;
};

// The n-th index of a 4-bit literal: high half first.
uint8_t Nibble(const uint8_t* bytes, size_t n) { return n % 2 ? bytes[n / 2] & 15 : bytes[n / 2] >> 4; }

}  // namespace

bool DecodeRle(ByteSpan d, int bits, size_t width, size_t height, std::vector<uint8_t>& indices) {
  indices.assign(width * height, 0);
  Cursor c;
  size_t pos = 0;
  auto put = [&](size_t count, auto index) {
    if (c.y >= height || count > width - c.x) return false;
    for (size_t n = 0; n < count; ++n) indices[c.y * width + c.x + n] = index(n);
    c.x += count;
    return true;
  };
  while (d.Has(pos, 2)) {
    uint8_t first = d.data[pos], second = d.data[pos + 1];
    pos += 2;
    if (first > 0) {  // a run; with 4 bits the byte's halves take turns
      auto index = [&](size_t n) { return bits == 8 ? second : uint8_t(n % 2 ? second & 15 : second >> 4); };
      if (!put(first, index)) return false;
    } else if (second == EndOfRow) {
      c.x = 0;
      ++c.y;
    } else if (second == EndOfPicture) {
      return true;
    } else if (second == Jump) {
      if (!d.Has(pos, 2)) return false;
      size_t dx = d.data[pos], dy = d.data[pos + 1];
      pos += 2;
      if (dx > width - c.x || dy > height - c.y) return false;
      c.x += dx;
      c.y += dy;
    } else {  // `second` literal indices, padded to a whole number of words
      size_t bytes = bits == 8 ? second : (size_t(second) + 1) / 2;
      if (!d.Has(pos, bytes)) return false;
      const uint8_t* literal = d.data + pos;
      if (!put(second, [&](size_t n) { return bits == 8 ? literal[n] : Nibble(literal, n); })) return false;
      pos += (bytes + 1) / 2 * 2;
    }
  }
  return false;
}
