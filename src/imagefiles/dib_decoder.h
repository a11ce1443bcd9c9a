#pragma once
// The bitmap image inside an icon or cursor entry: a header of 40 bytes or
// more, 32 rows of colour (bottom row first) and, when the header's height
// counts them (64), 32 rows of AND mask.
#include "imagefiles/byte_span.h"
#include "imagefiles/rgba_picture.h"
#include "model/picture.h"

struct DibInfo {
  bool is32x32 = false;
  bool decodable = false;  // 1, 4, 8, 24 or 32 bits, uncompressed
  int bits = 0;
};

// What the header says; false when the entry has no header to read.
bool ReadDibInfo(ByteSpan entry, DibInfo& info);

enum class DibOutcome { Indexed, Rgba, Broken };

// A 4-bit image gives cells and the palette in table order (Indexed); any
// other depth gives colours to number (Rgba). Broken when a part lies
// outside the entry or the image is not a decodable 32 x 32 one.
DibOutcome DecodeDib(ByteSpan entry, IconImage& cells, Palette& palette, RgbaPicture& rgba);
