#pragma once
// The screen's five regions and the full redraw.
#include "core/editor.h"

struct LogicalPoint {
  double x, y;
};

// Repaints every region, then draws the pointer afresh. Loop head only.
void RedrawScreen(Editor& ed);
// A small triangle in colour 0, drawn as the closed path a, b, c, a.
void PopArrow(Editor& ed, LogicalPoint a, LogicalPoint b, LogicalPoint c);
