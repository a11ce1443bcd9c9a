#pragma once
// The Sketch Pad's strokes while the pad shows them, so that undo can take
// them back one at a time. A stroke is the lines drawn during one press
// (split where a key comes during it); the pad's next full redraw erases
// them all, and they go with it.
#include <vector>

struct SketchLine {
  double x0, y0, x1, y1;
  int colour;
};
using SketchStroke = std::vector<SketchLine>;

struct SketchStrokes {
  std::vector<SketchStroke> shown;   // oldest first
  std::vector<SketchStroke> undone;  // the last one taken back last
  bool open = false;                 // shown.back() takes the next line
};

// Adds a line to the open stroke, or starts a stroke with it (which drops
// the strokes taken back). True when it started one.
bool AddSketchLine(SketchStrokes& pad, const SketchLine& line);
// The press or key that drew ends: the next line starts a stroke.
inline void EndSketchStroke(SketchStrokes& pad) { pad.open = false; }
// Moves the newest stroke shown to the undone ones, or back; false when
// there is none.
bool TakeBackSketchStroke(SketchStrokes& pad);
bool RestoreSketchStroke(SketchStrokes& pad);
