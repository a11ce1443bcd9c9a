#pragma once
// Cells on the system clipboard as text a person can read and edit:
//   Tesselyn W x H
//   H rows of W characters: 0-9 and A-F the palette index, "." transparent
//   the 16 levels as RRGGBB, separated by blanks
#include <cstdint>
#include <string>
#include <vector>

#include "model/picture.h"

struct ClipCells {
  int width = 0, height = 0;
  std::vector<int8_t> cells;  // column by column: cells[i * height + j]
  Palette palette;
};

std::string ClipboardText(const ClipCells& clip);
// False for any other text: no header, a size off 1..32, a row of the wrong
// length or with another character, or not 16 levels. Lower-case hex, CRLF
// line ends and blanks around lines are taken.
bool ReadClipboardText(const std::string& text, ClipCells& out);
// The cells with each colour moved to the nearest of `to` (the same index
// where the levels match), so that a pasted picture keeps its colours as
// well as this palette can show them.
void MapColours(ClipCells& clip, const Palette& to);
