#include "core/panel_clicks.h"

#include <cmath>

#include "model/coords.h"
#include "render/graphics.h"
#include "render/matrix_panel.h"
#include "render/menu_panel.h"
#include "render/palette_panel.h"
#include "render/pointer.h"

namespace {

bool InMenuColumn(double x) { return x > MenuItemLeft && x < MenuItemRight; }

// The menu takes no mouse input while a name is typed or an alert is up.
bool MenuListens(const EditorState& s) { return s.MenuOut && s.EntryMode.empty() && s.AlertState == 0; }

// The top of the first item whose row holds y, or 0 between items.
double MenuRowAt(const EditorState& s, double y) {
  for (double r : s.MenuRowTop)
    if (r < y && y < r + 1) return r;
  return 0;
}

int Floor(double v) { return int(std::floor(v)); }

}  // namespace

void UpdateMenuHover(Editor& ed) {
  EditorState& s = ed.state;
  // A pressed item freezes the hover until the release.
  if (s.MenuPressedRow != 0) return;
  if (MenuListens(s) && InMenuColumn(s.Mouse.MouseX)) {
    const double old = s.MenuHoverRow;
    s.MenuHoverRow = MenuRowAt(s, s.Mouse.MouseY);
    if (s.MenuHoverRow == old) return;
    HidePointer(ed);
    if (old != 0) DrawMenuHoverOff(ed, old);
    if (s.MenuHoverRow != 0) DrawMenuHoverOn(ed, s.MenuHoverRow);
  } else if (s.MenuHoverRow != 0) {
    HidePointer(ed);
    DrawMenuHoverOff(ed, s.MenuHoverRow);
    s.MenuHoverRow = 0;
  }
}

void MatrixArrowClick(Editor& ed) {
  EditorState& s = ed.state;
  if (Floor(s.Mouse.MouseX) != 31 || Floor(s.Mouse.MouseY) != -4) return;
  // An alert stays in force under the popped-out matrix.
  s.MatrixOut = !s.MatrixOut;
  DrawMatrixPanel(ed);
}

void PaletteArrowClick(Editor& ed) {
  EditorState& s = ed.state;
  if (Floor(s.Mouse.MouseX + 0.5) != 43 || Floor(s.Mouse.MouseY) != 3) return;
  s.PaletteOut = !s.PaletteOut;
  DrawPalettePanel(ed);
}

void MenuArrowClick(Editor& ed) {
  EditorState& s = ed.state;
  if (Floor(s.Mouse.MouseX) != -12 || Floor(s.Mouse.MouseY) != 8) return;
  s.MenuOut = !s.MenuOut;
  DrawMenuPanel(ed);
}

void MenuPressClick(Editor& ed) {
  EditorState& s = ed.state;
  if (!MenuListens(s) || !InMenuColumn(s.Mouse.MouseX)) return;
  s.MenuPressedRow = MenuRowAt(s, s.Mouse.MouseY);
  if (s.MenuPressedRow == 0) return;
  HidePointer(ed);
  // MenuHoverRow keeps its value, so the item stays without hover edges
  // after the release until the pointer moves to another item.
  if (s.MenuHoverRow != 0) DrawMenuHoverOff(ed, s.MenuHoverRow);
  DrawMenuPressed(ed, s.MenuPressedRow);
}

void OkPressClick(Editor& ed) {
  EditorState& s = ed.state;
  const double x = s.Mouse.MouseX, y = s.Mouse.MouseY;
  if (s.AlertState == 0 || !(x > 14.4 && x < 16.1 && y > 13.3 && y < 14.6)) return;
  HidePointer(ed);
  s.AlertState = -1;
  TextGridScope textGrid(ed);
  Line(ed, 41, 14, 38.75, 14, 0);
  LineTo(ed, 38.75, 14.875, 0);
  LineTo(ed, 41, 14.875, 15);
  LineTo(ed, 41, 14, 15);
  Plot(ed, 38.75, 14.875, 0);
  Plot(ed, 41, 14.875, 0);
  Plot(ed, 41, 14, 0);
}
