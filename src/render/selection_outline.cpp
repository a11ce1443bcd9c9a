#include "render/selection_outline.h"

#include <algorithm>

#include "model/selection.h"
#include "render/graphics.h"
#include "render/pointer.h"

namespace {

constexpr uint16_t DashStyle = 0xF0F0;  // unlike the hot spot's dots

struct Clipped {
  int x0, y0, x1, y1;
  bool empty;
};

Clipped ClipToGrid(int x, int y, int w, int h) {
  Clipped c{std::max(x, 0), std::max(y, 0), std::min(x + w, 32), std::min(y + h, 32), false};
  c.empty = c.x0 >= c.x1 || c.y0 >= c.y1;
  return c;
}

}  // namespace

void DrawSelectionOutline(Editor& ed) {
  if (!ed.state.MatrixOut || !SelectionHolds(ed)) return;
  const Selection& sel = ed.tools.selection;
  const Clipped c = ClipToGrid(sel.x, sel.y, sel.width, sel.height);
  if (c.empty) return;
  HidePointer(ed);
  Box(ed, c.x0, c.y0, c.x1, c.y1, 0);
  Box(ed, c.x0, c.y0, c.x1, c.y1, 15, DashStyle);
}

void ClearSelectionOutline(Editor& ed, int x, int y, int width, int height) {
  const Clipped c = ClipToGrid(x, y, width, height);
  if (c.empty || !ed.state.MatrixOut || ed.state.SketchMode) return;
  HidePointer(ed);
  Box(ed, c.x0, c.y0, c.x1, c.y1, 0);
}
