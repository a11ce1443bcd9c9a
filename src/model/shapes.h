#pragma once
// The cells each drawing tool makes, as lists of x * 32 + y: pure geometry
// on the 32 x 32 grid, clipped to it.
#include <vector>

#include "model/picture.h"

using CellList = std::vector<int>;

inline int CellIndex(int x, int y) { return x * 32 + y; }

// Bresenham: 8-connected, one cell per step along the longer axis, both ends.
CellList LineCells(int x0, int y0, int x1, int y1);
// The box with these opposite corners: its outline, or all of it.
CellList BoxCells(int x0, int y0, int x1, int y1, bool filled);
// The midpoint ellipse inscribed in that box, symmetric both ways and
// touching its four sides; filled, every cell between its edges too.
CellList EllipseCells(int x0, int y0, int x1, int y1, bool filled);
// The 4-connected region of the cell's value, the cell included.
CellList FillRegion(const IconImage& icon, int x, int y);
// Every cell of that value.
CellList CellsOfValue(const IconImage& icon, int value);
// The list with each cell's mirror about the grid's centre line added.
CellList WithMirror(const CellList& cells);
