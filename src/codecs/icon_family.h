#pragma once
// Icon and cursor files of several sizes from the one picture.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/picture.h"

// The sizes written when none are asked for.
const std::vector<size_t>& DefaultFamilySizes();
// The largest image an icon directory can describe.
constexpr size_t LargestIconSide = 256;

// The classic 32 x 32 4-bit image comes first, in the directory and in the
// data, with the bytes a single-image file has, so a reader of those finds
// it; then each other size (1 to 256, in the order given, repeats dropped)
// as a 32-bit image with alpha and mask, the 256-pixel one as an RGBA PNG.
// A cursor's hot spot is scaled to each size.
std::vector<uint8_t> EncodeIconFamily(const IconPicture& picture, const std::vector<size_t>& sizes,
                                      bool cursor);
