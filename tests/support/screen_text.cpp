#include "support/screen_text.h"

#include <array>
#include <map>

#include "platform/font8x16.h"

namespace {

using Pattern = std::array<uint8_t, GlyphHeight>;

bool CellOnScreen(const Raster& screen, int row, int column) {
  return row >= 1 && column >= 1 && 8 * column <= screen.width && 16 * row <= screen.height;
}

Pattern InkOf(const Raster& screen, int row, int column) {
  Pattern p{};
  for (int j = 0; j < GlyphHeight; ++j)
    for (int i = 0; i < GlyphWidth; ++i)
      if (screen.At(8 * (column - 1) + i, 16 * (row - 1) + j) != 0) p[size_t(j)] |= uint8_t(0x80 >> i);
  return p;
}

// Several codes share a glyph (all the blank ones, for instance); the
// first listed wins, so ASCII is preferred.
const std::map<Pattern, char>& Glyphs() {
  static const std::map<Pattern, char> glyphs = [] {
    std::map<Pattern, char> m;
    auto add = [&m](int code) {
      Pattern p{};
      const uint8_t* rows = GlyphRows(uint8_t(code));
      for (int j = 0; j < GlyphHeight; ++j) p[size_t(j)] = rows[j];
      m.emplace(p, char(code));
    };
    for (int code = 32; code <= 126; ++code) add(code);
    add(16);
    add(17);
    for (int code = 160; code <= 255; ++code) add(code);
    return m;
  }();
  return glyphs;
}

}  // namespace

std::string ReadScreenText(const Raster& screen, int row, int column, int length) {
  std::string text;
  for (int k = 0; k < length; ++k) {
    if (!CellOnScreen(screen, row, column + k)) {
      text += '?';
      continue;
    }
    auto it = Glyphs().find(InkOf(screen, row, column + k));
    text += it == Glyphs().end() ? '?' : it->second;
  }
  return text;
}

int CellInk(const Raster& screen, int row, int column) {
  if (!CellOnScreen(screen, row, column)) return -1;
  for (int j = 0; j < GlyphHeight; ++j)
    for (int i = 0; i < GlyphWidth; ++i) {
      int c = screen.At(8 * (column - 1) + i, 16 * (row - 1) + j);
      if (c != 0) return c;
    }
  return -1;
}
