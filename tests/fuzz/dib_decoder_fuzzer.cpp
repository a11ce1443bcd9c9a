// libFuzzer target: arbitrary bytes as the bitmap image of an icon entry.
// What decodes agrees with what the header says: cells are palette indices
// or transparent, and an image of colours has the header's size.
#include <cstddef>
#include <cstdint>

#include "codecs/dib_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ByteSpan entry{data, size};
  DibInfo info;
  const bool hasHeader = ReadDibInfo(entry, size, info);
  IconImage cells;
  Palette palette;
  RgbaImage image;
  const DibOutcome outcome = DecodeDib(entry, cells, palette, image);
  if (outcome == DibOutcome::Broken) return 0;
  if (!hasHeader || !info.decodable) __builtin_trap();
  if (outcome == DibOutcome::Indexed) {
    if (info.width != 32 || info.height != 32 || info.bits != 4) __builtin_trap();
    for (const auto& column : cells.cell)
      for (int v : column)
        if (v < -1 || v > 15) __builtin_trap();
  } else if (image.width != info.width || image.height != info.height ||
             image.pixels.size() != image.width * image.height ||
             !SizeWithinLimits(image.width, image.height)) {
    __builtin_trap();
  }
  return 0;
}
