#include "model/coords.h"

#include <algorithm>
#include <cmath>

namespace {

// Bounds are stored in single precision and the scales computed from them,
// so that grid and panel edges fall on the same pixels every time.
LogicalWindow MakeWindow(float left, float top, float right, float bottom) {
  LogicalWindow w;
  w.left = left;
  w.top = top;
  w.right = right;
  w.bottom = bottom;
  w.scaleX = float(ScreenWidth - 1) / (right - left);
  w.scaleY = float(ScreenHeight - 1) / (bottom - top);
  return w;
}

}  // namespace

long long RoundHalfEven(double v) {
  if (!std::isfinite(v)) return 0;
  if (v > 1e15) return 1000000000000000LL;
  if (v < -1e15) return -1000000000000000LL;
  return std::llrint(v);  // default rounding mode is to nearest, ties to even
}

void SetWorldWindow(Editor& ed) {
  ed.gfx.System = CoordSystem::World;
  ed.gfx.Window = MakeWindow(-12.8f, -4.24f, 44.8f, 36.24f);
}

void SetTextGridWindow(Editor& ed) {
  ed.gfx.System = CoordSystem::TextGrid;
  ed.gfx.Window = MakeWindow(1.0f, 1.0f, 81.0f, 31.0f);
}

namespace {

// Far-off points stay far off screen instead of wrapping onto it.
int ClampedPixel(double v) {
  constexpr long long limit = 1LL << 30;
  return int(std::clamp(RoundHalfEven(v), -limit, limit));
}

}  // namespace

int ToPixelX(const Editor& ed, double x) {
  const LogicalWindow& w = ed.gfx.Window;
  return ClampedPixel((x - double(w.left)) * double(w.scaleX));
}

int ToPixelY(const Editor& ed, double y) {
  const LogicalWindow& w = ed.gfx.Window;
  return ClampedPixel((y - double(w.top)) * double(w.scaleY));
}

PixelPoint ToPixel(const Editor& ed, double x, double y) { return {ToPixelX(ed, x), ToPixelY(ed, y)}; }

float ToLogicalX(const Editor& ed, double column) {
  const LogicalWindow& w = ed.gfx.Window;
  return float(column / double(w.scaleX) + double(w.left));
}

float ToLogicalY(const Editor& ed, double row) {
  const LogicalWindow& w = ed.gfx.Window;
  return float(row / double(w.scaleY) + double(w.top));
}
