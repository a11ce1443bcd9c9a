// libFuzzer target: arbitrary bytes as a palette file. A refusal says why;
// a palette that reads writes back, in each format, to the same colours.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "codecs/palette_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<PaletteColour> colours;
  std::string problem;
  if (!ReadPaletteFile({data, size}, colours, problem)) {
    if (problem.empty()) __builtin_trap();
    return 0;
  }
  if (colours.empty()) return 0;
  Palette palette;
  for (size_t i = 0; i < palette.entry.size(); ++i)
    for (size_t c = 0; c < 3; ++c) palette.entry[i].level[c] = colours[i % colours.size()][c];
  for (const char* name : {"x.gpl", "x.pal", "x.hex"}) {
    const std::vector<uint8_t> bytes = PaletteFileBytes(palette, name);
    std::vector<PaletteColour> back;
    if (!ReadPaletteFile({bytes.data(), bytes.size()}, back, problem) || back.size() != palette.entry.size())
      __builtin_trap();
    for (size_t i = 0; i < back.size(); ++i)
      for (size_t c = 0; c < 3; ++c)
        if (back[i][c] != palette.entry[i].level[c]) __builtin_trap();
  }
  return 0;
}
