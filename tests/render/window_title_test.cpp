#include <gtest/gtest.h>

#include "model/history.h"
#include "model/picture_state.h"
#include "render/file_name_display.h"
#include "support/rig.h"

namespace {

TEST(WindowTitle, NamesTheFileOrTheSketchPad) {
  struct Case {
    const char* fileName;
    bool sketch;
    const char* title;
  } cases[] = {
      {"", false, "Tesselyn"},
      {"ship.ico", false, "ship.ico - Tesselyn"},
      {"ICONS\\SHIP.ICO", false, "ship.ico - Tesselyn"},
      {"icons\\", false, "Tesselyn"},
      {"ship.ico", true, "Sketch Pad - Tesselyn"},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.ed.state.FileName = c.fileName;
    rig.ed.state.SketchMode = c.sketch;
    ShowFileName(rig.ed);
    EXPECT_EQ(rig.hp.title, c.title) << c.fileName;
  }
}

// What a platform offers to save as: the name without the title's change
// mark, nothing for a blank icon or the Sketch Pad.
TEST(WindowTitle, ThePlatformIsToldTheFileName) {
  struct Case {
    const char* fileName;
    bool sketch, changed;
    const char* offered;
  } cases[] = {
      {"ship.ico", false, false, "ship.ico"},
      {"ICONS\\SHIP.ICO", false, true, "ship.ico"},
      {"", false, true, ""},
      {"ship.ico", true, false, ""},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.ed.state.FileName = c.fileName;
    rig.ed.state.SketchMode = c.sketch;
    if (c.changed) {
      const PictureState before = CapturePicture(rig.ed);
      rig.ed.icon.cell[3][4] = 9;
      PushStep(rig.ed.history, StepBetween(before, CapturePicture(rig.ed)));
    }
    ShowFileName(rig.ed);
    EXPECT_EQ(rig.hp.title.find(" * ") != std::string::npos, c.changed && !c.sketch) << c.fileName;
    EXPECT_EQ(rig.hp.fileName, c.offered) << c.fileName;
  }
}

}  // namespace
