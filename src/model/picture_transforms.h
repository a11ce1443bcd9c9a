#pragma once
// The whole-picture commands on the cells and the hot spot.
#include "model/editor.h"

enum class PictureTransform {
  FlipLeftRight,
  FlipTopBottom,
  RotateClockwise,
  RotateAnticlockwise,
  ShiftLeft,
  ShiftRight,
  ShiftUp,
  ShiftDown,
};

// Moves every cell, and a hot spot on the grid, as the transform says;
// shifts wrap around. A hot spot off the grid (from a foreign file) stays.
void TransformPicture(Editor& ed, PictureTransform t);
