#include "commands/after_load.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "render/palette_programming.h"
#include "support/rig.h"

namespace {

TEST(ModeAfterLoad, ALoadShowsTheIconARefusalTheSketchPad) {
  struct Case {
    const char* message;
    RefusedLoadPalette palette;
    bool sketch, defaultPalette;
  };
  const Case cases[] = {
      {"", RefusedLoadPalette::Reset, false, false},
      {"Loaded successfully", RefusedLoadPalette::Reset, false, false},
      {"PNG file loaded, scaled from 16x16", RefusedLoadPalette::AsLeft, false, false},
      {"File not found", RefusedLoadPalette::Reset, true, true},
      {"Too many colours (16 max)", RefusedLoadPalette::AsLeft, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Rig rig;
    EditorState& s = rig.ed.state;
    s.SketchMode = !c.sketch;
    s.PreviewShown = c.sketch;
    SetPaletteEntry(rig.ed, 3, 1, 2, 3);
    s.StatusMessage = c.message;
    ModeAfterLoad(rig.ed, c.palette);
    EXPECT_EQ(s.SketchMode, c.sketch);
    EXPECT_EQ(s.PreviewShown, !c.sketch);
    const auto kept = std::array<int32_t, 3>{1, 2, 3};
    EXPECT_EQ(rig.ed.palette.entry[3].level, c.defaultPalette ? DefaultPalette.entry[3].level : kept);
    EXPECT_EQ(s.StatusMessage, c.message);
  }
}

}  // namespace
