#pragma once
// The two logical coordinate systems and the mappings to and from pixels.
#include "model/editor.h"

struct PixelPoint {
  int x = 0, y = 0;
};

// Makes WorldCoords active: x -12.8..44.8, y -4.24..36.24. Called at start-up,
// after the help page and after every use of TextGridCoords.
void SetWorldWindow(Editor& ed);
// Makes TextGridCoords active: x 1..81, y 1..31; for the alert box and Ok.
void SetTextGridWindow(Editor& ed);
// The text grid for a while: the world system comes back however the scope
// ends, also when a step inside it fails.
struct TextGridScope {
  Editor& ed;
  explicit TextGridScope(Editor& e) : ed(e) { SetTextGridWindow(ed); }
  ~TextGridScope() { SetWorldWindow(ed); }
  TextGridScope(const TextGridScope&) = delete;
  TextGridScope& operator=(const TextGridScope&) = delete;
};

// Logical point to pixel in the active system, rounding halves to even.
PixelPoint ToPixel(const Editor& ed, double x, double y);
int ToPixelX(const Editor& ed, double x);
int ToPixelY(const Editor& ed, double y);
// Pixel to logical in the active system, in single precision, unrounded.
float ToLogicalX(const Editor& ed, double column);
float ToLogicalY(const Editor& ed, double row);

// Round to nearest with halves to the even neighbour.
long long RoundHalfEven(double v);
