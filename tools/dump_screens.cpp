// Renders the editor's main screens on the headless platform and writes them
// as PNG files, for the docs and for looking at the layout by eye.
//   dump_screens [output-folder]     (default: docs)
#include <cstdio>
#include <string>

#include "core/start_up.h"
#include "model/editor.h"
#include "render/matrix_panel.h"
#include "render/menu_panel.h"
#include "render/palette_panel.h"
#include "render/screen_layout.h"
#include "support/headless_platform.h"

namespace {

// A face on a transparent ground with a band of all sixteen colours.
void PaintSampleIcon(Editor& ed) {
  for (int x = 0; x < 32; ++x)
    for (int y = 0; y < 32; ++y) {
      int dx = x * 2 - 31, dy = y * 2 - 27;
      int d = dx * dx + dy * dy;
      int v = -1;
      if (d < 22 * 22) v = 14;
      if (d >= 20 * 20 && d < 22 * 22) v = 6;
      if ((x == 11 || x == 12 || x == 19 || x == 20) && (y == 9 || y == 10)) v = 0;
      if (y == 18 && x >= 9 && x <= 22) v = 4;
      if (y == 19 && x >= 11 && x <= 20) v = 4;
      if (y >= 29) v = x / 2;
      ed.icon.cell[size_t(x)][size_t(y)] = v;
    }
  ed.state.HotSpotX = 16;
  ed.state.HotSpotY = 3;
  ed.state.LastCellX = 20;
  ed.state.LastCellY = 18;
}

struct Shot {
  const char* name;
  void (*setUp)(Editor&);
};

void FirstScreen(Editor&) {}

void MatrixOut(Editor& ed) {
  PaintSampleIcon(ed);
  ed.state.FileName = "C:\\ICONS\\SMILE.ICO";
  ed.state.MatrixOut = true;
  ed.state.CurrentColour = 6;
  ed.state.SelectedChannel = "G";
}

void MenuOut(Editor& ed) {
  PaintSampleIcon(ed);
  ed.state.MenuOut = true;
  ed.state.PaletteOut = false;
}

void Alert(Editor& ed) {
  PaintSampleIcon(ed);
  ed.state.StatusMessage = "Loaded successfully";
  ed.state.FileName = "C:\\ICONS\\SMILE.ICO";
  ed.state.CurrentColour = -1;
}

void Sketch(Editor& ed) {
  ed.state.SketchMode = true;
  ed.state.PreviewShown = false;
  ed.state.MatrixOut = true;
  ed.state.MenuOut = true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder = argc > 1 ? argv[1] : "docs";
  const Shot shots[] = {
      {"first", FirstScreen}, {"matrix", MatrixOut}, {"menu", MenuOut}, {"alert", Alert}, {"sketch", Sketch}};
  int failures = 0;
  for (const Shot& shot : shots) {
    HeadlessPlatform hp;
    Editor ed;
    ed.io = hp.Services();
    StartUp(ed);
    shot.setUp(ed);
    hp.SetMouse(600, 20);  // keep the pointer clear of the panels' contents
    RedrawScreen(ed);
    std::string path = folder + "/screen-" + shot.name + ".png";
    if (!hp.SavePng(path)) {
      std::fprintf(stderr, "dump_screens: cannot write %s\n", path.c_str());
      ++failures;
    } else {
      std::printf("%s\n", path.c_str());
    }
  }
  return failures == 0 ? 0 : 1;
}
