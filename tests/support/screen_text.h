#pragma once
// Reading graphics-mode text back off a screen: each 8 x 16 cell (row 1..30,
// column 1..80, top-left pixel (8(column-1), 16(row-1))) is matched against
// the font, any non-zero pixel counting as ink.
#include <string>

#include "platform/display.h"

// The characters of `length` cells from (row, column) on. A blank cell reads
// as ' ', a cell matching no glyph (or off the screen) as '?'; the
// triangles read as '\x10' and '\x11', Latin-1 glyphs as their byte.
std::string ReadScreenText(const Raster& screen, int row, int column, int length);
// The colour of a cell's ink (its first non-zero pixel), or -1 when blank.
int CellInk(const Raster& screen, int row, int column);
