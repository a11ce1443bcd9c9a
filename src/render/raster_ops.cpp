#include "render/raster_ops.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#include "platform/font8x16.h"

namespace {

// Coordinates may come from far off the raster (±2^31), so the exact
// arithmetic below is done in 64 and 128 bits.
__extension__ typedef __int128 Wide;

void Put(Raster& r, int64_t x, int64_t y, uint8_t colour) {
  if (x >= 0 && y >= 0 && x < r.width && y < r.height) r.At(int(x), int(y)) = colour;
}

// floor(a / b) for b > 0.
Wide FloorDiv(Wide a, Wide b) {
  constexpr Wide small = Wide(1) << 62;
  if (a > -small && a < small && b < small) {  // the usual case, without 128-bit division
    int64_t q = int64_t(a) / int64_t(b);
    if ((int64_t(a) % int64_t(b) != 0) && (a < 0)) --q;
    return q;
  }
  Wide q = a / b;
  if ((a % b != 0) && (a < 0)) --q;
  return q;
}

// floor(sqrt(v)) for v >= 0.
Wide ISqrt(Wide v) {
  if (v <= 0) return 0;
  if (v < (Wide(1) << 52)) {  // exact enough in a double; polished below
    int64_t s = int64_t(std::sqrt(double(int64_t(v))));
    while (s > 0 && Wide(s) * s > v) --s;
    while (Wide(s + 1) * (s + 1) <= v) ++s;
    return s;
  }
  // A double's estimate is enough for Newton; a long double would bring a
  // software float library into the page.
  Wide s = Wide(std::sqrt(double(v)));
  for (int i = 0; i < 4 && s > 0; ++i) s = (s + v / s) / 2;  // Newton polishes the estimate
  while (s > 0 && s * s > v) --s;
  while ((s + 1) * (s + 1) <= v) ++s;
  return s;
}

// The range [lo, hi] of t >= 0 for which base + sign * t lies in [0, size - 1];
// empty when lo > hi.
void OnRasterSpan(int64_t base, int sign, int size, int64_t& lo, int64_t& hi) {
  if (sign > 0) {
    lo = -base;
    hi = int64_t(size) - 1 - base;
  } else {
    lo = base - (int64_t(size) - 1);
    hi = base;
  }
  lo = std::max<int64_t>(lo, 0);
}

// The minor-axis offset of step i of a line whose major extent is `major`
// and minor extent `minor` (0 <= minor <= major, major > 0): the nearest
// whole offset, halves rounding up.
int64_t MinorOffset(int64_t i, int64_t major, int64_t minor) {
  return int64_t(FloorDiv(Wide(2) * i * minor + major, Wide(2) * major));
}

// One quarter of the ellipse x^2/rx^2 + y^2/ry^2 = 1 around (cx, cy), in the
// quadrant of signs (sx, sy) (screen y grows downward). The flat part is
// stepped along x, the steep part along y, each point placed by exact integer
// midpoint rounding so the quarter is 8-connected and includes both axis ends.
// Only the steps whose stepping coordinate lands on the raster are visited,
// so huge radii cost no more than small ones.
void QuarterEllipse(Raster& r, int64_t cx, int64_t cy, int64_t rx, int64_t ry, int sx, int sy,
                    uint8_t colour) {
  if (rx < 0 || ry < 0) return;
  r.MarkChanged(cx, cy, cx + sx * rx, cy + sy * ry);
  if (rx == 0 || ry == 0) {
    // Degenerate: the quarter is a segment along an axis.
    int64_t lo, hi;
    if (rx == 0) {
      OnRasterSpan(cy, sy, r.height, lo, hi);
      hi = std::min(hi, ry);
      for (int64_t t = lo; t <= hi; ++t) Put(r, cx, cy + sy * t, colour);
    } else {
      OnRasterSpan(cx, sx, r.width, lo, hi);
      hi = std::min(hi, rx);
      for (int64_t t = lo; t <= hi; ++t) Put(r, cx + sx * t, cy, colour);
    }
    return;
  }
  const Wide a2 = Wide(rx) * rx, b2 = Wide(ry) * ry;
  // The offset along the other axis at step t of an axis of radius p, the
  // other radius q: the largest k with (2k - 1)^2 <= 4 q^2 (p^2 - t^2) / p^2.
  auto other = [](int64_t t, Wide p2, Wide q2) {
    Wide s = ISqrt(FloorDiv(Wide(4) * q2 * (p2 - Wide(t) * t), p2));
    return int64_t((s + 1) / 2);
  };
  // The last step whose slope is still at most one: q2 * t <= p2 * other(t).
  auto lastFlat = [&](int64_t p, Wide p2, Wide q2) {
    int64_t lo = 0, hi = p;
    while (lo < hi) {
      int64_t mid = lo + (hi - lo + 1) / 2;
      if (q2 * mid <= p2 * other(mid, p2, q2))
        lo = mid;
      else
        hi = mid - 1;
    }
    return lo;
  };
  // Where the slopes pass one the two walks may leave a gap on a narrow
  // ellipse; each walk then goes on until it reaches the other's last point.
  const int64_t flatX = lastFlat(rx, a2, b2), flatY = lastFlat(ry, b2, a2);
  const int64_t endX = std::max(flatX, other(flatY, b2, a2) - 1);
  const int64_t endY = std::max(flatY, other(flatX, a2, b2) - 1);
  int64_t lo, hi;
  // Along x: points (cx + sx t, cy + sy y(t)).
  OnRasterSpan(cx, sx, r.width, lo, hi);
  hi = std::min(hi, endX);
  for (int64_t t = lo; t <= hi; ++t) Put(r, cx + sx * t, cy + sy * other(t, a2, b2), colour);
  // Along y: points (cx + sx x(t), cy + sy t).
  OnRasterSpan(cy, sy, r.height, lo, hi);
  hi = std::min(hi, endY);
  for (int64_t t = lo; t <= hi; ++t) Put(r, cx + sx * other(t, b2, a2), cy + sy * t, colour);
}

void QuarterSigns(Quarter q, int& sx, int& sy) {
  switch (q) {
    case Quarter::TopRight:
      sx = 1, sy = -1;
      break;
    case Quarter::TopLeft:
      sx = -1, sy = -1;
      break;
    case Quarter::BottomLeft:
      sx = -1, sy = 1;
      break;
    case Quarter::BottomRight:
      sx = 1, sy = 1;
      break;
  }
}

// Scanline flood fill of the 4-connected area of non-border pixels around the
// seed. When the fill colour differs from the border (or varies, as the
// checker does), the area is first marked with a value no colour has, which
// keeps the fill finite, and the marked spans then take their colours. Each
// span remembers the span it grew from, so the row back towards it is only
// scanned beyond that span. The cost follows the area, not the raster.
template <typename ColourAt>
void FloodFill(Raster& r, int x, int y, int border, ColourAt colourAt) {
  if (!r.Contains(x, y)) return;
  constexpr uint8_t mark = 0x80;
  const uint8_t stop = uint8_t(border & 15);
  if (r.At(x, y) == stop) return;
  bool direct = false;  // filled pixels become border pixels themselves
  if constexpr (std::is_integral_v<ColourAt>) direct = uint8_t(colourAt & 15) == stop;
  const uint8_t fill = direct ? stop : mark;
  const int w = r.width;
  auto pixelRow = [&](int py) { return &r.At(0, py); };
  struct Seed {
    int x, y, dir, parentLeft, parentRight;  // grown from row y - dir, span [parentLeft, parentRight]
  };
  struct Span {
    int y, left, right;
  };
  std::vector<Seed> stack{{x, y, 0, 1, 0}};
  std::vector<Span> spans;
  int changedLeft = x, changedRight = x, changedTop = y, changedBottom = y;
  auto scan = [&](int ny, int from, int to, int dir, int left, int right) {
    const uint8_t* near = pixelRow(ny);
    for (int px = from; px <= to;) {
      while (px <= to && (near[px] == stop || near[px] == mark)) ++px;
      if (px > to) break;
      stack.push_back({px, ny, dir, left, right});
      while (px <= to && near[px] != stop && near[px] != mark) ++px;
    }
  };
  while (!stack.empty()) {
    const Seed s = stack.back();
    stack.pop_back();
    uint8_t* pixels = pixelRow(s.y);
    if (pixels[s.x] == stop || pixels[s.x] == mark) continue;
    int left = s.x, right = s.x;
    while (left > 0 && pixels[left - 1] != stop && pixels[left - 1] != mark) --left;
    while (right < w - 1 && pixels[right + 1] != stop && pixels[right + 1] != mark) ++right;
    std::fill(pixels + left, pixels + right + 1, fill);
    changedLeft = std::min(changedLeft, left);
    changedRight = std::max(changedRight, right);
    changedTop = std::min(changedTop, s.y);
    changedBottom = std::max(changedBottom, s.y);
    if (!direct) spans.push_back({s.y, left, right});
    for (int dir : {-1, 1}) {
      const int ny = s.y + dir;
      if (ny < 0 || ny >= r.height) continue;
      if (dir == -s.dir) {  // back towards the parent: only beyond its span
        scan(ny, left, std::min(right, s.parentLeft - 1), dir, left, right);
        scan(ny, std::max(left, s.parentRight + 1), right, dir, left, right);
      } else {
        scan(ny, left, right, dir, left, right);
      }
    }
  }
  r.MarkChanged(changedLeft, changedTop, changedRight, changedBottom);
  for (const Span& span : spans) {
    uint8_t* pixels = pixelRow(span.y);
    if constexpr (std::is_integral_v<ColourAt>) {
      std::fill(pixels + span.left, pixels + span.right + 1, uint8_t(colourAt & 15));
    } else {
      for (int px = span.left; px <= span.right; ++px) pixels[px] = uint8_t(colourAt(px, span.y) & 15);
    }
  }
}

}  // namespace

void PlotPixel(Raster& r, int x, int y, int colour) {
  if (!r.Contains(x, y)) return;
  r.At(x, y) = uint8_t(colour & 15);
  r.changed.Mark(x, y, x, y);
}

void RasterLine(Raster& r, int x0, int y0, int x1, int y1, int colour, uint16_t style) {
  const uint8_t c = uint8_t(colour & 15);
  r.MarkChanged(x0, y0, x1, y1);
  const int64_t dx = int64_t(x1) - x0, dy = int64_t(y1) - y0;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  // Work along the major axis: a = major coordinate, b = minor coordinate.
  const int64_t a0 = xMajor ? x0 : y0, b0 = xMajor ? y0 : x0;
  const int64_t da = xMajor ? dx : dy, db = xMajor ? dy : dx;
  const int sa = da < 0 ? -1 : 1, sb = db < 0 ? -1 : 1;
  const int64_t major = std::llabs(da), minor = std::llabs(db);
  const int aSize = xMajor ? r.width : r.height, bSize = xMajor ? r.height : r.width;
  auto styled = [&](int64_t i) { return (style >> (15 - int(i & 15))) & 1; };
  auto plot = [&](int64_t a, int64_t b) {
    if (xMajor)
      Put(r, a, b, c);
    else
      Put(r, b, a, c);
  };
  if (major == 0) {
    if (styled(0)) plot(a0, b0);
    return;
  }
  if (minor == 0) {  // most lines: one clipped run along the major axis
    if (b0 < 0 || b0 >= bSize) return;
    int64_t lo, hi;
    OnRasterSpan(a0, sa, aSize, lo, hi);
    hi = std::min(hi, major);
    if (lo > hi) return;
    const int64_t first = std::min(a0 + sa * lo, a0 + sa * hi), last = std::max(a0 + sa * lo, a0 + sa * hi);
    if (style == SolidStyle) {
      if (xMajor) {
        std::fill(&r.At(int(first), int(b0)), &r.At(int(last), int(b0)) + 1, c);
      } else {
        for (int64_t a = first; a <= last; ++a) r.At(int(b0), int(a)) = c;
      }
      return;
    }
    for (int64_t i = lo; i <= hi; ++i)
      if (styled(i)) plot(a0 + sa * i, b0);
    return;
  }
  // Steps whose major coordinate is on the raster...
  int64_t lo, hi;
  OnRasterSpan(a0, sa, aSize, lo, hi);
  hi = std::min(hi, major);
  if (lo > hi) return;
  // ...narrowed to those whose minor coordinate is too. The offset grows
  // with the step, so each bound is found by bisection.
  auto minorAt = [&](int64_t i) { return b0 + sb * MinorOffset(i, major, minor); };
  auto firstStep = [&](int64_t from, int64_t to, auto pred) {  // first i in [from, to] with pred, or to + 1
    while (from <= to) {
      int64_t mid = from + (to - from) / 2;
      if (pred(mid))
        to = mid - 1;
      else
        from = mid + 1;
    }
    return from;
  };
  const int64_t bMax = int64_t(bSize) - 1;
  if (sb > 0) {
    lo = firstStep(lo, hi, [&](int64_t i) { return minorAt(i) >= 0; });
    hi = firstStep(lo, hi, [&](int64_t i) { return minorAt(i) > bMax; }) - 1;
  } else {
    lo = firstStep(lo, hi, [&](int64_t i) { return minorAt(i) <= bMax; });
    hi = firstStep(lo, hi, [&](int64_t i) { return minorAt(i) < 0; }) - 1;
  }
  if (lo > hi) return;
  // Incremental stepping from the first visible step, with the error term
  // that the exact offset formula implies there.
  int64_t offset = MinorOffset(lo, major, minor);
  int64_t error = int64_t(Wide(2) * lo * minor + major - Wide(2) * major * offset);
  for (int64_t i = lo; i <= hi; ++i) {
    if (styled(i)) plot(a0 + sa * i, b0 + sb * offset);
    error += 2 * minor;
    if (error >= 2 * major) {
      error -= 2 * major;
      ++offset;
    }
  }
}

void RasterBox(Raster& r, int x0, int y0, int x1, int y1, int colour, uint16_t style) {
  const int left = std::min(x0, x1), right = std::max(x0, x1);
  const int top = std::min(y0, y1), bottom = std::max(y0, y1);
  // One mark for the whole box: its four edges alone would not merge.
  r.MarkChanged(left, top, right, bottom);
  RasterLine(r, left, top, right, top, colour, style);
  RasterLine(r, left, bottom, right, bottom, colour, style);
  RasterLine(r, left, top, left, bottom, colour, style);
  RasterLine(r, right, top, right, bottom, colour, style);
}

void RasterFillBox(Raster& r, int x0, int y0, int x1, int y1, int colour) {
  if (r.width <= 0 || r.height <= 0) return;
  const int64_t left = std::max<int64_t>(std::min(x0, x1), 0);
  const int64_t right = std::min<int64_t>(std::max(x0, x1), r.width - 1);
  const int64_t top = std::max<int64_t>(std::min(y0, y1), 0);
  const int64_t bottom = std::min<int64_t>(std::max(y0, y1), r.height - 1);
  if (left > right || top > bottom) return;
  r.changed.Mark(int(left), int(top), int(right), int(bottom));
  for (int64_t y = top; y <= bottom; ++y) {
    uint8_t* row = &r.At(0, int(y));
    std::fill(row + left, row + right + 1, uint8_t(colour & 15));
  }
}

void RasterArc(Raster& r, int cx, int cy, int radius, Quarter q, int colour) {
  int sx = 1, sy = 1;
  QuarterSigns(q, sx, sy);
  QuarterEllipse(r, cx, cy, radius, radius, sx, sy, uint8_t(colour & 15));
}

void RasterCircle(Raster& r, int cx, int cy, int radius, int colour) {
  for (Quarter q : {Quarter::TopRight, Quarter::TopLeft, Quarter::BottomLeft, Quarter::BottomRight})
    RasterArc(r, cx, cy, radius, q, colour);
}

void RasterEllipse(Raster& r, int cx, int cy, int radiusX, int radiusY, int colour) {
  for (Quarter q : {Quarter::TopRight, Quarter::TopLeft, Quarter::BottomLeft, Quarter::BottomRight}) {
    int sx = 1, sy = 1;
    QuarterSigns(q, sx, sy);
    QuarterEllipse(r, cx, cy, radiusX, radiusY, sx, sy, uint8_t(colour & 15));
  }
}

void RasterFill(Raster& r, int x, int y, int colour, int border) { FloodFill(r, x, y, border, colour); }

void RasterTileFill(Raster& r, int x, int y, int border) { FloodFill(r, x, y, border, CheckerColour); }

int CheckerColour(int x, int y) { return ((int64_t(x) + y) & 1) ? 0 : 15; }

void RasterGlyph(Raster& r, int x, int y, uint8_t code, int fg, int bg) {
  const uint8_t* rows = GlyphRows(code);
  const uint8_t ink = uint8_t(fg & 15), paper = uint8_t(bg & 15);
  r.MarkChanged(x, y, int64_t(x) + GlyphWidth - 1, int64_t(y) + GlyphHeight - 1);
  if (x >= 0 && y >= 0 && int64_t(x) + GlyphWidth <= r.width && int64_t(y) + GlyphHeight <= r.height) {
    // The usual case, a cell wholly on the raster: no clipping per pixel.
    for (int j = 0; j < GlyphHeight; ++j) {
      uint8_t* row = &r.At(x, y + j);
      for (int i = 0; i < GlyphWidth; ++i) row[i] = (rows[j] >> (7 - i)) & 1 ? ink : paper;
    }
    return;
  }
  for (int j = 0; j < GlyphHeight; ++j)
    for (int i = 0; i < GlyphWidth; ++i)
      Put(r, int64_t(x) + i, int64_t(y) + j, (rows[j] >> (7 - i)) & 1 ? ink : paper);
}
