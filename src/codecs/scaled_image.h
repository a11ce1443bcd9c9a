#pragma once
// The 32 x 32 picture at another size, using only its own palette indices
// and transparency, never a blend:
// - a multiple of 32 makes every cell a k x k block of its value;
// - 16 (and 8, 4, 2, 1) takes for each block of cells its most common value,
//   a tie going to the lowest palette index and transparency losing every
//   tie, so thin outlines survive on a transparent ground;
// - any other side takes, for each pixel, the cell under its centre: at 48
//   even cells become 1 pixel wide and odd cells 2, at 24 the second of
//   every four rows and columns is left out.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/picture.h"

constexpr size_t LargestScaledSide = 1024;

struct ScaledImage {
  size_t side = 0;
  std::vector<int8_t> cell;  // rows from the top, each left to right; -1 transparent

  int At(size_t x, size_t y) const { return cell[y * side + x]; }
};

// `side` from 1 to LargestScaledSide.
ScaledImage ScaleIcon(const IconImage& icon, size_t side);
// The image in the middle of a transparent square of `side` (at least its own).
ScaledImage CentredOn(const ScaledImage& image, size_t side);
// Where a hot spot cell lands at `side`: the first pixel of its block.
int ScaledPoint(int cell, size_t side);
