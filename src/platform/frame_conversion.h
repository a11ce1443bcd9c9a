#pragma once
// Turning the index screen into 32-bit pixels for a window: colours through
// the registers, the letterboxed view at any window size, nearest-neighbour
// scaling, and the help page's text cells as pixels. No window system here.
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/display.h"

struct Rgb8 {
  uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const Rgb8& o) const { return red == o.red && green == o.green && blue == o.blue; }
  bool operator!=(const Rgb8& o) const { return !(*this == o); }
};

using ColourRegisters = std::array<ColourRegister, ColourRegisterCount>;
// The 8-bit colour of every possible index byte; only its low 4 bits count.
using ShownColours = std::array<Rgb8, 256>;
// Index byte -> packed pixel in the window's own format.
using PixelTable = std::array<uint32_t, 256>;

// A 6-bit level (only the low 6 bits count) as an 8-bit level: round(v * 255 / 63).
uint8_t ExpandLevel(uint8_t level);
// What each index shows through ColourRegisterMap and the registers. Called
// by the window whenever it presents.
ShownColours ColoursThroughRegisters(const ColourRegisters& registers);
// Packs each colour as 0x00RRGGBB, the layout of 32-bit X11 and most windows.
PixelTable PackXrgb(const ShownColours& colours);

// Where the 640 x 480 screen sits in a window: the largest whole-number scale
// that fits, centred; a window smaller than the screen shows it shrunk, with
// its shape kept.
struct Viewport {
  int x = 0, y = 0, width = ScreenWidth, height = ScreenHeight;
};
Viewport FitViewport(int windowWidth, int windowHeight);
// The largest whole-number scale (at least 1) at which the screen fits an
// area of this size. Used to choose the window's first size.
int WholeScale(int areaWidth, int areaHeight);

// A window pixel as a screen pixel: nearest-neighbour, the inverse of what
// ConvertRows draws, and clamped to the screen (positions on the black bars
// go to the nearest edge).
struct ScreenPoint {
  int x = 0, y = 0;
};
ScreenPoint WindowToScreen(const Viewport& view, int windowX, int windowY);

// The first window row that shows screen row r; r = 480 gives the row just
// below the view.
int WindowRowOf(const Viewport& view, int screenRow);

// A rectangle of window pixels.
struct WindowRect {
  int x = 0, y = 0, width = 0, height = 0;
};
// The window pixels that show a box of screen pixels; empty where a shrunk
// view skips all of its rows or columns.
WindowRect WindowRectOf(const Viewport& view, const PixelBox& box);

// Converts a box of a 640 x 480 index frame into the 32-bit buffer of a
// window (pitch in bytes), scaled into the viewport: the pixels of
// WindowRectOf(view, box). The box must lie on the screen, and the window
// must be at least as large as the viewport's far edges.
void ConvertBox(const uint8_t* frame, const PixelTable& table, uint32_t* window, size_t pitch,
                const Viewport& view, const PixelBox& box);
// The whole width of screen rows [row0, row1] (clipped to the screen).
void ConvertRows(const uint8_t* frame, const PixelTable& table, uint32_t* window, size_t pitch,
                 const Viewport& view, int row0, int row1);

// The parts of a window outside the view (at most four bars), for the
// black that letterboxes it; none when the view fills the window.
int LetterboxBars(const Viewport& view, int windowWidth, int windowHeight, WindowRect bars[4]);

// The text-mode screen: 80 x 25 Latin-1 cells.
using TextCells = std::array<std::array<uint8_t, TextModeColumns>, TextModeRows>;
// The index the text shows in, light grey, and the top of its 640 x 400 area,
// centred in the 480 rows.
constexpr uint8_t TextForeground = 7;
constexpr int TextTop = (ScreenHeight - TextModeRows * 16) / 2;
// Draws the cells as 8 x 16 glyphs into a 640 x 480 index frame: TextForeground
// on 0, everything outside the text area 0.
void RenderTextCells(const TextCells& cells, Raster& frame);
// The colours of text mode: the default registers, so index 7 is light grey.
ShownColours TextModeColours();
