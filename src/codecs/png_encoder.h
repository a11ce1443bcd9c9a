#pragma once
// A picture as a 32 x 32 indexed PNG file.
#include <cstdint>
#include <vector>

#include "model/picture.h"

// PLTE holds the 16 palette entries in order (levels clamped to 0..255);
// transparent cells take a 17th entry that tRNS makes fully transparent, so
// the depth is 8 with transparent cells and 4 without. A hot spot other than
// 0, 0 is kept in a tEXt chunk. Of the row filters and zlib settings tried,
// the smallest result is written.
std::vector<uint8_t> EncodePng(const IconPicture& picture);
