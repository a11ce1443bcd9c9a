#include "render/cell_cursor.h"

#include "model/coords.h"
#include "render/graphics.h"
#include "render/pointer.h"

namespace {

constexpr int RingInset = 2;  // pixels from the cell's border line to the ring

struct Ring {
  int left, top, right, bottom;
};

Ring RingOf(const Editor& ed, int x, int y) {
  return {ToPixelX(ed, x) + RingInset, ToPixelY(ed, y) + RingInset, ToPixelX(ed, x + 1) - RingInset,
          ToPixelY(ed, y + 1) - RingInset};
}

bool CursorOnScreen(const EditorState& s) {
  return s.CursorShown && GridShowsCells(s) && OnGrid(s.CursorX, s.CursorY);
}

}  // namespace

bool GridShowsCells(const EditorState& s) { return s.MatrixOut && !s.SketchMode; }

void DrawCellCursor(Editor& ed) {
  const EditorState& s = ed.state;
  if (!CursorOnScreen(s)) return;
  HidePointer(ed);
  const Ring r = RingOf(ed, s.CursorX, s.CursorY);
  // White outside black, so that one of them shows on any colour.
  RasterBox(ScreenOf(ed), r.left, r.top, r.right, r.bottom, 15);
  RasterBox(ScreenOf(ed), r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, 0);
}

void EraseCellCursor(Editor& ed) {
  const EditorState& s = ed.state;
  if (!CursorOnScreen(s)) return;
  HidePointer(ed);
  const Ring r = RingOf(ed, s.CursorX, s.CursorY);
  const int v = ed.icon.cell[size_t(s.CursorX)][size_t(s.CursorY)];
  Raster& screen = ScreenOf(ed);
  auto restore = [&](int px, int py) { PlotPixel(screen, px, py, v >= 0 ? v : CheckerColour(px, py)); };
  for (int inner = 0; inner < 2; ++inner) {
    const Ring q{r.left + inner, r.top + inner, r.right - inner, r.bottom - inner};
    for (int px = q.left; px <= q.right; ++px) {
      restore(px, q.top);
      restore(px, q.bottom);
    }
    for (int py = q.top; py <= q.bottom; ++py) {
      restore(q.left, py);
      restore(q.right, py);
    }
  }
}
