/*
 * Keeps the 16-colour palette in memory and copies it to the display. Changing an entry has no
 * visible effect until ProgramPalette runs, so several entries can be set and then sent together.
 */
#include "render/palette_programming.h"

#include "model/coords.h"

// The levels used here, 0, 84, 168 and 255, reach the registers as 0, 21, 42 and 63.
const Palette DefaultPalette = {{{
    {{0, 0, 0}}, {{0, 0, 168}}, {{0, 168, 0}}, {{0, 168, 168}},
    {{168, 0, 0}}, {{168, 0, 168}}, {{168, 84, 0}}, {{168, 168, 168}},
    {{84, 84, 84}}, {{84, 84, 255}}, {{84, 255, 84}}, {{84, 255, 255}},
    {{255, 84, 84}}, {{255, 84, 255}}, {{255, 255, 84}}, {{255, 255, 255}},
}}};

void SetPaletteEntry(Editor& ed, int index, int32_t red, int32_t green, int32_t blue) {
  // An index outside the table is ignored silently; the levels are stored unclamped.
  if (index < 0 || index > 15) return;
  ed.palette.entry[size_t(index)].level = {red, green, blue};
}

void ResetPalette(Editor& ed) {
  for (int i = 0; i < 16; ++i) {
    const auto& l = DefaultPalette.entry[size_t(i)].level;
    SetPaletteEntry(ed, i, l[0], l[1], l[2]);
  }
  ProgramPalette(ed);
}

void ProgramPalette(Editor& ed) {
  // A level outside 0..255 reaches the register as the low bits of level / 4,
  // as the hardware would take it.
  auto dac = [](int32_t level) { return uint8_t(RoundHalfEven(double(level)) / 4); };
  for (int i = 0; i < 16; ++i) {
    const auto& l = ed.palette.entry[size_t(i)].level;
    ed.io.display->WriteColourRegister(ColourRegisterMap[i], dac(l[0]), dac(l[1]), dac(l[2]));
  }
}
