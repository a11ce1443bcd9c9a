#pragma once
// An image of another size fitted to the 32 x 32 grid: a larger one reduced
// by area averaging so that its longer side fills the grid, a smaller one
// enlarged by the largest whole factor that fits; either centred, with
// transparent cells around it.
#include <cstddef>

#include "codecs/rgba_picture.h"

struct Fitting {
  size_t width = 32, height = 32;  // of the picture on the grid
  size_t left = 0, top = 0;        // its first column and row
  size_t factor = 1;               // of an enlargement; 0 for a reduction
};

Fitting FitOf(size_t width, size_t height);
// `image` must have a size within the decoders' limits.
void FitToGrid(const RgbaImage& image, RgbaPicture& out);
// The cell a point of the image lands on (the hot spot of a cursor).
void FitPoint(size_t width, size_t height, size_t& x, size_t& y);
