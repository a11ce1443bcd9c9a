#pragma once
// The drawing tools beside the pencil, mirror, and the selection: plain data
// the tool commands keep in the editor.
#include <cstdint>
#include <vector>

#include "model/picture.h"

enum class Tool { Pencil, Line, Box, FilledBox, Ellipse, FilledEllipse, Fill, Swap, Select };

// A rectangle of cells lifted off the picture, or only marked on it.
struct Selection {
  bool active = false;
  int x = 0, y = 0, width = 0, height = 0;  // may reach past the grid while lifted
  bool lifted = false;                      // `cells` float over `under`
  bool pasted = false;                      // Esc then takes it away again
  std::vector<int8_t> cells;                // column by column: cells[i * height + j]
  IconImage under;                          // the picture without the lifted cells
};

struct ToolState {
  Tool tool = Tool::Pencil;
  bool mirror = false;
  // The left press in progress, in cells.
  bool pressed = false;
  bool moving = false;  // the select tool drags the selection
  int startX = 0, startY = 0, endX = 0, endY = 0;
  int grabX = 0, grabY = 0;  // the selection's corner at the press
  // The pencil's last cell of this stroke, where the next reading joins on.
  int strokeX = 0, strokeY = 0;
  std::vector<int> shown;  // cells drawn as a shape's preview (x * 32 + y)
  Selection selection;
};
