// Writes an icon file's 32 x 32 pixels, read by the editor's own reader, as
// a C++ source defining AppIconPixels (0xAARRGGBB, transparent cells 0); the
// build compiles it into the window for its icon.
//   ico_to_pixels INPUT.ico OUTPUT.cpp
#include <cstdio>
#include <string>

#include "imagefiles/icon_reader.h"
#include "support/headless_platform.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ico_to_pixels INPUT.ico OUTPUT.cpp\n");
    return 2;
  }
  HeadlessPlatform hp;
  Editor ed;
  ed.io = hp.Services();
  ed.state.FileName = argv[1];
  std::string message = LoadIcon(ed);
  if (!LoadSucceeded(message) || message.empty()) {
    std::fprintf(stderr, "ico_to_pixels: %s: %s\n", argv[1], message.c_str());
    return 1;
  }
  std::FILE* out = std::fopen(argv[2], "w");
  if (!out) {
    std::fprintf(stderr, "ico_to_pixels: cannot write %s\n", argv[2]);
    return 1;
  }
  std::fprintf(out, "// Made by ico_to_pixels from %s.\n#include \"platform/sdl/app_icon.h\"\n\n", argv[1]);
  std::fprintf(out, "const uint32_t AppIconPixels[AppIconSize * AppIconSize] = {\n");
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      int v = ed.icon.cell[size_t(x)][size_t(y)];
      unsigned pixel = 0;
      if (v >= 0) {
        const auto& level = ed.palette.entry[size_t(v & 15)].level;
        pixel = 0xFF000000u | unsigned(level[0] & 255) << 16 | unsigned(level[1] & 255) << 8 |
                unsigned(level[2] & 255);
      }
      std::fprintf(out, "0x%08X,%s", pixel, x == 31 ? "\n" : " ");
    }
  }
  std::fprintf(out, "};\n");
  return std::fclose(out) == 0 ? 0 : 1;
}
