#pragma once
// The pieces every panel's rounded frame is built from: corners and the small
// arrows that pop a panel in or out.
#include "model/editor.h"
#include "render/raster_ops.h"

struct LogicalPoint {
  double x, y;
};

// Radius of the quarter arcs that round every panel corner.
constexpr double CornerRadius = 0.97;

// A small triangle in colour 0, drawn as the closed path a, b, c, a. Every
// panel's pop arrows and markers.
void PopArrow(Editor& ed, LogicalPoint a, LogicalPoint b, LogicalPoint c);
// A quarter arc of CornerRadius around (cx, cy) in CurrentFg; the panels'
// rounded frames.
void Corner(Editor& ed, double cx, double cy, Quarter q);
