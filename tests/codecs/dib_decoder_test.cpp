// The bitmap inside an icon entry: a header that claims more than the entry
// holds is refused without a read past the entry's end.
#include "codecs/dib_decoder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// A 1 x 1, 32-bit bit-fields image (its height counting a mask row) behind
// a header of `header` bytes, with its colour masks (and, from 56 bytes, its
// alpha mask) and one pixel, cut to `size` bytes.
std::vector<uint8_t> BitFieldsEntry(uint32_t header, size_t size) {
  std::vector<uint8_t> b(header + 4);
  Put32(b, 0, header);
  Put32(b, 4, 1);
  Put32(b, 8, 2);
  b[12] = 1;
  b[14] = 32;
  Put32(b, 16, 3);
  Put32(b, 40, 0xFF0000);
  Put32(b, 44, 0xFF00);
  Put32(b, 48, 0xFF);
  if (header >= 56) Put32(b, 52, 0xFF000000u);
  Put32(b, header, 0x80112233u);
  // A copy, so that its memory ends where its bytes do.
  return std::vector<uint8_t>(b.begin(), b.begin() + std::ptrdiff_t(size));
}

TEST(DibDecoder, AHeaderLongerThanTheEntryIsBroken) {
  struct Case {
    const char* label;
    uint32_t header;
    size_t size;
    DibOutcome outcome;
  };
  const Case cases[] = {
      {"a 56-byte header whole", 56, 60, DibOutcome::Rgba},
      {"the entry ends inside the alpha mask", 56, 55, DibOutcome::Broken},
      {"a header that claims far more than the entry", 0x10000, 55, DibOutcome::Broken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<uint8_t> entry = BitFieldsEntry(c.header, c.size);
    IconImage cells;
    Palette palette;
    RgbaImage image;
    EXPECT_EQ(DecodeDib({entry.data(), entry.size()}, cells, palette, image), c.outcome);
  }
}

}  // namespace
