#pragma once
// Drawing in the active logical system (see model/coords.h) onto the editor's
// screen. Points are converted with ToPixel; a colour of -1 means CurrentFg.
// None of these hide the pointer: callers do that first.
#include <cstdint>
#include <string_view>

#include "model/editor.h"
#include "render/raster_ops.h"

constexpr int Fg = -1;  // "no colour given": draw in CurrentFg

// The display's graphics screen, which every drawing procedure writes.
Raster& ScreenOf(Editor& ed);

// One pixel; the point becomes the last point, on the screen or not.
void Plot(Editor& ed, double x, double y, int colour = Fg);
// Line from (x0, y0) to (x1, y1); the end becomes the last point.
void Line(Editor& ed, double x0, double y0, double x1, double y1, int colour = Fg,
          uint16_t style = SolidStyle);
// Line from the last point to (x, y).
void LineTo(Editor& ed, double x, double y, int colour = Fg, uint16_t style = SolidStyle);
// Rectangle outline and filled rectangle; the second corner becomes the last
// point.
void Box(Editor& ed, double x0, double y0, double x1, double y1, int colour = Fg,
         uint16_t style = SolidStyle);
void FilledBox(Editor& ed, double x0, double y0, double x1, double y1, int colour = Fg);
// Quarter arc in CurrentFg; radius in logical units, round(radius * 11.833004)
// pixels in both directions.
void Arc(Editor& ed, double cx, double cy, double radius, Quarter q);
void Circle(Editor& ed, double cx, double cy, double radius, int colour = Fg);
// Horizontal radius round(radius * 11.09375), vertical round(ratio * radius * 11.09375).
void Ellipse(Editor& ed, double cx, double cy, double radius, double ratio, int colour = Fg);
// Flood fills of the area around the seed bounded by the border colour.
void Fill(Editor& ed, double x, double y, int colour, int border);
void TileFill(Editor& ed, double x, double y, int border = 15);

// Text in 8 x 16 cells on rows 1..30, columns 1..80, CurrentFg on colour 0.
// A row or column of 0 keeps the cursor's. A character past column 80 goes to
// column 1 of the next row; rows past 30 are not drawn and nothing scrolls.
// Text leaves the last point alone.
void Locate(Editor& ed, int row, int column);
void Print(Editor& ed, std::string_view text);
void PrintAt(Editor& ed, int row, int column, std::string_view text);
// Ends the line: the cursor goes to column 1 of the next row.
void EndLine(Editor& ed);
// The format's letter, then the value rounded, right-aligned in 3 characters.
void PrintFormatted(Editor& ed, char letter, double value);

// Runs a stroke macro from the last point, in pixels (U D L R E F G H, the B
// and N prefixes, Cn, counts). Its colour is gfx.MacroColour.
void RunStrokeMacro(Editor& ed, std::string_view macro);
