#pragma once
// Run-length compressed bitmap pixels (RLE8 for 8 bits per pixel, RLE4 for
// 4): runs of one index (or, with 4 bits, two alternating ones), literal
// stretches, end of row, end of picture and jumps.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "codecs/byte_span.h"

// Fills `indices` with width * height table indices, rows in file order
// (the bottom row first); pixels the data jumps over are 0. False when the
// data is broken: a run or a jump past the picture's edge, or no end mark.
bool DecodeRle(ByteSpan data, int bits, size_t width, size_t height, std::vector<uint8_t>& indices);
