#include "core/painting.h"

#include <cmath>

#include "commands/tool_actions.h"
#include "render/graphics.h"
#include "render/matrix_panel.h"
#include "render/palette_panel.h"
#include "render/pointer.h"

namespace {

bool OnGrid(double x, double y) { return x >= 0 && x < 32 && y >= 0 && y < 32; }

void CellOutline(Editor& ed, int x, int y, int colour) { Box(ed, x, y, x + 1, y + 1, colour); }

int CellOf(double v) { return int(std::floor(v)); }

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

// The left button on a cell: a new press starts the tool there; a press that
// began off the grid starts only the pencil, as it always painted.
void LeftStep(Editor& ed, int x, int y) {
  const EditorState& s = ed.state;
  if (ed.tools.pressed)
    ToolDrag(ed, x, y);
  else if (!s.ButtonHeld || ed.tools.tool == Tool::Pencil)
    ToolPress(ed, x, y, s.Mouse.Shift && !s.ButtonHeld);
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

// A pencil stroke that leaves the grid paints up to its edge, and one that
// comes back in paints from there.
void OffGridStep(Editor& ed) {
  const EditorState& s = ed.state;
  if (!s.Mouse.LeftButton || s.SketchMode || !ed.tools.pressed || ed.tools.tool != Tool::Pencil) return;
  HidePointer(ed);
  ToolDrag(ed, CellOf(s.Mouse.MouseX), CellOf(s.Mouse.MouseY));
  ShowPointer(ed);
}

}  // namespace

void PaintStep(Editor& ed) {
  EditorState& s = ed.state;
  const double mx = s.Mouse.MouseX, my = s.Mouse.MouseY;
  if (!s.MatrixOut) return;
  if (!OnGrid(mx, my)) {
    OffGridStep(ed);
    return;
  }
  HidePointer(ed);
  const int x = CellOf(mx), y = CellOf(my);
  if (s.SketchMode)
    SketchStep(ed);
  else if (s.Mouse.LeftButton)
    LeftStep(ed, x, y);
  else
    PickCell(ed, x, y);
  ShowPointer(ed);
}

void ReleaseStep(Editor& ed) {
  ToolState& t = ed.tools;
  if (!t.pressed) return;
  const EditorState& s = ed.state;
  // A shape ends where the button came up, when that is on the grid.
  const double mx = s.Mouse.MouseX, my = s.Mouse.MouseY;
  if (t.tool != Tool::Pencil && s.MatrixOut && OnGrid(mx, my)) ToolDrag(ed, CellOf(mx), CellOf(my));
  ToolRelease(ed);
  ShowPointer(ed);
}
