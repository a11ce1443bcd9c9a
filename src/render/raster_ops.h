#pragma once
// Raster operations in pixels on any Raster, clipped at its edges: nothing is
// written outside it and nothing wraps around. Colours are taken modulo 16.
#include <cstdint>
#include <string_view>

#include "platform/display.h"

constexpr uint16_t SolidStyle = 0xFFFF;

enum class Quarter { TopRight, TopLeft, BottomLeft, BottomRight };

// One pixel; used by the logical layer, the pointer and the tests.
void PlotPixel(Raster& r, int x, int y, int colour);
// The straight line between two pixels, both included. Bit 15 of the style
// governs the first pixel, bit 14 the second, repeating every 16 pixels; a 0
// bit leaves the pixel unchanged. Pixels off the raster still count, so a
// clipped line keeps the phase it would have had; far-off ends cost nothing.
void RasterLine(Raster& r, int x0, int y0, int x1, int y1, int colour, uint16_t style = SolidStyle);
// The four edges of the rectangle with these corner pixels; each edge starts
// its style afresh from its top or left end.
void RasterBox(Raster& r, int x0, int y0, int x1, int y1, int colour, uint16_t style = SolidStyle);
// Every pixel of the rectangle, edges included; clears panels and cells.
void RasterFillBox(Raster& r, int x0, int y0, int x1, int y1, int colour);
// One quarter of the circle of `radius` pixels around (cx, cy), including
// both of its ends on the axes.
void RasterArc(Raster& r, int cx, int cy, int radius, Quarter q, int colour);
// The four quarters of RasterArc together.
void RasterCircle(Raster& r, int cx, int cy, int radius, int colour);
// The closed, 8-connected ellipse with these radii in pixels.
void RasterEllipse(Raster& r, int cx, int cy, int radiusX, int radiusY, int colour);
// Colours the 4-connected area around the seed of pixels not of the border
// colour, bounded by border pixels and the raster edge; nothing happens when
// the seed has the border colour or is off. Any fill colour terminates.
void RasterFill(Raster& r, int x, int y, int colour, int border);
// As RasterFill, each pixel taking the checker colour of its position:
// 15 where x + y is even, 0 where it is odd.
void RasterTileFill(Raster& r, int x, int y, int border);
// The transparency checker, anchored to the raster: 15 or 0.
int CheckerColour(int x, int y);
// One 8 x 16 character cell with its top-left pixel at (x, y): glyph pixels
// in fg, the rest of the cell in bg.
void RasterGlyph(Raster& r, int x, int y, uint8_t code, int fg, int bg);
