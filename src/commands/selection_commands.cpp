#include "commands/selection_commands.h"

#include <algorithm>

#include "codecs/clipboard_text.h"
#include "codecs/other_formats.h"
#include "commands/alerts.h"
#include "commands/picture_redraw.h"
#include "model/catch_all.h"
#include "model/selection.h"
#include "render/graphics.h"
#include "render/matrix_panel.h"
#include "render/selection_outline.h"

namespace {

const char* const NoPicture = "The clipboard holds no picture";
const char* const NoClipboard = "The clipboard cannot be reached";

Selection& Sel(Editor& ed) { return ed.tools.selection; }

// The outline's lines back to plain grid, and the marks that share them.
void EraseSelectionOutline(Editor& ed, int x, int y, int width, int height) {
  ClearSelectionOutline(ed, x, y, width, height);
  const EditorState& s = ed.state;
  if (!s.MatrixOut || s.SketchMode) return;
  Box(ed, s.LastCellX, s.LastCellY, s.LastCellX + 1, s.LastCellY + 1, 15);
  DrawHotSpotMarker(ed);
}

// Lays the picture to `after`, redrawing only the cells that change and the
// outline around the selection as it is now.
void ShowPicture(Editor& ed, const IconImage& after, const Selection& old) {
  PictureChanges c;
  for (int x = 0; x < 32; ++x)
    for (int y = 0; y < 32; ++y)
      if (ed.icon.cell[size_t(x)][size_t(y)] != after.cell[size_t(x)][size_t(y)])
        c.cells.push_back(x * 32 + y);
  ed.icon = after;
  CatchAllHandler([&] {
    if (old.active) EraseSelectionOutline(ed, old.x, old.y, old.width, old.height);
  });
  CatchAllHandler([&] { RedrawPictureChanges(ed, c); });
  CatchAllHandler([&] { DrawSelectionOutline(ed); });
}

void Reselect(Editor& ed, Selection next) {
  const Selection old = Sel(ed);
  Sel(ed) = std::move(next);
  ShowPicture(ed, Sel(ed).lifted ? Composite(Sel(ed)) : ed.icon, old);
}

bool Holds(const Editor& ed) { return SelectionHolds(ed); }

bool Inside(const Selection& sel, int x, int y) {
  return x >= sel.x && x < sel.x + sel.width && y >= sel.y && y < sel.y + sel.height;
}

ClipCells ClipOf(const Editor& ed) {
  const Selection& sel = ed.tools.selection;
  return {sel.width, sel.height, SelectionCells(sel, ed.icon), ed.palette};
}

// The selection's cells gone: lifted ones show what lies under them, marked
// ones turn transparent. The rectangle stays, marked.
void ClearSelection(Editor& ed) {
  Selection next = Sel(ed);
  IconImage after = next.lifted ? next.under : ed.icon;
  if (!next.lifted)
    for (int i = 0; i < next.width; ++i)
      for (int j = 0; j < next.height; ++j) after.cell[size_t(next.x + i)][size_t(next.y + j)] = -1;
  // What stays marked is the part on the grid.
  const int x0 = std::max(next.x, 0), y0 = std::max(next.y, 0);
  const int x1 = std::min(next.x + next.width, 32) - 1, y1 = std::min(next.y + next.height, 32) - 1;
  const Selection old = Sel(ed);
  Sel(ed) = x0 <= x1 && y0 <= y1 ? MarkedSelection(x0, y0, x1, y1) : Selection{};
  ShowPicture(ed, after, old);
}

bool Refuse(Editor& ed, const char* message) {
  ed.state.StatusMessage = message;
  CatchAllHandler([&] { ShowResult(ed); });
  return false;
}

// The clipboard's picture as cells in this palette, or false.
bool PastedCells(Editor& ed, ClipCells& clip) {
  const ClipboardContents got = ed.io.clipboard->Contents();
  if (ReadClipboardText(got.text, clip)) {
    MapColours(clip, ed.palette);
    return true;
  }
  if (got.picture.empty()) return false;
  LoadedPicture p = ReadPngBytes({got.picture.data(), got.picture.size()}, ed.palette);
  if (!p.loaded) return false;
  clip = {32, 32, {}, p.palette};
  for (int i = 0; i < 32; ++i)
    for (int j = 0; j < 32; ++j)
      clip.cells.push_back(int8_t(std::max(p.icon.cell[size_t(i)][size_t(j)], -1)));
  MapColours(clip, ed.palette);
  return true;
}

}  // namespace

void SelectionPress(Editor& ed, int x, int y) {
  ToolState& t = ed.tools;
  if (Holds(ed) && Inside(Sel(ed), x, y)) {
    LiftSelection(Sel(ed), ed.icon);
    t.moving = true;
    t.grabX = Sel(ed).x;
    t.grabY = Sel(ed).y;
    return;
  }
  PutDownSelection(ed);
  Reselect(ed, MarkedSelection(x, y, x, y));
}

void SelectionDrag(Editor& ed, int x, int y) {
  ToolState& t = ed.tools;
  if (!t.moving) {
    Reselect(ed, MarkedSelection(t.startX, t.startY, x, y));
    return;
  }
  if (!Holds(ed)) return;
  Selection next = Sel(ed);
  next.x = t.grabX + x - t.startX;
  next.y = t.grabY + y - t.startY;
  Reselect(ed, std::move(next));
}

void PutDownSelection(Editor& ed) {
  Selection& sel = Sel(ed);
  if (!sel.active) return;
  const bool shown = Holds(ed);
  const Selection old = sel;
  sel = Selection{};
  if (shown) CatchAllHandler([&] { EraseSelectionOutline(ed, old.x, old.y, old.width, old.height); });
}

bool SelectAllCommand(Editor& ed) {
  PutDownSelection(ed);
  Reselect(ed, MarkedSelection(0, 0, 31, 31));
  return true;
}

bool CopyCommand(Editor& ed) {
  if (!Holds(ed)) return false;
  if (!ed.io.clipboard || !ed.io.clipboard->PutText(ClipboardText(ClipOf(ed))))
    return Refuse(ed, NoClipboard);
  return true;
}

bool CutCommand(Editor& ed) {
  if (!CopyCommand(ed)) return false;
  ClearSelection(ed);
  return true;
}

bool DeleteSelectionCommand(Editor& ed) {
  if (!Holds(ed)) return false;
  ClearSelection(ed);
  return true;
}

bool ReadPaste(Editor& ed, ClipCells& clip) {
  if (!ed.io.clipboard) return Refuse(ed, NoClipboard);
  if (!PastedCells(ed, clip)) return Refuse(ed, NoPicture);
  return true;
}

void PasteCells(Editor& ed, ClipCells clip) {
  PutDownSelection(ed);
  const MouseState& m = ed.state.Mouse;
  const bool onGrid = ed.state.MatrixOut && m.MouseX >= 0 && m.MouseX < 32 && m.MouseY >= 0 && m.MouseY < 32;
  Selection next;
  next.active = next.lifted = next.pasted = true;
  next.x = onGrid ? int(m.MouseX) : 0;
  next.y = onGrid ? int(m.MouseY) : 0;
  next.width = clip.width;
  next.height = clip.height;
  next.cells = std::move(clip.cells);
  next.under = ed.icon;
  Reselect(ed, std::move(next));
}

bool DropSelectionCommand(Editor& ed) {
  if (!Holds(ed)) return false;
  if (!Sel(ed).pasted) {
    PutDownSelection(ed);
    return true;
  }
  const Selection old = Sel(ed);
  const IconImage under = old.under;
  Sel(ed) = Selection{};
  ShowPicture(ed, under, old);
  return true;
}

bool SelectionTransformCommand(Editor& ed, PictureTransform t) {
  if (!Holds(ed)) return false;
  Selection next = Sel(ed);
  LiftSelection(next, ed.icon);
  if (!TransformSelection(next, t)) return false;
  Reselect(ed, std::move(next));
  return true;
}
