// libFuzzer target: arbitrary run-length data. The first byte picks RLE4
// or RLE8 and the next two the picture's size; what decodes fills exactly
// that many pixels with indices the bit depth can hold.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "codecs/rle_bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int bits = data[0] & 1 ? 8 : 4;
  const size_t width = size_t(data[1]) + 1, height = size_t(data[2]) + 1;
  std::vector<uint8_t> indices;
  if (!DecodeRle({data + 3, size - 3}, bits, width, height, indices)) return 0;
  if (indices.size() != width * height) __builtin_trap();
  if (bits == 4)
    for (uint8_t v : indices)
      if (v > 15) __builtin_trap();
  return 0;
}
