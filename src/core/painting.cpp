#include "core/painting.h"

#include <cmath>
#include <cstdlib>

#include "render/graphics.h"
#include "render/matrix_panel.h"
#include "render/palette_panel.h"
#include "render/pointer.h"

namespace {

bool OnGrid(double x, double y) { return x >= 0 && x < 32 && y >= 0 && y < 32; }

// The hot-spot outline shares its edges with the eight cells around it.
bool NearHotSpot(const EditorState& s, int x, int y) {
  return std::abs(x - s.HotSpotX) < 2 && std::abs(y - s.HotSpotY) < 2;
}

void CellOutline(Editor& ed, int x, int y, int colour) { Box(ed, x, y, x + 1, y + 1, colour); }

void SketchStep(Editor& ed) {
  const EditorState& s = ed.state;
  // The first position of a stroke (or the first back on the pad) only
  // starts it; its predecessor lies off the pad.
  if (!OnGrid(s.DragPrevX, s.DragPrevY)) return;
  // Colours are taken modulo 16, so transparency draws as 15.
  const SketchLine line{s.DragPrevX, s.DragPrevY, s.Mouse.MouseX, s.Mouse.MouseY, s.CurrentColour & 15};
  // A new stroke is a new change: nothing undone before it is redone.
  if (AddSketchLine(ed.sketch, line)) DropRedoSteps(ed.history);
  Line(ed, line.x0, line.y0, line.x1, line.y1, line.colour);
}

void PaintCell(Editor& ed, int x, int y) {
  EditorState& s = ed.state;
  CellOutline(ed, s.LastCellX, s.LastCellY, 0);
  if (NearHotSpot(s, s.LastCellX, s.LastCellY)) DrawHotSpotMarker(ed);
  s.LastCellX = x;
  s.LastCellY = y;
  ed.icon.cell[size_t(x)][size_t(y)] = s.CurrentColour;
  if (s.PreviewShown) PlotPreviewPixel(ed, x, y);
  DrawCell(ed, x, y, 15);
  if (NearHotSpot(s, x, y)) DrawHotSpotMarker(ed);
}

void PickCell(Editor& ed, int x, int y) {
  EditorState& s = ed.state;
  const double t = ed.io.clock->SecondsSinceMidnight();
  // Just after midnight the difference is negative, and that counts too.
  if (t - s.PickTime < 1 && x == s.PickCellX && y == s.PickCellY && !s.ButtonHeld) {
    // A hot spot from a file made elsewhere may lie off the grid, where no
    // mark was drawn and the outline would land on another panel.
    if (OnGrid(s.HotSpotX, s.HotSpotY)) CellOutline(ed, s.HotSpotX, s.HotSpotY, 0);
    s.HotSpotX = x;
    s.HotSpotY = y;
    DrawHotSpotMarker(ed);
  } else {
    s.PickTime = t;
    s.PickCellX = x;
    s.PickCellY = y;
  }
  s.CurrentColour = ed.icon.cell[size_t(x)][size_t(y)];
  DrawMixer(ed);
}

}  // namespace

void PaintStep(Editor& ed) {
  EditorState& s = ed.state;
  const double mx = s.Mouse.MouseX, my = s.Mouse.MouseY;
  if (!OnGrid(mx, my) || !s.MatrixOut) return;
  HidePointer(ed);
  const int x = int(std::floor(mx)), y = int(std::floor(my));
  if (s.SketchMode)
    SketchStep(ed);
  else if (s.Mouse.LeftButton)
    PaintCell(ed, x, y);
  else
    PickCell(ed, x, y);
  ShowPointer(ed);
}
