#include "support/rig.h"

namespace {

int IndexOf(char c) {
  if (c == '.') return 0;
  if (c == '#') return 15;
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

char CodeOf(int v) {
  if (v == 0) return '.';
  if (v == 15) return '#';
  return "0123456789abcdef"[v & 15];
}

}  // namespace

Raster FromRows(const std::vector<std::string>& rows) {
  Raster r(rows.empty() ? 0 : int(rows[0].size()), int(rows.size()));
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x) r.At(x, y) = uint8_t(IndexOf(rows[size_t(y)][size_t(x)]));
  return r;
}

std::vector<std::string> ToRows(const Raster& r, int x0, int y0, int x1, int y1) {
  std::vector<std::string> out;
  for (int y = y0; y <= y1; ++y) {
    std::string row;
    for (int x = x0; x <= x1; ++x) row += r.Contains(x, y) ? CodeOf(r.At(x, y)) : ' ';
    out.push_back(row);
  }
  return out;
}

std::vector<std::string> ToRows(const Raster& r) { return ToRows(r, 0, 0, r.width - 1, r.height - 1); }
