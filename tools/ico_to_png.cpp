// Turns an icon file into a 32 x 32 RGBA PNG through the editor's own
// reader; the build uses it for the application icon.
//   ico_to_png INPUT.ico OUTPUT.png
#include <cstdio>
#include <string>

#include "imagefiles/icon_reader.h"
#include "support/headless_platform.h"
#include "support/png_writer.h"

namespace {

bool WriteIconPng(const Editor& ed, const char* path) {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      int v = ed.icon.cell[size_t(x)][size_t(y)];
      if (v < 0) {
        rgba.insert(rgba.end(), {0, 0, 0, 0});
        continue;
      }
      for (int32_t level : ed.palette.entry[size_t(v & 15)].level) rgba.push_back(uint8_t(level & 255));
      rgba.push_back(255);
    }
  return WritePng(path, 32, 32, 4, rgba);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ico_to_png INPUT.ico OUTPUT.png\n");
    return 2;
  }
  HeadlessPlatform hp;
  Editor ed;
  ed.io = hp.Services();
  ed.state.FileName = argv[1];
  std::string message = LoadIcon(ed);
  if (!LoadSucceeded(message) || message.empty()) {
    std::fprintf(stderr, "ico_to_png: %s: %s\n", argv[1], message.c_str());
    return 1;
  }
  if (!WriteIconPng(ed, argv[2])) {
    std::fprintf(stderr, "ico_to_png: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
