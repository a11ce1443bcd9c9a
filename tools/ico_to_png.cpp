// Turns an icon file into a 32 x 32 RGBA PNG through the editor's own
// reader; the build uses it for the application icon.
//   ico_to_png INPUT.ico OUTPUT.png
#include <png.h>

#include <cstdio>
#include <string>

#include "imagefiles/icon_reader.h"
#include "platform/headless_platform.h"

namespace {

bool WritePng(const Editor& ed, const char* path) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, 32, 32, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_byte row[32 * 4];
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      int v = ed.icon.cell[size_t(x)][size_t(y)];
      png_byte* p = row + 4 * x;
      if (v < 0) {
        p[0] = p[1] = p[2] = p[3] = 0;
        continue;
      }
      for (int c = 0; c < 3; ++c) p[c] = png_byte(ed.palette.entry[size_t(v)].level[size_t(c)] & 255);
      p[3] = 255;
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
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
  if (!WritePng(ed, argv[2])) {
    std::fprintf(stderr, "ico_to_png: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
