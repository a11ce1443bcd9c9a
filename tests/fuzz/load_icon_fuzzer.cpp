// libFuzzer target: arbitrary bytes as the file LoadIcon opens (and, for
// "BM", ImportBitmap), on the headless platform. Whatever loads must also
// save and load back unchanged, and survive a PNG round trip; whatever is
// refused (bitmaps aside, which may leave a partial import) must change
// nothing. Built and run by scripts/fuzz.sh.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "codecs/png_decoder.h"
#include "codecs/png_encoder.h"
#include "imagefiles/icon_reader.h"
#include "imagefiles/icon_writer.h"
#include "support/memory_files.h"

namespace {

bool SamePicture(const Editor& a, const Editor& b) {
  if (a.icon.cell != b.icon.cell) return false;
  for (size_t i = 0; i < 16; ++i)
    if (a.palette.entry[i].level != b.palette.entry[i].level) return false;
  return a.state.HotSpotX == b.state.HotSpotX && a.state.HotSpotY == b.state.HotSpotY;
}

// A saved PNG decodes to the cells' colours.
bool PngRoundTrips(const Editor& ed) {
  std::vector<uint8_t> png = EncodePng(PictureOf(ed));
  RgbaPicture p;
  if (DecodePng({png.data(), png.size()}, p) != PngOutcome::Decoded) return false;
  for (size_t x = 0; x < 32; ++x)
    for (size_t y = 0; y < 32; ++y) {
      int cell = ed.icon.cell[x][y];
      if ((cell < 0) != (p.pixel[y][x].alpha == 0)) return false;
      if (cell >= 0 && p.pixel[y][x].red != std::clamp(ed.palette.entry[size_t(cell)].level[0], 0, 255))
        return false;
    }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemoryWorld* world = new MemoryWorld;
  Editor& ed = world->ed;
  MemoryFiles& files = world->files;
  // Only the last input's register writes matter: without this the list
  // grows with every run until the worker runs out of memory.
  world->hp.registerWrites.clear();
  world->hp.tones.clear();
  for (auto& column : ed.icon.cell) column.fill(0);
  ed.state.HotSpotX = ed.state.HotSpotY = 3;
  ed.state.FileName = files.name = "fuzz.ico";
  files.bytes.assign(data, data + size);
  const Editor before = ed;

  std::string message = LoadIcon(ed);
  if (files.open != 0) __builtin_trap();  // a file left open
  for (const auto& column : ed.icon.cell)
    for (int v : column)
      if (v < -1 || v > 15) __builtin_trap();
  bool bitmap = size >= 2 && data[0] == 'B' && data[1] == 'M';
  if (!LoadSucceeded(message)) {
    if (!bitmap && !SamePicture(ed, before)) __builtin_trap();  // a refusal changed something
    return 0;
  }
  if (message.size() > 38 || !PngRoundTrips(ed)) __builtin_trap();

  Editor loaded = ed;
  if (!SaveIcon(ed).saved) __builtin_trap();
  for (auto& column : ed.icon.cell) column.fill(7);
  if (LoadIcon(ed) != "Loaded successfully" || !SamePicture(ed, loaded)) __builtin_trap();
  return 0;
}
