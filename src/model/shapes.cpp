#include "model/shapes.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

constexpr int Side = 32;

// Marks each cell once, so that a list never holds a cell twice.
struct CellSet {
  std::array<bool, Side * Side> on{};
  CellList list;
  void Add(int x, int y) {
    if (!OnGrid(x, y) || on[size_t(CellIndex(x, y))]) return;
    on[size_t(CellIndex(x, y))] = true;
    list.push_back(CellIndex(x, y));
  }
};

// Fills every row between the leftmost and rightmost cell it holds.
CellList FilledRows(const CellList& outline) {
  std::array<int, Side> left, right;
  left.fill(Side);
  right.fill(-1);
  for (int i : outline) {
    left[size_t(i % Side)] = std::min(left[size_t(i % Side)], i / Side);
    right[size_t(i % Side)] = std::max(right[size_t(i % Side)], i / Side);
  }
  CellSet set;
  for (int y = 0; y < Side; ++y)
    for (int x = left[size_t(y)]; x <= right[size_t(y)]; ++x) set.Add(x, y);
  return set.list;
}

}  // namespace

CellList LineCells(int x0, int y0, int x1, int y1) {
  CellSet set;
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    set.Add(x0, y0);
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
  return set.list;
}

CellList BoxCells(int x0, int y0, int x1, int y1, bool filled) {
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  CellSet set;
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y <= y1; ++y)
      if (filled || x == x0 || x == x1 || y == y0 || y == y1) set.Add(x, y);
  return set.list;
}

// After A. Zingl's rasterisation of an ellipse in a rectangle, which keeps
// both symmetries for even and odd sizes alike.
CellList EllipseCells(int x0, int y0, int x1, int y1, bool filled) {
  CellSet set;
  long a = std::abs(x1 - x0), b = std::abs(y1 - y0), b1 = b & 1;
  long dx = 4 * (1 - a) * b * b, dy = 4 * (b1 + 1) * a * a;
  long err = dx + dy + b1 * a * a;
  if (x0 > x1) {
    x0 = x1;
    x1 += int(a);
  }
  if (y0 > y1) y0 = y1;
  y0 += int((b + 1) / 2);
  y1 = y0 - int(b1);
  a *= 8 * a;
  b1 = 8 * b * b;
  do {
    set.Add(x1, y0);
    set.Add(x0, y0);
    set.Add(x0, y1);
    set.Add(x1, y1);
    const long e2 = 2 * err;
    if (e2 <= dy) {
      ++y0;
      --y1;
      err += dy += a;
    }
    if (e2 >= dx || 2 * err > dy) {
      ++x0;
      --x1;
      err += dx += b1;
    }
  } while (x0 <= x1);
  // A flat ellipse stops early: its tips still want their cells.
  while (y0 - y1 <= b) {
    set.Add(x0 - 1, y0);
    set.Add(x1 + 1, y0++);
    set.Add(x0 - 1, y1);
    set.Add(x1 + 1, y1--);
  }
  return filled ? FilledRows(set.list) : set.list;
}

CellList FillRegion(const IconImage& icon, int x, int y) {
  CellSet set;
  if (!OnGrid(x, y)) return set.list;
  // Any negative value is transparency, one colour with -1.
  auto value = [&](int cx, int cy) { return std::max(icon.cell[size_t(cx)][size_t(cy)], -1); };
  const int target = value(x, y);
  set.Add(x, y);
  for (size_t next = 0; next < set.list.size(); ++next) {
    const int cx = set.list[next] / Side, cy = set.list[next] % Side;
    const int around[4][2] = {{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}};
    for (const auto& n : around)
      if (OnGrid(n[0], n[1]) && value(n[0], n[1]) == target) set.Add(n[0], n[1]);
  }
  return set.list;
}

CellList CellsOfValue(const IconImage& icon, int value) {
  CellList list;
  value = std::max(value, -1);
  for (int x = 0; x < Side; ++x)
    for (int y = 0; y < Side; ++y)
      if (std::max(icon.cell[size_t(x)][size_t(y)], -1) == value) list.push_back(CellIndex(x, y));
  return list;
}

CellList WithMirror(const CellList& cells) {
  CellSet set;
  for (int i : cells) set.Add(i / Side, i % Side);
  for (int i : cells) set.Add(Side - 1 - i / Side, i % Side);
  return set.list;
}
