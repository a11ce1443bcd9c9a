#include "model/selection.h"

#include <algorithm>
#include <utility>

namespace {

int8_t& CellAt(Selection& sel, int i, int j) { return sel.cells[size_t(i * sel.height + j)]; }
int8_t CellAt(const Selection& sel, int i, int j) { return sel.cells[size_t(i * sel.height + j)]; }

bool InsideGrid(int x, int y, int w, int h) { return x >= 0 && y >= 0 && x + w <= 32 && y + h <= 32; }

}  // namespace

Selection MarkedSelection(int x0, int y0, int x1, int y1) {
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  x0 = std::clamp(x0, 0, 31), x1 = std::clamp(x1, 0, 31);
  y0 = std::clamp(y0, 0, 31), y1 = std::clamp(y1, 0, 31);
  Selection sel;
  sel.active = true;
  sel.x = x0;
  sel.y = y0;
  sel.width = x1 - x0 + 1;
  sel.height = y1 - y0 + 1;
  return sel;
}

void LiftSelection(Selection& sel, const IconImage& icon) {
  if (sel.lifted) return;
  sel.cells = SelectionCells(sel, icon);
  sel.under = icon;
  for (int i = 0; i < sel.width; ++i)
    for (int j = 0; j < sel.height; ++j)
      if (OnGrid(sel.x + i, sel.y + j)) sel.under.cell[size_t(sel.x + i)][size_t(sel.y + j)] = -1;
  sel.lifted = true;
}

IconImage Composite(const Selection& sel) {
  IconImage out = sel.under;
  for (int i = 0; i < sel.width; ++i)
    for (int j = 0; j < sel.height; ++j)
      if (OnGrid(sel.x + i, sel.y + j)) out.cell[size_t(sel.x + i)][size_t(sel.y + j)] = CellAt(sel, i, j);
  return out;
}

bool SelectionHolds(const Editor& ed) {
  const Selection& sel = ed.tools.selection;
  if (!sel.active || ed.state.SketchMode || ed.tools.tool != Tool::Select) return false;
  return !sel.lifted || Composite(sel).cell == ed.icon.cell;
}

std::vector<int8_t> SelectionCells(const Selection& sel, const IconImage& icon) {
  if (sel.lifted) return sel.cells;
  std::vector<int8_t> cells;
  for (int i = 0; i < sel.width; ++i)
    for (int j = 0; j < sel.height; ++j) {
      const int x = sel.x + i, y = sel.y + j;
      cells.push_back(int8_t(OnGrid(x, y) ? std::max(icon.cell[size_t(x)][size_t(y)], -1) : -1));
    }
  return cells;
}

bool TransformSelection(Selection& sel, PictureTransform t) {
  const int w = sel.width, h = sel.height;
  const bool quarter = t == PictureTransform::RotateClockwise || t == PictureTransform::RotateAnticlockwise;
  // The centre stays where it is, to the nearest cell.
  const int nx = quarter ? sel.x + (w - h) / 2 : sel.x, ny = quarter ? sel.y + (h - w) / 2 : sel.y;
  const int nw = quarter ? h : w, nh = quarter ? w : h;
  if (quarter && !InsideGrid(nx, ny, nw, nh)) return false;
  Selection out = sel;
  out.x = nx, out.y = ny, out.width = nw, out.height = nh;
  for (int i = 0; i < w; ++i)
    for (int j = 0; j < h; ++j) {
      int ti = i, tj = j;
      switch (t) {
        case PictureTransform::FlipLeftRight:
          ti = w - 1 - i;
          break;
        case PictureTransform::FlipTopBottom:
          tj = h - 1 - j;
          break;
        case PictureTransform::RotateClockwise:
          ti = h - 1 - j, tj = i;
          break;
        case PictureTransform::RotateAnticlockwise:
          ti = j, tj = w - 1 - i;
          break;
        case PictureTransform::ShiftLeft:
          ti = (i + w - 1) % w;
          break;
        case PictureTransform::ShiftRight:
          ti = (i + 1) % w;
          break;
        case PictureTransform::ShiftUp:
          tj = (j + h - 1) % h;
          break;
        case PictureTransform::ShiftDown:
          tj = (j + 1) % h;
          break;
      }
      CellAt(out, ti, tj) = CellAt(sel, i, j);
    }
  sel = std::move(out);
  return true;
}
