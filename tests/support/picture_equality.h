#pragma once
// Pictures compared whole, for checks that undo and redo give back exactly
// what was there.
#include "model/history.h"

inline bool operator==(const PictureState& a, const PictureState& b) {
  return a.cells == b.cells && a.levels == b.levels && a.HotSpotX == b.HotSpotX && a.HotSpotY == b.HotSpotY &&
         a.FileName == b.FileName && a.SketchMode == b.SketchMode && a.PreviewShown == b.PreviewShown;
}
inline bool operator!=(const PictureState& a, const PictureState& b) { return !(a == b); }
