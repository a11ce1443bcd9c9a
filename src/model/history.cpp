#include "model/history.h"

#include <algorithm>

namespace {

bool SameFile(const PictureState& a, const PictureState& b) {
  return a.FileName == b.FileName && a.SketchMode == b.SketchMode && a.PreviewShown == b.PreviewShown;
}

void KeepCells(HistoryStep& step, const PictureState& before, const PictureState& after) {
  for (int i = 0; i < PictureCells; ++i)
    if (before.cells[size_t(i)] != after.cells[size_t(i)])
      step.cells.push_back({uint16_t(i), before.cells[size_t(i)]});
  if (step.cells.size() > SparseCellLimit) {
    step.grid.assign(before.cells.begin(), before.cells.end());
    step.cells.clear();
  }
  step.cells.shrink_to_fit();
}

void DropOldest(History& h) {
  h.bytes -= StepBytes(h.steps.front());
  h.baseSerial = h.steps.front().serial;
  h.steps.pop_front();
  if (h.done > 0) --h.done;
}

}  // namespace

bool StepIsEmpty(const HistoryStep& s) {
  return s.cells.empty() && s.grid.empty() && s.levels.empty() && !s.hasHotSpot && !s.hasFile;
}

bool StepIsLevelsOnly(const HistoryStep& s) {
  return !s.levels.empty() && s.cells.empty() && s.grid.empty() && !s.hasHotSpot && !s.hasFile;
}

size_t StepBytes(const HistoryStep& s) {
  size_t name = s.FileName.capacity() > 15 ? s.FileName.capacity() + 1 : 0;  // beyond the inline buffer
  size_t channel = s.levelChannel.capacity() > 15 ? s.levelChannel.capacity() + 1 : 0;
  return sizeof(HistoryStep) + s.cells.capacity() * sizeof(CellValue) + s.grid.capacity() +
         s.levels.capacity() * sizeof(LevelValue) + name + channel;
}

HistoryStep StepBetween(const PictureState& before, const PictureState& after) {
  HistoryStep step;
  KeepCells(step, before, after);
  for (size_t i = 0; i < before.levels.size(); ++i)
    if (before.levels[i] != after.levels[i]) step.levels.push_back({uint8_t(i), before.levels[i]});
  step.levels.shrink_to_fit();
  if (before.HotSpotX != after.HotSpotX || before.HotSpotY != after.HotSpotY) {
    step.hasHotSpot = true;
    step.HotSpotX = before.HotSpotX;
    step.HotSpotY = before.HotSpotY;
  }
  if (!SameFile(before, after)) {
    step.hasFile = true;
    step.FileName = before.FileName;
    step.SketchMode = before.SketchMode;
    step.PreviewShown = before.PreviewShown;
  }
  return step;
}

void DropRedoSteps(History& h) {
  while (h.steps.size() > h.done) {
    h.bytes -= StepBytes(h.steps.back());
    h.steps.pop_back();
  }
}

void PushStep(History& h, HistoryStep step) {
  DropRedoSteps(h);
  step.serial = h.nextSerial++;
  h.bytes += StepBytes(step);
  h.steps.push_back(std::move(step));
  ++h.done;
  h.levelOpen = false;
  while (h.steps.size() > HistoryCapacity || (h.bytes > HistoryByteBudget && h.steps.size() > 1))
    DropOldest(h);
}

void JoinNewestStep(History& h, const HistoryStep& later) {
  HistoryStep& newest = h.steps[h.done - 1];
  h.bytes -= StepBytes(newest);
  for (const LevelValue& v : later.levels) {
    auto held = [&](const LevelValue& w) { return w.level == v.level; };
    if (std::none_of(newest.levels.begin(), newest.levels.end(), held)) newest.levels.push_back(v);
  }
  // The picture differs from what it was at this serial now.
  newest.serial = h.nextSerial++;
  h.bytes += StepBytes(newest);
}

uint64_t CurrentSerial(const History& h) { return h.done > 0 ? h.steps[h.done - 1].serial : h.baseSerial; }

bool Unsaved(const History& h) { return CurrentSerial(h) != h.savedSerial; }
