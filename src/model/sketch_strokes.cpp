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

namespace {

bool MoveNewest(std::vector<SketchStroke>& from, std::vector<SketchStroke>& to) {
  if (from.empty()) return false;
  to.push_back(std::move(from.back()));
  from.pop_back();
  return true;
}

}  // namespace

bool TakeBackSketchStroke(SketchStrokes& pad) {
  pad.open = false;
  return MoveNewest(pad.shown, pad.undone);
}

bool RestoreSketchStroke(SketchStrokes& pad) {
  pad.open = false;
  return MoveNewest(pad.undone, pad.shown);
}
