#include "codecs/indexed_picture.h"

#include <array>

namespace {

constexpr size_t Entries = 256, Levels = 16;
constexpr int Unmapped = -2;

std::array<bool, Entries> UsedEntries(const PngPicture& png) {
  std::array<bool, Entries> used{};
  for (uint8_t i : png.index) used[i] = true;
  return used;
}

// The palette entry of every file entry; Unmapped for entries left out,
// -1 for the transparent one. False when the used entries do not fit.
bool MapEntries(const PngPicture& png, std::array<int, Entries>& map) {
  std::array<bool, Entries> used = UsedEntries(png);
  size_t opaque = 0, usedOpaque = 0, usedTransparent = 0;
  for (size_t i = 0; i < png.paletteSize; ++i) {
    uint8_t alpha = png.palette[i].alpha;
    if (used[i] && alpha != 0 && alpha != 255) return false;
    opaque += alpha == 255;
    usedOpaque += used[i] && alpha == 255;
    usedTransparent += used[i] && alpha == 0;
  }
  if (usedTransparent > 1 || usedOpaque > Levels) return false;
  const bool all = opaque <= Levels;
  int next = 0;
  map.fill(Unmapped);
  // An unused, partly transparent entry is not opaque: it takes no colour.
  for (size_t i = 0; i < png.paletteSize; ++i) {
    if (png.palette[i].alpha == 0)
      map[i] = -1;
    else if (png.palette[i].alpha == 255 && (all || used[i]))
      map[i] = next++;
  }
  return true;
}

}  // namespace

bool TakeIndexedPicture(const PngPicture& png, IconImage& icon, Palette& palette) {
  std::array<int, Entries> map{};
  if (!png.indexed || png.rgba.width != 32 || png.rgba.height != 32 || !MapEntries(png, map)) return false;
  for (size_t i = 0; i < png.paletteSize; ++i)
    if (map[i] >= 0) {
      const Rgba& c = png.palette[i];
      palette.entry[size_t(map[i])].level = {c.red, c.green, c.blue};
    }
  for (size_t y = 0; y < 32; ++y)
    for (size_t x = 0; x < 32; ++x) icon.cell[x][y] = map[png.index[y * 32 + x]];
  return true;
}
