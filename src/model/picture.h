#pragma once
// A picture as icon files hold it: cells, palette and hot spot, with nothing
// of the editor around them.
#include <array>
#include <cstddef>
#include <cstdint>

// 32 x 32 cells addressed cell[x][y], x the column, y the row (0 at the top).
// A cell holds a palette index 0..15, or -1 for transparent.
struct IconImage {
  std::array<std::array<int, 32>, 32> cell{};
};

// Whether (x, y) is one of the cells; a hot spot may lie outside them.
inline bool OnGrid(int x, int y) { return x >= 0 && x < 32 && y >= 0 && y < 32; }

// Red, green and blue levels, normally 0..255. Keyboard edits may push the
// current entry out of range until the mixer next clamps it.
struct PaletteEntry {
  std::array<int32_t, 3> level{};
};

struct Palette {
  std::array<PaletteEntry, 16> entry{};
};

struct IconPicture {
  IconImage icon;
  Palette palette;
  int HotSpotX = 0, HotSpotY = 0;
};
