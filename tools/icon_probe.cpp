// Loads or saves a picture through the editor's own file code and prints
// what the editor holds, for the tests against other programs' files.
//   icon_probe load FILE                 load FILE (icon or bitmap)
//   icon_probe save FILE SEED [HX HY]    save a random picture made from SEED
//   icon_probe save-opaque FILE SEED [HX HY]   the same without transparent cells
//   icon_probe convert FILE TARGET       load FILE, then save it as TARGET
// Output: "message TEXT", "hotspot X Y", 16 lines "palette R G B", then 32
// lines "row" + 32 cells (top row first, -1 transparent).
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "core/start_up.h"
#include "imagefiles/icon_reader.h"
#include "imagefiles/icon_writer.h"
#include "support/headless_platform.h"

namespace {

void Dump(const Editor& ed, const std::string& message) {
  std::printf("message %s\n", message.c_str());
  std::printf("hotspot %d %d\n", ed.state.HotSpotX, ed.state.HotSpotY);
  for (const auto& e : ed.palette.entry)
    std::printf("palette %d %d %d\n", e.level[0], e.level[1], e.level[2]);
  for (size_t y = 0; y < 32; ++y) {
    std::printf("row");
    for (size_t x = 0; x < 32; ++x) std::printf(" %d", ed.icon.cell[x][y]);
    std::printf("\n");
  }
}

// About a quarter of the cells transparent (none when opaque), the rest any
// of the 16 colours.
void RandomPicture(Editor& ed, unsigned seed, bool opaque) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> cell(opaque ? 0 : -4, 15), level(0, 255);
  for (auto& column : ed.icon.cell)
    for (int& v : column) v = std::max(cell(random), -1);
  for (auto& e : ed.palette.entry)
    for (int32_t& l : e.level) l = level(random);
  std::uniform_int_distribution<int> spot(0, 31);
  ed.state.HotSpotX = spot(random);
  ed.state.HotSpotY = spot(random);
}

int Usage() {
  std::fprintf(stderr,
               "usage: icon_probe load FILE | icon_probe save|save-opaque FILE SEED [HX HY] |"
               " icon_probe convert FILE TARGET\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::string command = argv[1];
  HeadlessPlatform hp;
  Editor ed;
  ed.io = hp.Services();
  StartUp(ed);
  ed.state.FileName = argv[2];
  if (command == "load" && argc == 3) {
    Dump(ed, LoadIcon(ed));
    return 0;
  }
  hp.keyWhenEmpty = "y";  // an existing file is overwritten
  if (command == "convert" && argc == 4) {
    std::string loaded = LoadIcon(ed);
    if (!LoadSucceeded(loaded)) {
      std::fprintf(stderr, "%s: %s\n", argv[2], loaded.c_str());
      return 1;
    }
    ed.state.FileName = argv[3];
    SaveResult result = SaveIcon(ed);
    Dump(ed, result.message);
    return result.saved ? 0 : 1;
  }
  if ((command == "save" || command == "save-opaque") && (argc == 4 || argc == 6)) {
    RandomPicture(ed, unsigned(std::strtoul(argv[3], nullptr, 10)), command == "save-opaque");
    if (argc == 6) {
      ed.state.HotSpotX = std::atoi(argv[4]);
      ed.state.HotSpotY = std::atoi(argv[5]);
    }
    SaveResult result = SaveIcon(ed);
    Dump(ed, result.message);
    return result.saved ? 0 : 1;
  }
  return Usage();
}
