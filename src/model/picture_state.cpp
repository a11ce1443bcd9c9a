#include "model/picture_state.h"

#include <utility>

namespace {

int& CellOf(Editor& ed, int i) { return ed.icon.cell[size_t(i / 32)][size_t(i % 32)]; }
int32_t& LevelOf(Editor& ed, int i) { return ed.palette.entry[size_t(i / 3)].level[size_t(i % 3)]; }

void SwapCell(Editor& ed, int i, int8_t& held, PictureChanges& c) {
  int& cell = CellOf(ed, i);
  if (cell == held) return;
  int8_t now = int8_t(cell);
  cell = held;
  held = now;
  c.cells.push_back(i);
}

void SwapFile(Editor& ed, HistoryStep& step, PictureChanges& c) {
  EditorState& s = ed.state;
  c.fileName = s.FileName != step.FileName;
  c.mode = s.SketchMode != step.SketchMode || s.PreviewShown != step.PreviewShown;
  std::swap(s.FileName, step.FileName);
  std::swap(s.SketchMode, step.SketchMode);
  std::swap(s.PreviewShown, step.PreviewShown);
}

}  // namespace

PictureState CapturePicture(const Editor& ed) {
  PictureState p;
  for (int i = 0; i < PictureCells; ++i)
    p.cells[size_t(i)] = int8_t(ed.icon.cell[size_t(i / 32)][size_t(i % 32)]);
  for (int i = 0; i < 48; ++i) p.levels[size_t(i)] = ed.palette.entry[size_t(i / 3)].level[size_t(i % 3)];
  p.HotSpotX = ed.state.HotSpotX;
  p.HotSpotY = ed.state.HotSpotY;
  p.FileName = ed.state.FileName;
  p.SketchMode = ed.state.SketchMode;
  p.PreviewShown = ed.state.PreviewShown;
  return p;
}

PictureChanges SwapStep(Editor& ed, HistoryStep& step) {
  PictureChanges c;
  for (CellValue& v : step.cells) SwapCell(ed, v.cell, v.value, c);
  for (size_t i = 0; i < step.grid.size(); ++i) SwapCell(ed, int(i), step.grid[i], c);
  for (LevelValue& v : step.levels) {
    int32_t& level = LevelOf(ed, v.level);
    c.levels = c.levels || level != v.value;
    std::swap(level, v.value);
  }
  if (step.hasHotSpot) {
    EditorState& s = ed.state;
    c.oldHotSpotX = s.HotSpotX;
    c.oldHotSpotY = s.HotSpotY;
    c.hotSpot = s.HotSpotX != step.HotSpotX || s.HotSpotY != step.HotSpotY;
    std::swap(s.HotSpotX, step.HotSpotX);
    std::swap(s.HotSpotY, step.HotSpotY);
  }
  if (step.hasFile) SwapFile(ed, step, c);
  return c;
}

PictureChanges ChangesBetween(const PictureState& before, const PictureState& after) {
  PictureChanges c;
  for (int i = 0; i < PictureCells; ++i)
    if (before.cells[size_t(i)] != after.cells[size_t(i)]) c.cells.push_back(i);
  c.hotSpot = before.HotSpotX != after.HotSpotX || before.HotSpotY != after.HotSpotY;
  c.oldHotSpotX = before.HotSpotX;
  c.oldHotSpotY = before.HotSpotY;
  return c;
}
