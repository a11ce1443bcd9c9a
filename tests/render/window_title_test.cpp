#include <gtest/gtest.h>

#include "model/history.h"
#include "model/picture_state.h"
#include "render/file_name_display.h"
#include "support/rig.h"

namespace {

const std::string Cue = "Press F1 for help, the arrow at the top right for the grid - Tesselyn";

TEST(WindowTitle, NamesTheFileOrTheSketchPad) {
  struct Case {
    const char* fileName;
    bool sketch;
    bool matrixOut;
    const char* title;
  } cases[] = {
      {"", false, true, "Tesselyn"},
      {"ship.ico", false, false, "ship.ico - Tesselyn"},
      {"ICONS\\SHIP.ICO", false, true, "ship.ico - Tesselyn"},
      {"icons\\", false, true, "Tesselyn"},
      {"ship.ico", true, false, "Sketch Pad - Tesselyn"},
      {"", true, false, "Sketch Pad - Tesselyn"},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.ed.state.FileName = c.fileName;
    rig.ed.state.SketchMode = c.sketch;
    rig.ed.state.MatrixOut = c.matrixOut;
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

// The first screen shows the about panel only; until the grid has been out
// once, a title without a name says where the help page and the grid are.
TEST(WindowTitle, CuesTheHelpKeyAndTheGridUntilTheMatrixFirstComesOut) {
  Rig rig;
  ShowFileName(rig.ed);
  EXPECT_EQ(rig.hp.title, Cue);
  rig.ed.state.MatrixOut = true;
  ShowFileName(rig.ed);
  EXPECT_EQ(rig.hp.title, "Tesselyn");
  rig.ed.state.MatrixOut = false;
  ShowFileName(rig.ed);
  EXPECT_EQ(rig.hp.title, "Tesselyn");
}

}  // namespace
