#include "codecs/colour_numbering.h"

namespace {

bool IsWhite(int red, int green, int blue) { return red + green + blue == 765; }

void SetEntry(Palette& palette, int index, int red, int green, int blue) {
  palette.entry[size_t(index)].level = {red, green, blue};
}

}  // namespace

int TableColour(ColourNumbering& n, Palette& palette, int red, int green, int blue) {
  if (!IsWhite(red, green, blue)) return NoColour;
  SetEntry(palette, 15, 255, 255, 255);
  n.limit = 14;
  return 15;
}

int NumberFirstUse(ColourNumbering& n, Palette& palette, int red, int green, int blue) {
  if (n.assigned > n.limit) return NoColour;
  SetEntry(palette, n.assigned, red, green, blue);
  return n.assigned++;
}

bool NumberPicture(const RgbaPicture& picture, IconImage& icon, Palette& palette) {
  ColourNumbering n;
  // The picture's colours are its table: white in it anywhere lowers the limit.
  for (const auto& row : picture.pixel)
    for (const Rgba& p : row)
      if (p.alpha >= OpaqueAlpha) TableColour(n, palette, p.red, p.green, p.blue);
  Rgba numbered[16];
  for (size_t y = 32; y-- > 0;) {
    for (size_t x = 0; x < 32; ++x) {
      Rgba p = picture.pixel[y][x];
      int& cell = icon.cell[x][y];
      if (p.alpha < OpaqueAlpha) {
        cell = -1;
        continue;
      }
      p.alpha = 255;
      cell = IsWhite(p.red, p.green, p.blue) ? 15 : NoColour;
      for (int i = 0; i < n.assigned && cell == NoColour; ++i)
        if (numbered[i] == p) cell = i;
      if (cell != NoColour) continue;
      cell = NumberFirstUse(n, palette, p.red, p.green, p.blue);
      if (cell == NoColour) return false;
      numbered[cell] = p;
    }
  }
  return true;
}
