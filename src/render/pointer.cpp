#include "render/pointer.h"

#include <algorithm>

#include "model/coords.h"
#include "render/graphics.h"

void BuildPointerSprite(Editor& ed) {
  Raster& screen = ScreenOf(ed);
  PlotPixel(screen, 0, 0, 15);
  ed.gfx.LastX = 0;
  ed.gfx.LastY = 0;
  ed.gfx.MacroColour = 15;
  RunStrokeMacro(ed, "D14E4R6H9");
  for (int j = 0; j < 15; ++j)
    for (int i = 0; i < 11; ++i) ed.sprite.pixel[size_t(j)][size_t(i)] = screen.At(i, j);
}

void InitMouse(Editor& ed) {
  MouseState& m = ed.state.Mouse;
  m.MousePixelX = 0;
  m.MousePixelY = 0;
  m.LeftButton = false;
  m.RightButton = false;
}

void PollMouse(Editor& ed) {
  MouseReading r = ed.io.mouse->ReadMouse();
  ed.io.mouse->SetHorizontalRange(0, ScreenWidth - 1);
  ed.io.mouse->SetVerticalRange(0, ScreenHeight - 1);
  MouseState& m = ed.state.Mouse;
  m.MousePixelX = r.x;
  m.MousePixelY = r.y;
  m.LeftButton = (r.buttons & 1) != 0;
  m.RightButton = (r.buttons & 2) != 0;
  m.Shift = r.shift;
}

void XorPointer(Editor& ed, double x, double y) {
  Raster& screen = ScreenOf(ed);
  PixelPoint p = ToPixel(ed, x, y);
  screen.MarkChanged(p.x, p.y, int64_t(p.x) + 10, int64_t(p.y) + 14);
  for (int j = 0; j < 15; ++j)
    for (int i = 0; i < 11; ++i) {
      uint8_t bits = ed.sprite.pixel[size_t(j)][size_t(i)];
      if (bits && screen.Contains(p.x + i, p.y + j)) screen.At(p.x + i, p.y + j) ^= bits;
    }
}

void HidePointer(Editor& ed) {
  if (!ed.state.PointerVisible) return;
  XorPointer(ed, ed.state.PointerX, ed.state.PointerY);
  ed.state.PointerVisible = false;
}

void ShowPointer(Editor& ed) {
  if (ed.state.PointerVisible) return;
  XorPointer(ed, ed.state.PointerX, ed.state.PointerY);
  ed.state.PointerVisible = true;
}

namespace {

void LimitPointerPixels(MouseState& m) {
  m.MousePixelX = std::min(m.MousePixelX, double(PointerMaxPixelX));
  m.MousePixelY = std::min(m.MousePixelY, double(PointerMaxPixelY));
}

}  // namespace

void TrackPointer(Editor& ed) {
  PollMouse(ed);
  EditorState& s = ed.state;
  LimitPointerPixels(s.Mouse);
  s.Mouse.MouseX = ToLogicalX(ed, s.Mouse.MousePixelX);
  s.Mouse.MouseY = ToLogicalY(ed, s.Mouse.MousePixelY);
  if (s.Mouse.MouseX != s.PointerX || s.Mouse.MouseY != s.PointerY) {
    if (s.PointerVisible) XorPointer(ed, s.PointerX, s.PointerY);
    XorPointer(ed, s.Mouse.MouseX, s.Mouse.MouseY);
    s.PointerVisible = true;
    s.PointerX = s.Mouse.MouseX;
    s.PointerY = s.Mouse.MouseY;
    s.PointerMoved = true;
  }
  ShowPointer(ed);
}

void DrawPointerAfresh(Editor& ed) {
  PollMouse(ed);
  MouseState m = ed.state.Mouse;
  LimitPointerPixels(m);
  float x = ToLogicalX(ed, m.MousePixelX);
  float y = ToLogicalY(ed, m.MousePixelY);
  XorPointer(ed, x, y);
  ed.state.PointerVisible = true;
  ed.state.PointerX = x;
  ed.state.PointerY = y;
}
