/*
 * Turns drawing requests in logical coordinates into pixel calls on the display's raster. Each
 * shape converts its points with ToPixel, resolves the colour and passes the rest to the raster
 * layer. Two positions in ed.gfx carry over between calls: the last point, where LineTo and
 * RunStrokeMacro begin, and the text cursor, which the printing functions move. Text does not
 * touch the last point, and shapes do not touch the cursor.
 */
#include "render/graphics.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "model/coords.h"

namespace {

constexpr int TextRows = 30;
constexpr int TextColumns = 80;

int Resolve(const Editor& ed, int colour) { return colour == Fg ? ed.gfx.CurrentFg : colour; }

// Radii in pixels, kept within int so that the raster layer can clip them.
int RadiusPixels(double logical, double scale) {
  double px = logical * scale;
  // A NaN or infinite radius becomes 0. Finite ones are clamped before the cast, since converting
  // a double outside int's range is undefined. A radius of 2 at scale 11.833004 is 23.67, so 24
  // pixels.
  if (!std::isfinite(px)) return 0;
  return int(RoundHalfEven(std::fmin(std::fmax(px, -double(INT_MAX)), double(INT_MAX))));
}

void SetLast(Editor& ed, PixelPoint p) {
  ed.gfx.LastX = p.x;
  ed.gfx.LastY = p.y;
}

// Stops at INT_MAX, because overflowing a signed int is undefined.
int Step(int v) { return v < INT_MAX ? v + 1 : v; }

void PrintCharacter(Editor& ed, uint8_t code) {
  GraphicsState& g = ed.gfx;
  // A full row leaves the cursor just past column 80; the next character
  // goes to the start of the next row.
  if (g.TextColumn > TextColumns) {
    g.TextColumn = 1;
    g.TextRow = Step(g.TextRow);
  }
  // Characters off the screen are not drawn but still advance the cursor. Rows and columns count
  // from 1, so row 2, column 3 has its top left pixel at (16, 16).
  if (g.TextRow >= 1 && g.TextRow <= TextRows && g.TextColumn >= 1)
    RasterGlyph(ScreenOf(ed), 8 * (g.TextColumn - 1), 16 * (g.TextRow - 1), code, g.CurrentFg, 0);
  g.TextColumn = Step(g.TextColumn);
}

}  // namespace

Raster& ScreenOf(Editor& ed) { return ed.io.display->Screen(); }

void Plot(Editor& ed, double x, double y, int colour) {
  PixelPoint p = ToPixel(ed, x, y);
  PlotPixel(ScreenOf(ed), p.x, p.y, Resolve(ed, colour));
  SetLast(ed, p);
}

void Line(Editor& ed, double x0, double y0, double x1, double y1, int colour, uint16_t style) {
  PixelPoint a = ToPixel(ed, x0, y0), b = ToPixel(ed, x1, y1);
  RasterLine(ScreenOf(ed), a.x, a.y, b.x, b.y, Resolve(ed, colour), style);
  SetLast(ed, b);
}

void LineTo(Editor& ed, double x, double y, int colour, uint16_t style) {
  PixelPoint b = ToPixel(ed, x, y);
  // The start is the stored pixel, not a point converted again, so chained lines meet exactly.
  RasterLine(ScreenOf(ed), ed.gfx.LastX, ed.gfx.LastY, b.x, b.y, Resolve(ed, colour), style);
  SetLast(ed, b);
}

void Box(Editor& ed, double x0, double y0, double x1, double y1, int colour, uint16_t style) {
  PixelPoint a = ToPixel(ed, x0, y0), b = ToPixel(ed, x1, y1);
  RasterBox(ScreenOf(ed), a.x, a.y, b.x, b.y, Resolve(ed, colour), style);
  SetLast(ed, b);
}

void FilledBox(Editor& ed, double x0, double y0, double x1, double y1, int colour) {
  PixelPoint a = ToPixel(ed, x0, y0), b = ToPixel(ed, x1, y1);
  RasterFillBox(ScreenOf(ed), a.x, a.y, b.x, b.y, Resolve(ed, colour));
  SetLast(ed, b);
}

// Arcs, circles, ellipses and fills leave the last point as it was, unlike lines and boxes.
void Arc(Editor& ed, double cx, double cy, double radius, Quarter q) {
  PixelPoint c = ToPixel(ed, cx, cy);
  RasterArc(ScreenOf(ed), c.x, c.y, RadiusPixels(radius, ed.gfx.Window.scaleY), q, ed.gfx.CurrentFg);
}

void Circle(Editor& ed, double cx, double cy, double radius, int colour) {
  PixelPoint c = ToPixel(ed, cx, cy);
  RasterCircle(ScreenOf(ed), c.x, c.y, RadiusPixels(radius, ed.gfx.Window.scaleY), Resolve(ed, colour));
}

void Ellipse(Editor& ed, double cx, double cy, double radius, double ratio, int colour) {
  PixelPoint c = ToPixel(ed, cx, cy);
  // Ellipses scale by scaleX but circles by scaleY, so a ratio of 1 does not give the same size:
  // with scales 11.09375 and 11.833004, radius 10 gives 111 pixels here and 118 in Circle.
  const double scale = ed.gfx.Window.scaleX;
  RasterEllipse(ScreenOf(ed), c.x, c.y, RadiusPixels(radius, scale), RadiusPixels(ratio * radius, scale),
                Resolve(ed, colour));
}

void Fill(Editor& ed, double x, double y, int colour, int border) {
  PixelPoint p = ToPixel(ed, x, y);
  RasterFill(ScreenOf(ed), p.x, p.y, Resolve(ed, colour), Resolve(ed, border));
}

void TileFill(Editor& ed, double x, double y, int border) {
  PixelPoint p = ToPixel(ed, x, y);
  RasterTileFill(ScreenOf(ed), p.x, p.y, Resolve(ed, border));
}

void Locate(Editor& ed, int row, int column) {
  if (row != 0) ed.gfx.TextRow = row;
  if (column != 0) ed.gfx.TextColumn = column;
}

void Print(Editor& ed, std::string_view text) {
  // Where char is signed, bytes from 128 up would be negative without the cast and could not serve
  // as glyph codes.
  for (char ch : text) PrintCharacter(ed, uint8_t(ch));
}

void PrintAt(Editor& ed, int row, int column, std::string_view text) {
  Locate(ed, row, column);
  Print(ed, text);
}

void EndLine(Editor& ed) {
  ed.gfx.TextRow = Step(ed.gfx.TextRow);
  ed.gfx.TextColumn = 1;
}

void PrintFormatted(Editor& ed, char letter, double value) {
  std::string digits = std::to_string(RoundHalfEven(value));
  // Only short numbers are padded: 'R' with 7 prints "R  7", while 1234 is not cut and takes five
  // cells with its letter.
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), ' ');
  Print(ed, std::string(1, letter) + digits);
}

void RunStrokeMacro(Editor& ed, std::string_view macro) {
  // Counts and positions saturate so that absurd counts neither overflow nor
  // take long: the lines are clipped by the raster layer.
  constexpr int64_t Limit = 1'000'000'000;
  Raster& screen = ScreenOf(ed);
  // The position is kept in 64 bits while the macro runs and goes back to the last point at the
  // end. From (100, 50), "BR10D5" moves to (110, 50) without drawing, then draws down to (110,
  // 55).
  int64_t x = ed.gfx.LastX, y = ed.gfx.LastY;
  bool noDraw = false, returnAfter = false;
  size_t i = 0;
  // Reads the digits at i, if there are any. `present` tells a written 0 from no count at all,
  // which for a move means 1.
  auto readCount = [&](bool& present) {
    int64_t n = 0;
    present = false;
    while (i < macro.size() && macro[i] >= '0' && macro[i] <= '9') {
      n = std::min<int64_t>(n * 10 + (macro[i] - '0'), Limit);
      present = true;
      ++i;
    }
    return n;
  };
  while (i < macro.size()) {
    char command = macro[i++];
    if (command >= 'a' && command <= 'z') command = char(command - 'a' + 'A');
    int dx = 0, dy = 0;
    switch (command) {
      case 'B':
        // A prefix holds until the next move has used it, even across a colour command: "BC4R5"
        // sets colour 4 and moves without drawing.
        noDraw = true;
        continue;
      case 'N':
        returnAfter = true;
        continue;
      case 'C': {
        bool present;
        int64_t n = readCount(present);
        // A C without digits keeps the colour. Only the low four bits count, so C20 gives colour
        // 4.
        if (present) ed.gfx.MacroColour = int(n & 15);
        continue;
      }
      case 'U':
        dy = -1;
        break;
      case 'D':
        dy = 1;
        break;
      case 'L':
        dx = -1;
        break;
      case 'R':
        dx = 1;
        break;
      case 'E':
        dx = 1, dy = -1;
        break;
      case 'F':
        dx = 1, dy = 1;
        break;
      case 'G':
        dx = -1, dy = 1;
        break;
      case 'H':
        dx = -1, dy = -1;
        break;
      default:
        continue;  // blanks, stray digits and unknown letters
    }
    bool present;
    int64_t n = readCount(present);
    if (!present) n = 1;
    // Both terms fit easily in 64 bits, and clamping the sum keeps the casts to int below in
    // range.
    const int64_t nx = std::clamp<int64_t>(x + dx * n, INT_MIN, INT_MAX);
    const int64_t ny = std::clamp<int64_t>(y + dy * n, INT_MIN, INT_MAX);
    if (!noDraw) RasterLine(screen, int(x), int(y), int(nx), int(ny), ed.gfx.MacroColour);
    // After an N prefix the position stays at the start, so the next stroke leaves from the same
    // point.
    if (!returnAfter) x = nx, y = ny;
    noDraw = returnAfter = false;
  }
  ed.gfx.LastX = int(x);
  ed.gfx.LastY = int(y);
}
