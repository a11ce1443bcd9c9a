#include "platform/frame_conversion.h"

#include <algorithm>
#include <cstring>

#include "platform/font8x16.h"

uint8_t ExpandLevel(uint8_t level) {
  unsigned v = level & 63u;
  return uint8_t((v * 255u + 31u) / 63u);
}

ShownColours ColoursThroughRegisters(const ColourRegisters& registers) {
  ShownColours shown{};
  for (size_t i = 0; i < shown.size(); ++i) {
    const ColourRegister& c = registers[size_t(ColourRegisterMap[i & 15])];
    shown[i] = {ExpandLevel(c.red), ExpandLevel(c.green), ExpandLevel(c.blue)};
  }
  return shown;
}

PixelTable PackXrgb(const ShownColours& colours) {
  PixelTable table{};
  for (size_t i = 0; i < table.size(); ++i)
    table[i] = uint32_t(colours[i].red) << 16 | uint32_t(colours[i].green) << 8 | colours[i].blue;
  return table;
}

int WholeScale(int areaWidth, int areaHeight) {
  return std::max(1, std::min(areaWidth / ScreenWidth, areaHeight / ScreenHeight));
}

Viewport FitViewport(int windowWidth, int windowHeight) {
  Viewport v;
  windowWidth = std::max(windowWidth, 1);
  windowHeight = std::max(windowHeight, 1);
  int scale = std::min(windowWidth / ScreenWidth, windowHeight / ScreenHeight);
  if (scale >= 1) {
    v.width = ScreenWidth * scale;
    v.height = ScreenHeight * scale;
  } else if (int64_t(windowWidth) * ScreenHeight <= int64_t(windowHeight) * ScreenWidth) {
    v.width = windowWidth;
    v.height = std::max(1, windowWidth * ScreenHeight / ScreenWidth);
  } else {
    v.height = windowHeight;
    v.width = std::max(1, windowHeight * ScreenWidth / ScreenHeight);
  }
  v.x = (windowWidth - v.width) / 2;
  v.y = (windowHeight - v.height) / 2;
  return v;
}

namespace {

// Window offset (from the view's edge) of the first window pixel showing
// screen pixel i, when `screen` pixels are spread over `window` pixels.
int FirstCovering(int i, int screen, int window) { return int((int64_t(i) * window + screen - 1) / screen); }

int Floor(int64_t numerator, int64_t denominator) {
  int64_t q = numerator / denominator;
  if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0))) --q;
  return int(q);
}

}  // namespace

ScreenPoint WindowToScreen(const Viewport& view, int windowX, int windowY) {
  int x = Floor(int64_t(windowX - view.x) * ScreenWidth, view.width);
  int y = Floor(int64_t(windowY - view.y) * ScreenHeight, view.height);
  return {std::clamp(x, 0, ScreenWidth - 1), std::clamp(y, 0, ScreenHeight - 1)};
}

int WindowRowOf(const Viewport& view, int screenRow) {
  return view.y + FirstCovering(screenRow, ScreenHeight, view.height);
}

namespace {

int WindowColumnOf(const Viewport& view, int screenColumn) {
  return view.x + FirstCovering(screenColumn, ScreenWidth, view.width);
}

}  // namespace

WindowRect WindowRectOf(const Viewport& view, const PixelBox& box) {
  const int x0 = WindowColumnOf(view, box.left), x1 = WindowColumnOf(view, box.right + 1);
  const int y0 = WindowRowOf(view, box.top), y1 = WindowRowOf(view, box.bottom + 1);
  if (x0 >= x1 || y0 >= y1) return WindowRect{};
  return {x0, y0, x1 - x0, y1 - y0};
}

void ConvertBox(const uint8_t* frame, const PixelTable& table, uint32_t* window, size_t pitch,
                const Viewport& view, const PixelBox& box) {
  const WindowRect rect = WindowRectOf(view, box);
  if (rect.width == 0) return;
  const bool whole = view.width % ScreenWidth == 0;
  const int scale = view.width / ScreenWidth;
  auto rowAt = [&](int windowRow) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(window) + size_t(windowRow) * pitch);
  };
  for (int r = box.top; r <= box.bottom; ++r) {
    const int first = WindowRowOf(view, r), end = WindowRowOf(view, r + 1);
    if (first >= end) continue;  // a shrunk view skips some rows
    const uint8_t* src = frame + size_t(r) * ScreenWidth;
    uint32_t* out = rowAt(first) + rect.x;
    if (scale == 1 && whole) {
      for (int x = box.left; x <= box.right; ++x) *out++ = table[src[x]];
    } else if (whole) {
      for (int x = box.left; x <= box.right; ++x) {
        const uint32_t p = table[src[x]];
        for (int k = 0; k < scale; ++k) *out++ = p;
      }
    } else {
      for (int c = rect.x - view.x, stop = c + rect.width; c < stop; ++c)
        *out++ = table[src[c * ScreenWidth / view.width]];
    }
    const uint32_t* made = rowAt(first) + rect.x;
    for (int d = first + 1; d < end; ++d)
      std::memcpy(rowAt(d) + rect.x, made, size_t(rect.width) * sizeof(uint32_t));
  }
}

void ConvertRows(const uint8_t* frame, const PixelTable& table, uint32_t* window, size_t pitch,
                 const Viewport& view, int row0, int row1) {
  row0 = std::max(row0, 0);
  row1 = std::min(row1, ScreenHeight - 1);
  if (row0 > row1) return;
  ConvertBox(frame, table, window, pitch, view, PixelBox{0, row0, ScreenWidth - 1, row1});
}

int LetterboxBars(const Viewport& view, int windowWidth, int windowHeight, WindowRect bars[4]) {
  int n = 0;
  auto add = [&](int x, int y, int w, int h) {
    if (w > 0 && h > 0) bars[n++] = {x, y, w, h};
  };
  add(0, 0, windowWidth, view.y);
  add(0, view.y + view.height, windowWidth, windowHeight - view.y - view.height);
  add(0, view.y, view.x, view.height);
  add(view.x + view.width, view.y, windowWidth - view.x - view.width, view.height);
  return n;
}

void RenderTextCells(const TextCells& cells, Raster& frame) {
  std::fill(frame.pixels.begin(), frame.pixels.end(), uint8_t(0));
  for (int row = 0; row < TextModeRows; ++row)
    for (int column = 0; column < TextModeColumns; ++column) {
      const uint8_t* glyph = GlyphRows(cells[size_t(row)][size_t(column)]);
      for (int j = 0; j < GlyphHeight; ++j) {
        int y = TextTop + row * GlyphHeight + j;
        if (y >= frame.height) break;
        for (int i = 0; i < GlyphWidth; ++i) {
          int x = column * GlyphWidth + i;
          if (x < frame.width && (glyph[j] & (0x80 >> i))) frame.At(x, y) = TextForeground;
        }
      }
    }
}

ShownColours TextModeColours() {
  ColourRegisters defaults{};
  for (int r = 0; r < ColourRegisterCount; ++r) defaults[size_t(r)] = DefaultColourRegister(r);
  return ColoursThroughRegisters(defaults);
}
