#include "render/screen_layout.h"

#include "core/pointer.h"
#include "render/graphics.h"
#include "render/matrix_panel.h"
#include "render/menu_panel.h"
#include "render/palette_panel.h"

void RedrawScreen(Editor& ed) {
  DrawMatrixPanel(ed);
  DrawMenuPanel(ed);
  DrawPreviewPanel(ed);
  DrawPalettePanel(ed);
  // Every panel hid the pointer, so the arrow is drawn without erasing.
  DrawPointerAfresh(ed);
}

void PopArrow(Editor& ed, LogicalPoint a, LogicalPoint b, LogicalPoint c) {
  Line(ed, a.x, a.y, b.x, b.y, 0);
  LineTo(ed, c.x, c.y, 0);
  LineTo(ed, a.x, a.y, 0);
}

void Corner(Editor& ed, double cx, double cy, Quarter q) { Arc(ed, cx, cy, CornerRadius, q); }
