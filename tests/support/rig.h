#pragma once
// A fresh editor on the headless platform, and helpers to read pictures.
#include <string>
#include <vector>

#include "model/editor.h"
#include "support/headless_platform.h"

struct Rig {
  HeadlessPlatform hp;
  Editor ed;
  Rig() { ed.io = hp.Services(); }
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;
};

// A picture written as text rows: '.' is 0, '#' is 15, '0'..'9' and 'a'..'f'
// are those indices.
Raster FromRows(const std::vector<std::string>& rows);
// The rectangle (x0, y0)-(x1, y1) of a raster as text rows, in the same code.
std::vector<std::string> ToRows(const Raster& r, int x0, int y0, int x1, int y1);
std::vector<std::string> ToRows(const Raster& r);
