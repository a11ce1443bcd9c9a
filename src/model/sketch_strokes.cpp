#include "model/sketch_strokes.h"

#include <utility>

bool AddSketchLine(SketchStrokes& pad, const SketchLine& line) {
  const bool starts = !pad.open;
  if (starts) {
    pad.shown.emplace_back();
    pad.undone.clear();
    pad.open = true;
  }
  pad.shown.back().push_back(line);
  return starts;
}

bool TakeBackSketchStroke(SketchStrokes& pad) {
  if (pad.shown.empty()) return false;
  pad.undone.push_back(std::move(pad.shown.back()));
  pad.shown.pop_back();
  pad.open = false;
  return true;
}

bool RestoreSketchStroke(SketchStrokes& pad) {
  if (pad.undone.empty()) return false;
  pad.shown.push_back(std::move(pad.undone.back()));
  pad.undone.pop_back();
  pad.open = false;
  return true;
}
