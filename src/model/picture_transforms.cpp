#include "model/picture_transforms.h"

namespace {

struct Cell {
  int x, y;
};

// Where the cell at (x, y) goes.
Cell Destination(PictureTransform t, int x, int y) {
  switch (t) {
    case PictureTransform::FlipLeftRight:
      return {31 - x, y};
    case PictureTransform::FlipTopBottom:
      return {x, 31 - y};
    case PictureTransform::RotateClockwise:
      return {31 - y, x};
    case PictureTransform::RotateAnticlockwise:
      return {y, 31 - x};
    case PictureTransform::ShiftLeft:
      return {(x + 31) % 32, y};
    case PictureTransform::ShiftRight:
      return {(x + 1) % 32, y};
    case PictureTransform::ShiftUp:
      return {x, (y + 31) % 32};
    case PictureTransform::ShiftDown:
      return {x, (y + 1) % 32};
  }
  return {x, y};
}

}  // namespace

void TransformPicture(Editor& ed, PictureTransform t) {
  IconImage moved;
  for (int x = 0; x < 32; ++x)
    for (int y = 0; y < 32; ++y) {
      Cell to = Destination(t, x, y);
      moved.cell[size_t(to.x)][size_t(to.y)] = ed.icon.cell[size_t(x)][size_t(y)];
    }
  ed.icon = moved;
  EditorState& s = ed.state;
  if (!OnGrid(s.HotSpotX, s.HotSpotY)) return;
  Cell hot = Destination(t, s.HotSpotX, s.HotSpotY);
  s.HotSpotX = hot.x;
  s.HotSpotY = hot.y;
}
