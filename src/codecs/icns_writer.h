#pragma once
// macOS icon files (ICNS) of PNG entries.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/picture.h"

// One RGBA PNG entry (what macOS writes, and all older readers take) for each of the sides 16, 32, 64, 128,
// 256, 512 and 1024 that `sizes` holds (icp4, icp5, icp6, ic07, ic08, ic09, ic10), smallest first; an empty
// list means all of them.
std::vector<uint8_t> EncodeIcns(const IconPicture& picture, const std::vector<size_t>& sizes);
