/*
 * Checks the window title that ShowFileName sets: the last part of the path in lower case before
 * the program's name, the program's name alone without a file name, and Sketch Pad in sketch mode.
 */
#include <gtest/gtest.h>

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

}  // namespace
