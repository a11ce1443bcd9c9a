// Placeholder until this module is written.
#include "render/graphics.h"
Raster& ScreenOf(Editor& ed) { return ed.io.display->Screen(); }
void Plot(Editor&, double, double, int) {}
void Line(Editor&, double, double, double, double, int, uint16_t) {}
void LineTo(Editor&, double, double, int, uint16_t) {}
void Box(Editor&, double, double, double, double, int, uint16_t) {}
void FilledBox(Editor&, double, double, double, double, int) {}
void Arc(Editor&, double, double, double, Quarter) {}
void Circle(Editor&, double, double, double, int) {}
void Ellipse(Editor&, double, double, double, double, int) {}
void Fill(Editor&, double, double, int, int) {}
void TileFill(Editor&, double, double, int) {}
void Locate(Editor&, int, int) {}
void Print(Editor&, std::string_view) {}
void PrintAt(Editor&, int, int, std::string_view) {}
void EndLine(Editor&) {}
void PrintFormatted(Editor&, char, double) {}
void RunStrokeMacro(Editor&, std::string_view) {}
