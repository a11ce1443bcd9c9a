/*
 * Draws the pop triangles and rounded corners that the panels share, using the line and arc
 * primitives.
 */
#include "render/panel_frame.h"

#include "render/graphics.h"

void PopArrow(Editor& ed, LogicalPoint a, LogicalPoint b, LogicalPoint c) {
  Line(ed, a.x, a.y, b.x, b.y, 0);
  LineTo(ed, c.x, c.y, 0);
  LineTo(ed, a.x, a.y, 0);
}

void Corner(Editor& ed, double cx, double cy, Quarter q) { Arc(ed, cx, cy, CornerRadius, q); }
