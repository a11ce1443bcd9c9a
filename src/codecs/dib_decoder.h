#pragma once
// The bitmap image inside an icon or cursor entry: a header of 40 bytes or
// more, the colour rows (bottom row first) and, when the header's height
// counts them twice, the rows of the AND mask (which a 32-bit image may
// leave out: its alpha decides).
#include <cstddef>
#include <cstdint>

#include "codecs/byte_span.h"
#include "codecs/rgba_picture.h"
#include "model/picture.h"

struct DibInfo {
  bool decodable = false;  // 1, 2, 4, 8, 16, 24 or 32 bits, uncompressed or bit fields, a size we take
  bool tooBig = false;     // such an image, but past the decoders' size limits
  int bits = 0;
  size_t width = 0, height = 0;  // of the picture, without the mask
};

// What the header says, from the entry's first bytes and its whole size;
// false when the entry has no header to read.
bool ReadDibInfo(ByteSpan entry, size_t entrySize, DibInfo& info);

// The bytes the image needs by its header (colour rows and mask), which may
// be more than its entry's size; 0 when it cannot be decoded.
uint64_t DibExtent(ByteSpan head, size_t entrySize);

enum class DibOutcome { Indexed, Rgba, Broken };

// A 32 x 32 4-bit image gives cells and the palette in table order
// (Indexed); any other gives colours to number (Rgba). Broken when a part
// lies outside the entry or the image cannot be decoded.
DibOutcome DecodeDib(ByteSpan entry, IconImage& cells, Palette& palette, RgbaImage& image);
