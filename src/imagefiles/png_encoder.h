#pragma once
// A picture as a 32 x 32, 8-bit RGBA PNG file.
#include <cstdint>
#include <vector>

#include "model/picture.h"

// Opaque cells in their palette colours, transparent cells with alpha 0.
// The hot spot has no place in a PNG file and is not kept.
std::vector<uint8_t> EncodePng(const IconPicture& picture);
