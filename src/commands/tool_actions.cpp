#include "commands/tool_actions.h"

#include <array>
#include <cstdlib>

#include "commands/picture_redraw.h"
#include "commands/selection_commands.h"
#include "model/catch_all.h"
#include "model/selection.h"
#include "model/shapes.h"
#include "render/file_name_display.h"
#include "render/graphics.h"
#include "render/matrix_panel.h"
#include "render/pointer.h"
#include "render/selection_outline.h"

namespace {

using CellMarks = std::array<bool, 32 * 32>;

bool IsShape(Tool t) {
  return t == Tool::Line || t == Tool::Box || t == Tool::FilledBox || t == Tool::Ellipse ||
         t == Tool::FilledEllipse;
}

CellList Mirrored(const Editor& ed, const CellList& cells) {
  return ed.tools.mirror ? WithMirror(cells) : cells;
}

CellList ShapeCells(const Editor& ed) {
  const ToolState& t = ed.tools;
  const int x0 = t.startX, y0 = t.startY, x1 = t.endX, y1 = t.endY;
  switch (t.tool) {
    case Tool::Line:
      return Mirrored(ed, LineCells(x0, y0, x1, y1));
    case Tool::Box:
      return Mirrored(ed, BoxCells(x0, y0, x1, y1, false));
    case Tool::FilledBox:
      return Mirrored(ed, BoxCells(x0, y0, x1, y1, true));
    case Tool::Ellipse:
      return Mirrored(ed, EllipseCells(x0, y0, x1, y1, false));
    case Tool::FilledEllipse:
      return Mirrored(ed, EllipseCells(x0, y0, x1, y1, true));
    default:
      return {};
  }
}

int& Cell(Editor& ed, int i) { return ed.icon.cell[size_t(i / 32)][size_t(i % 32)]; }

// The cells that took the value, for the redraw.
CellList SetCells(Editor& ed, const CellList& cells, int value) {
  CellList changed;
  for (int i : cells)
    if (Cell(ed, i) != value) {
      Cell(ed, i) = value;
      changed.push_back(i);
    }
  return changed;
}

void Redraw(Editor& ed, const CellList& changed) {
  PictureChanges c;
  c.cells = changed;
  RedrawPictureChanges(ed, c);
  if (!changed.empty()) DrawSelectionOutline(ed);
}

// The marks that share the cells' edges, after cells were drawn.
void RedrawMarks(Editor& ed) {
  const EditorState& s = ed.state;
  Box(ed, s.LastCellX, s.LastCellY, s.LastCellX + 1, s.LastCellY + 1, 15);
  DrawHotSpotMarker(ed);
  DrawSelectionOutline(ed);
}

// A shape's cells over the grid, not yet in the picture: only the cells that
// join or leave the preview are drawn.
void ShowPreview(Editor& ed, const CellList& cells) {
  ToolState& t = ed.tools;
  if (!ed.state.MatrixOut || ed.state.SketchMode) return;
  CellMarks now{}, before{};
  for (int i : cells) now[size_t(i)] = true;
  for (int i : t.shown) before[size_t(i)] = true;
  HidePointer(ed);
  for (int i : t.shown)
    if (!now[size_t(i)]) DrawCell(ed, i / 32, i % 32, 0);
  for (int i : cells)
    if (!before[size_t(i)]) DrawCellAs(ed, i / 32, i % 32, ed.state.CurrentColour, 0);
  RedrawMarks(ed);
  t.shown = cells;
}

// The pencil's cell, as the design paints it: the last-cell outline moves
// there, and the hot-spot mark is mended where they share edges.
void PaintCell(Editor& ed, int x, int y) {
  EditorState& s = ed.state;
  auto nearHotSpot = [&](int cx, int cy) {
    return std::abs(cx - s.HotSpotX) < 2 && std::abs(cy - s.HotSpotY) < 2;
  };
  Box(ed, s.LastCellX, s.LastCellY, s.LastCellX + 1, s.LastCellY + 1, 0);
  if (nearHotSpot(s.LastCellX, s.LastCellY)) DrawHotSpotMarker(ed);
  s.LastCellX = x;
  s.LastCellY = y;
  ed.icon.cell[size_t(x)][size_t(y)] = s.CurrentColour;
  if (s.PreviewShown) PlotPreviewPixel(ed, x, y);
  DrawCell(ed, x, y, 15);
  if (nearHotSpot(x, y)) DrawHotSpotMarker(ed);
}

// The pencil over a run of cells in order; their mirror images are painted
// without moving the last-cell outline.
void PencilCells(Editor& ed, const CellList& cells) {
  for (int i : cells) PaintCell(ed, i / 32, i % 32);
  if (!ed.tools.mirror) return;
  CellMarks own{};
  for (int i : cells) own[size_t(i)] = true;
  CellList images;
  for (int i : cells) {
    const int m = CellIndex(31 - i / 32, i % 32);
    if (!own[size_t(m)]) images.push_back(m);
  }
  if (images.empty()) return;
  Redraw(ed, SetCells(ed, images, ed.state.CurrentColour));
}

// The pencil's usual case, one cell with no mirror: no lists.
bool PaintOneCell(Editor& ed, int x, int y) {
  if (ed.tools.mirror || !OnGrid(x, y)) return false;
  PaintCell(ed, x, y);
  return true;
}

void PencilDrag(Editor& ed, int x, int y) {
  ToolState& t = ed.tools;
  const bool near = std::abs(x - t.strokeX) <= 1 && std::abs(y - t.strokeY) <= 1;
  if (near && PaintOneCell(ed, x, y)) {
    t.strokeX = x;
    t.strokeY = y;
    return;
  }
  CellList cells = LineCells(t.strokeX, t.strokeY, x, y);
  // The cell before is painted already, unless the pointer stayed on it.
  if (cells.size() > 1 && cells.front() == CellIndex(t.strokeX, t.strokeY)) cells.erase(cells.begin());
  t.strokeX = x;
  t.strokeY = y;
  if (!cells.empty()) PencilCells(ed, cells);
}

// Fill and swap act at the press, and at its mirror image.
void RegionTool(Editor& ed, int x, int y) {
  const bool fill = ed.tools.tool == Tool::Fill;
  auto region = [&](int cx, int cy) {
    return fill ? FillRegion(ed.icon, cx, cy) : CellsOfValue(ed.icon, ed.icon.cell[size_t(cx)][size_t(cy)]);
  };
  CellList cells = region(x, y);
  if (ed.tools.mirror) {
    const CellList image = region(31 - x, y);
    cells.insert(cells.end(), image.begin(), image.end());
  }
  Redraw(ed, SetCells(ed, cells, ed.state.CurrentColour));
}

void EndShape(Editor& ed) {
  ToolState& t = ed.tools;
  const CellList cells = ShapeCells(ed);
  CellMarks made{};
  for (int i : cells) made[size_t(i)] = true;
  CellList stale;  // shown but not made: a mirror turned off meanwhile
  for (int i : t.shown)
    if (!made[size_t(i)]) stale.push_back(i);
  t.shown.clear();
  EditorState& s = ed.state;
  // The last-cell outline moves to the shape's end.
  if (OnGrid(s.LastCellX, s.LastCellY)) stale.push_back(CellIndex(s.LastCellX, s.LastCellY));
  s.LastCellX = t.endX;
  s.LastCellY = t.endY;
  CellList changed = SetCells(ed, cells, s.CurrentColour);
  changed.insert(changed.end(), stale.begin(), stale.end());
  Redraw(ed, changed);
}

}  // namespace

bool IsTwoPointTool(const Editor& ed) { return IsShape(ed.tools.tool) || ed.tools.tool == Tool::Select; }

void ToolPress(Editor& ed, int x, int y, bool shift) {
  ToolState& t = ed.tools;
  if (!OnGrid(x, y) || ed.state.SketchMode) return;
  AbandonPress(ed);
  t.pressed = true;
  t.startX = t.endX = x;
  t.startY = t.endY = y;
  switch (t.tool) {
    case Tool::Pencil: {
      const EditorState& s = ed.state;
      t.strokeX = x;
      t.strokeY = y;
      if (!shift && PaintOneCell(ed, x, y)) break;
      PencilCells(ed, shift ? LineCells(s.LastCellX, s.LastCellY, x, y) : CellList{CellIndex(x, y)});
      break;
    }
    case Tool::Fill:
    case Tool::Swap:
      RegionTool(ed, x, y);
      break;
    case Tool::Select:
      SelectionPress(ed, x, y);
      break;
    default:
      ShowPreview(ed, ShapeCells(ed));
      break;
  }
}

void ToolDrag(Editor& ed, int x, int y) {
  ToolState& t = ed.tools;
  if (!t.pressed) return;
  if (t.tool == Tool::Pencil) {
    PencilDrag(ed, x, y);
    return;
  }
  if (!OnGrid(x, y) || (x == t.endX && y == t.endY)) return;
  t.endX = x;
  t.endY = y;
  if (t.tool == Tool::Select)
    SelectionDrag(ed, x, y);
  else if (IsShape(t.tool))
    ShowPreview(ed, ShapeCells(ed));
}

void ToolRelease(Editor& ed) {
  ToolState& t = ed.tools;
  if (!t.pressed) return;
  if (IsShape(t.tool)) EndShape(ed);
  t.pressed = false;
  t.moving = false;
}

void AbandonPress(Editor& ed) {
  ToolState& t = ed.tools;
  t.pressed = false;
  t.moving = false;
  if (t.shown.empty()) return;
  CellList shown;
  shown.swap(t.shown);
  Redraw(ed, shown);
}

void ChooseTool(Editor& ed, Tool tool) {
  AbandonPress(ed);
  if (tool != Tool::Select) PutDownSelection(ed);
  ed.tools.tool = tool;
  CatchAllHandler([&] { ShowFileName(ed); });
}

void ToggleMirror(Editor& ed) {
  ed.tools.mirror = !ed.tools.mirror;
  CatchAllHandler([&] { ShowFileName(ed); });
}
