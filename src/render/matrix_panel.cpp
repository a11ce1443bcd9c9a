#include "render/matrix_panel.h"

#include <algorithm>

#include "model/catch_all.h"
#include "model/coords.h"
#include "render/cell_cursor.h"
#include "render/file_name_display.h"
#include "render/graphics.h"
#include "render/menu_panel.h"
#include "render/panel_frame.h"
#include "render/pointer.h"
#include "render/raster_ops.h"
#include "render/selection_outline.h"

namespace {

constexpr int GridCells = 32;

// The size of one screen pixel in logical units, taken through the mappings
// themselves so that the preview lands on whole pixels.
struct PixelSize {
  double w, h;
};

PixelSize OnePixel(const Editor& ed) {
  const LogicalWindow& win = ed.gfx.Window;
  double column = (0.0 - double(win.left)) * double(win.scaleX);
  double row = (0.0 - double(win.top)) * double(win.scaleY);
  return {double(ToLogicalX(ed, column + 1)), double(ToLogicalY(ed, row + 1))};
}

// The top-left pixel of the preview image for a given right and bottom edge.
struct PreviewOrigin {
  double left, top;
  PixelSize px;
};

PreviewOrigin PreviewAt(const Editor& ed, double right, double bottom) {
  PixelSize px = OnePixel(ed);
  return {right - 31 * px.w, bottom - 31 * px.h, px};
}

int PreviewColour(const Editor& ed, int x, int y) {
  int v = ed.icon.cell[size_t(x)][size_t(y)];
  return v >= 0 ? v : ed.state.TransparentDisplayColour;
}

// What the tile fill from the cell's centre gives, bounded by its outline:
// the checker over the whole interior, written directly (a fill of every
// transparent cell cost more than a full redraw).
void CheckerInterior(Editor& ed, int x, int y) {
  const PixelPoint a = ToPixel(ed, x, y), b = ToPixel(ed, x + 1, y + 1);
  Raster& screen = ScreenOf(ed);
  const int left = std::max(a.x + 1, 0), right = std::min(b.x, screen.width);
  for (int py = std::max(a.y + 1, 0); py < std::min(b.y, screen.height); ++py) {
    uint8_t* row = &screen.At(0, py);
    uint8_t colour = uint8_t(CheckerColour(left, py));
    for (int px = left; px < right; ++px, colour ^= 15) row[px] = colour;
  }
}

void DrawMatrixFrame(Editor& ed) {
  Line(ed, -1, 0, -1, 32);
  Corner(ed, 0, 32, Quarter::BottomLeft);
  Line(ed, 0, 33, 32, 33);
  Corner(ed, 32, 32, Quarter::BottomRight);
  Line(ed, 33, 32, 33, -5);
  Corner(ed, 0, 0, Quarter::TopLeft);
  Line(ed, 0, -1, 21, -1);
  Corner(ed, 21, -2, Quarter::BottomRight);  // the tab rises from the top edge
  Line(ed, 22, -2, 22, -5);
  Box(ed, 23, -3, 32, -1.5);
  Box(ed, 0, 0, 32, 32);
  Fill(ed, -0.5, 0, 15, 15);
  FilledBox(ed, 0, 0, 32, 32, 0);
  PopArrow(ed, {31.2, -3.2}, {31.8, -3.2}, {31.5, -3.8});
  PopArrow(ed, {31.2, 32.2}, {31.8, 32.2}, {31.5, 32.8});
}

void DrawMatrixBar(Editor& ed) {
  Line(ed, -1, -5, -1, -4);
  Corner(ed, 0, -4, Quarter::BottomLeft);
  Line(ed, 0, -3, 32, -3);
  Corner(ed, 32, -4, Quarter::BottomRight);
  Line(ed, 33, -4, 33, -5);
  Box(ed, 0, -5, 32, -4);
  Fill(ed, -0.5, -4, 15, 15);
  Box(ed, 0, -5, 32, -4, 0);
  PopArrow(ed, {31.2, -3.8}, {31.8, -3.8}, {31.5, -3.2});
}

// The grid, or the Sketch Pad's title, inside the frame.
void DrawMatrixContents(Editor& ed) {
  const EditorState& s = ed.state;
  if (s.SketchMode) {
    PrintAt(ed, 2, 51, " Sketch Pad");
    EndLine(ed);
    return;
  }
  for (int x = 0; x < GridCells; ++x)
    for (int y = 0; y < GridCells; ++y) DrawCell(ed, x, y, 0);
  Box(ed, s.LastCellX, s.LastCellY, s.LastCellX + 1, s.LastCellY + 1, 15);
}

// The about panel or the alert box below the popped-in bar.
void DrawMatrixMessage(Editor& ed) {
  if (ed.state.StatusMessage.empty())
    DrawAboutPanel(ed);
  else
    DrawAlertBox(ed);
}

}  // namespace

// Each part is drawn even when one before it fails, so that a fault in the
// frame still leaves the name line and the alert (and its state) in place.
void DrawMatrixPanel(Editor& ed) {
  HidePointer(ed);
  ed.sketch = SketchStrokes{};  // the canvas is cleared, and its strokes with it
  FilledBox(ed, -1, -5, 33, 33, 0);
  if (ed.state.MatrixOut) {
    CatchAllHandler([&] { DrawMatrixFrame(ed); });
    CatchAllHandler([&] { ShowFileName(ed); });
    CatchAllHandler([&] { DrawMatrixContents(ed); });
    CatchAllHandler([&] { DrawHotSpotMarker(ed); });
    CatchAllHandler([&] { DrawSelectionOutline(ed); });
    CatchAllHandler([&] { DrawCellCursor(ed); });
  } else {
    CatchAllHandler([&] { ShowFileName(ed); });
    ed.gfx.CurrentFg = 15;
    CatchAllHandler([&] { DrawMatrixBar(ed); });
    CatchAllHandler([&] { DrawMatrixMessage(ed); });
  }
  ed.gfx.CurrentFg = 15;
}

void DrawCell(Editor& ed, int x, int y, int outline) {
  if (!OnGrid(x, y)) return;
  DrawCellAs(ed, x, y, ed.icon.cell[size_t(x)][size_t(y)], outline);
}

void DrawCellAs(Editor& ed, int x, int y, int v, int outline) {
  if (!OnGrid(x, y)) return;
  HidePointer(ed);
  if (v >= 0) {
    FilledBox(ed, x, y, x + 1, y + 1, v);
    Box(ed, x, y, x + 1, y + 1, outline);
    return;
  }
  // The interior is filled in the colour the tile fill will replace, so both
  // outlines end with the same screen-anchored checkerboard.
  FilledBox(ed, x, y, x + 1, y + 1, outline == 0 ? 15 : 0);
  Box(ed, x, y, x + 1, y + 1, outline);
  CheckerInterior(ed, x, y);
}

void DrawHotSpotMarker(Editor& ed) {
  int x = ed.state.HotSpotX, y = ed.state.HotSpotY;
  // A hot spot from a foreign file may lie off the grid; its outline would
  // land on a neighbouring panel.
  if (!OnGrid(x, y)) return;
  HidePointer(ed);
  Box(ed, x, y, x + 1, y + 1, 0);
  Box(ed, x, y, x + 1, y + 1, 15, 0xAAAA);
}

void DrawPreviewPanel(Editor& ed) {
  const EditorState& s = ed.state;
  HidePointer(ed);
  double right = s.PreviewShown ? -9 : -12.25;
  double bottom = 0;
  PreviewOrigin o = PreviewAt(ed, right, bottom);
  double left = o.left, top = o.top;
  FilledBox(ed, -12.8, top - 1, -8, 1, 0);
  Line(ed, -13, top - 1, right, top - 1);
  Corner(ed, right, top, Quarter::TopRight);
  Line(ed, right + 1, top, right + 1, bottom);
  Corner(ed, right, bottom, Quarter::BottomRight);
  Line(ed, right, bottom + 1, left, bottom + 1);
  Corner(ed, left, bottom, Quarter::BottomLeft);  // meets the screen edge, which closes the shape
  Fill(ed, right, bottom, 15, 15);
  FilledBox(ed, left - o.px.w, top - o.px.h, right + o.px.w, bottom + o.px.h, 0);
  for (int x = 0; x < GridCells; ++x)
    for (int y = 0; y < GridCells; ++y)
      Plot(ed, o.px.w * x + left, o.px.h * y + top, s.PreviewShown ? PreviewColour(ed, x, y) : 0);
  ed.gfx.CurrentFg = 15;
}

void PlotPreviewPixel(Editor& ed, int x, int y) {
  if (!ed.state.PreviewShown || !OnGrid(x, y)) return;
  HidePointer(ed);
  PreviewOrigin o = PreviewAt(ed, -9, 0);
  Plot(ed, o.px.w * x + o.left, o.px.h * y + o.top, PreviewColour(ed, x, y));
}
