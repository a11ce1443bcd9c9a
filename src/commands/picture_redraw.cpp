#include "commands/picture_redraw.h"

#include <utility>

#include "model/catch_all.h"
#include "render/file_name_display.h"
#include "render/graphics.h"
#include "render/matrix_panel.h"
#include "render/palette_panel.h"
#include "render/palette_programming.h"
#include "render/pointer.h"

namespace {

// Beyond this many cells the whole preview is quicker than its pixels.
constexpr size_t PreviewPixelLimit = 64;

// Cells drawn as the full redraw draws them, then the two marks over them,
// since every cell's outline is shared with its neighbours.
void RedrawCells(Editor& ed, const PictureChanges& c) {
  std::vector<int> cells = c.cells;
  if (c.hotSpot && OnGrid(c.oldHotSpotX, c.oldHotSpotY)) cells.push_back(c.oldHotSpotX * 32 + c.oldHotSpotY);
  if (cells.empty() && !c.hotSpot) return;
  HidePointer(ed);
  for (int i : cells) DrawCell(ed, i / 32, i % 32, 0);
  const EditorState& s = ed.state;
  Box(ed, s.LastCellX, s.LastCellY, s.LastCellX + 1, s.LastCellY + 1, 15);
  DrawHotSpotMarker(ed);
}

void RedrawPreview(Editor& ed, const PictureChanges& c) {
  if (c.cells.size() > PreviewPixelLimit) {
    DrawPreviewPanel(ed);
    return;
  }
  for (int i : c.cells) PlotPreviewPixel(ed, i / 32, i % 32);
}

}  // namespace

void DrawSketchStroke(Editor& ed, const SketchStroke& stroke) {
  HidePointer(ed);
  for (const SketchLine& l : stroke) Line(ed, l.x0, l.y0, l.x1, l.y1, l.colour);
}

void RedrawSketchPad(Editor& ed) {
  SketchStrokes strokes = ed.sketch;
  CatchAllHandler([&] { DrawMatrixPanel(ed); });
  ed.sketch = std::move(strokes);
  for (const SketchStroke& stroke : ed.sketch.shown) CatchAllHandler([&] { DrawSketchStroke(ed, stroke); });
}

void RedrawPictureChanges(Editor& ed, const PictureChanges& c) {
  const EditorState& s = ed.state;
  bool centreDrawn = false, previewDrawn = false;
  if (c.fileName || c.mode) {
    // The popped-in centre shows nothing of the picture but its name.
    if (s.MatrixOut) {
      CatchAllHandler([&] { DrawMatrixPanel(ed); });
      centreDrawn = true;
    } else {
      CatchAllHandler([&] { ShowFileName(ed); });
    }
  }
  if (c.mode) {
    CatchAllHandler([&] { DrawPreviewPanel(ed); });
    previewDrawn = true;
    // The transparency choice is not offered on the Sketch Pad.
    CatchAllHandler([&] { DrawPalettePanel(ed); });
  }
  if (c.levels) {
    CatchAllHandler([&] { ProgramPalette(ed); });
    CatchAllHandler([&] { DrawMixer(ed); });
  }
  if (!centreDrawn && s.MatrixOut && !s.SketchMode) CatchAllHandler([&] { RedrawCells(ed, c); });
  // The pad shows no cells, but the hot-spot outline among its strokes.
  if (!centreDrawn && s.MatrixOut && s.SketchMode && c.hotSpot) RedrawSketchPad(ed);
  if (!previewDrawn && s.PreviewShown) CatchAllHandler([&] { RedrawPreview(ed, c); });
}
