#include "codecs/scaled_image.h"

#include <algorithm>
#include <array>

namespace {

constexpr size_t Side = 32;

ScaledImage Blank(size_t side) { return {side, std::vector<int8_t>(side * side, -1)}; }

ScaledImage Enlarged(const IconImage& icon, size_t factor) {
  ScaledImage out = Blank(Side * factor);
  const size_t side = out.side;
  for (size_t y = 0; y < side; ++y) {
    int8_t* row = &out.cell[y * side];
    if (y % factor != 0) {
      std::copy(row - side, row, row);
      continue;
    }
    for (size_t x = 0; x < Side; ++x)
      std::fill(row + x * factor, row + (x + 1) * factor, int8_t(icon.cell[x][y / factor]));
  }
  return out;
}

// The most common value of a block; transparent (-1) counts last on ties.
int8_t CommonValue(const IconImage& icon, size_t x0, size_t y0, size_t block) {
  std::array<int, 17> count{};  // [0] transparent, [1 + i] index i
  for (size_t y = y0; y < y0 + block; ++y)
    for (size_t x = x0; x < x0 + block; ++x)
      ++count[size_t(icon.cell[x][y] < 0 ? 0 : 1 + (icon.cell[x][y] & 15))];
  size_t best = 0;
  for (size_t i = 1; i < count.size(); ++i)
    if (count[i] > count[best] || (best == 0 && count[i] == count[best])) best = i;
  return int8_t(int(best) - 1);
}

ScaledImage Reduced(const IconImage& icon, size_t block) {
  ScaledImage out = Blank(Side / block);
  for (size_t y = 0; y < out.side; ++y)
    for (size_t x = 0; x < out.side; ++x)
      out.cell[y * out.side + x] = CommonValue(icon, x * block, y * block, block);
  return out;
}

size_t CellUnderCentre(size_t pixel, size_t side) { return (2 * pixel + 1) * Side / (2 * side); }

ScaledImage Sampled(const IconImage& icon, size_t side) {
  ScaledImage out = Blank(side);
  for (size_t y = 0; y < side; ++y)
    for (size_t x = 0; x < side; ++x)
      out.cell[y * side + x] = int8_t(icon.cell[CellUnderCentre(x, side)][CellUnderCentre(y, side)]);
  return out;
}

}  // namespace

ScaledImage ScaleIcon(const IconImage& icon, size_t side) {
  if (side % Side == 0) return Enlarged(icon, side / Side);
  if (Side % side == 0) return Reduced(icon, Side / side);
  return Sampled(icon, side);
}

ScaledImage CentredOn(const ScaledImage& image, size_t side) {
  ScaledImage out = Blank(side);
  size_t margin = (side - image.side) / 2;
  for (size_t y = 0; y < image.side; ++y)
    for (size_t x = 0; x < image.side; ++x)
      out.cell[(y + margin) * side + x + margin] = image.cell[y * image.side + x];
  return out;
}

int ScaledPoint(int cell, size_t side) { return int(int64_t(cell) * int64_t(side) / int64_t(Side)); }
