#include "render/screen_layout.h"

#include "model/catch_all.h"
#include "render/matrix_panel.h"
#include "render/menu_panel.h"
#include "render/palette_panel.h"
#include "render/pointer.h"

namespace {

// One region of the full redraw. A region that fails part-way leaves the
// others to be drawn, and the colour it may have left behind is put back.
void RedrawRegion(Editor& ed, void (*draw)(Editor&)) {
  CatchAllHandler([&] { draw(ed); });
  ed.gfx.CurrentFg = 15;
}

}  // namespace

void RedrawScreen(Editor& ed) {
  RedrawRegion(ed, DrawMatrixPanel);
  RedrawRegion(ed, DrawMenuPanel);
  RedrawRegion(ed, DrawPreviewPanel);
  RedrawRegion(ed, DrawPalettePanel);
  // Every panel hid the pointer, so the arrow is drawn without erasing.
  CatchAllHandler([&] { DrawPointerAfresh(ed); });
}
