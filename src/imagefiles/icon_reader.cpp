// Placeholder until this module is written.
#include "imagefiles/icon_reader.h"
#include "render/palette_programming.h"
std::string LoadIcon(Editor& ed) {
  ed.state.HotSpotX = ed.state.HotSpotY = 0;
  if (ed.state.FileName.empty()) { for (auto& c : ed.icon.cell) c.fill(-1); ResetPalette(ed); return ""; }
  return "File not found";
}
bool LoadSucceeded(std::string_view m) { return m.empty() || m.find("loaded") != std::string_view::npos; }
