#pragma once
// The display: a 640 x 480 screen of colour indices shown through 64 colour
// registers, and the 80 x 25 text mode of the help page.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/changed_area.h"

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;
constexpr int TextModeRows = 25;
constexpr int TextModeColumns = 80;
constexpr int ColourRegisterCount = 64;

// A rectangle of colour indices, row-major. The screen is one; tests use
// small ones. Whoever writes pixels marks them in `changed` (the raster
// operations do), so that a window sends only those.
struct Raster {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  ChangedArea changed;

  Raster() = default;
  Raster(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h), 0) {}
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  uint8_t& At(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  uint8_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  // Marks the box with these corners, clipped to the raster; any order.
  void MarkChanged(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    if (x1 < 0 || y1 < 0 || x0 >= width || y0 >= height) return;
    changed.Mark(int(std::max<int64_t>(x0, 0)), int(std::max<int64_t>(y0, 0)),
                 int(std::min<int64_t>(x1, width - 1)), int(std::min<int64_t>(y1, height - 1)));
  }
  void MarkAllChanged() { MarkChanged(0, 0, int64_t(width) - 1, int64_t(height) - 1); }
};

struct ColourRegister {
  uint8_t red = 0, green = 0, blue = 0;  // 6-bit levels 0..63
};

// Index i is shown through register ColourRegisterMap[i] in graphics mode.
constexpr int ColourRegisterMap[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// Whether writing `after` over `before` into register `reg` changes what
// some index shows.
bool RegisterChangesColours(const ColourRegister& before, const ColourRegister& after, int reg);

// The register contents the graphics mode starts with: register r holds the
// EGA colour whose bits are (from bit 0) blue, green, red at 2/3 and blue,
// green, red at 1/3 intensity.
ColourRegister DefaultColourRegister(int reg);

class Display {
 public:
  virtual ~Display() = default;
  // The window's title; where there is no window, nothing happens.
  virtual void SetTitle(const std::string&) {}
  // The picture's file name without its folders ("" for a blank icon or the
  // Sketch Pad), for a platform that offers to save elsewhere.
  virtual void SetFileName(const std::string&) {}
  // Switches to graphics mode: screen cleared to 0, registers at their
  // defaults; all of it marked changed.
  virtual void EnterGraphicsMode() = 0;
  // The graphics screen, written directly by the raster operations.
  virtual Raster& Screen() = 0;
  // Writes one register; only the low 6 bits of each level count. A write
  // that changes what an index shows marks the screen's colours changed.
  virtual void WriteColourRegister(int reg, uint8_t red, uint8_t green, uint8_t blue) = 0;
  // Switches to the 80 x 25 text mode, cleared, cursor at row 1, column 1.
  virtual void EnterTextMode() = 0;
  // Places the text-mode cursor (rows 1..25, columns 1..80).
  virtual void TextLocate(int row, int column) = 0;
  // Prints Latin-1 text at the text-mode cursor, which moves right; text past
  // column 80 continues on the next row, and nothing scrolls.
  virtual void TextPrint(const std::string& text) = 0;
};
