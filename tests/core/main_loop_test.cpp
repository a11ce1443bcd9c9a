#include "core/main_loop.h"

#include <gtest/gtest.h>

#include "support/rig.h"
#include "support/session.h"

namespace {

using LoopTest = SessionTest;

TEST_F(LoopTest, AnIdlePassWritesNoPixel) {
  struct Case {
    const char* what;
    bool matrixOut, menuOut, sketch;
  };
  for (Case c : {Case{"about panel", false, false, false},
                 {"matrix and menu out", true, true, false},
                 {"sketch pad", true, false, true}}) {
    SCOPED_TRACE(c.what);
    s.MatrixOut = c.matrixOut;
    s.MenuOut = c.menuOut;
    s.SketchMode = c.sketch;
    loop.atHead = true;
    Mouse(-7, 11.4, 0, 2);  // over the Load item when the menu is out
    const Raster before = hp.screen;
    hp.screenUses = 0;
    loop.Passes(20);
    EXPECT_EQ(hp.screenUses, 0);
    EXPECT_EQ(hp.screen.pixels, before.pixels);
  }
}

TEST_F(LoopTest, AKeyWhileAButtonIsHeldIsHandledWithoutPollingTheMouse) {
  s.MatrixOut = true;
  Mouse(5.5, 5.5, LeftButton, 3);
  ASSERT_TRUE(s.ButtonHeld);
  hp.QueueKey("r");
  const int polls = hp.mousePolls;
  loop.Passes(1);
  EXPECT_EQ(hp.mousePolls, polls);
  EXPECT_EQ(s.SelectedChannel, "R");
  EXPECT_TRUE(loop.atHead);
  // The button is still down: no new press, so the selection stays.
  loop.Passes(3);
  EXPECT_EQ(s.SelectedChannel, "R");
}

TEST_F(LoopTest, APressSetsTheDragPositionAndTheReleaseResetsIt) {
  s.MatrixOut = true;
  Mouse(3.5, 4.5, RightButton);
  EXPECT_TRUE(s.ButtonHeld);
  EXPECT_EQ(s.DragPrevX, s.Mouse.MouseX);
  EXPECT_EQ(s.DragPrevY, s.Mouse.MouseY);
  EXPECT_FALSE(s.PointerMoved);
  EXPECT_TRUE(s.PointerVisible);
  Mouse(3.5, 4.5, 0);
  EXPECT_FALSE(s.ButtonHeld);
  EXPECT_EQ(s.DragPrevX, -32);
  EXPECT_EQ(s.DragPrevY, -32);
}

TEST_F(LoopTest, TheSecondButtonDuringAPressIsNoNewPress) {
  Mouse(43, 3.5, LeftButton);  // the palette arrow
  ASSERT_FALSE(s.PaletteOut);
  Mouse(43, 3.5, BothButtons, 3);
  Mouse(43, 3.5, RightButton, 3);
  EXPECT_FALSE(s.PaletteOut);
  Mouse(43, 3.5, 0);
  Click(43, 3.5, RightButton);
  EXPECT_TRUE(s.PaletteOut);
}

TEST_F(LoopTest, AFailingStepIsSkippedAndTheLoopGoesOn) {
  struct Case {
    const char* what;
    int TestPlatform::*fault;
  };
  for (Case c : {Case{"mouse poll (std::exception)", &TestPlatform::mouseFaults},
                 {"key read (an int)", &TestPlatform::keyFaults},
                 {"clock (std::bad_alloc)", &TestPlatform::clockFaults}}) {
    SCOPED_TRACE(c.what);
    s.MatrixOut = true;
    s.SelectedChannel = "G";
    s.CurrentColour = 15;
    ed.icon.cell[7][7] = 3;
    loop.atHead = true;
    Mouse(20, 33.8, 0, 2);
    hp.*c.fault = 1;
    // A key for the key fault, a right press on the grid for the clock.
    hp.QueueKey("\x01");
    hp.SetMouse(Px(7.5), Py(7.5), RightButton);
    loop.Passes(3);
    EXPECT_FALSE(loop.ended);
    EXPECT_EQ(hp.*c.fault, 0) << "the fault was reached";
    // Whatever failed, the press went on to its click tests.
    EXPECT_EQ(s.SelectedChannel, "");
    Mouse(7.5, 7.5, 0);
    // And the editor still works afterwards.
    Click(8.5, 7.5, LeftButton);
    EXPECT_EQ(ed.icon.cell[8][7], s.CurrentColour);
    EXPECT_TRUE(s.PointerVisible);
  }
}

TEST_F(LoopTest, AFailedPickStillRunsTheClickTestsOfThatPress) {
  s.MatrixOut = true;
  ed.icon.cell[7][7] = 3;
  Mouse(20, 33.8, 0, 2);
  s.SelectedChannel = "B";
  hp.clockFaults = 1;
  Mouse(7.5, 7.5, RightButton);
  EXPECT_EQ(s.CurrentColour, 15) << "the pick was skipped";
  EXPECT_EQ(s.SelectedChannel, "") << "test 6 ran";
  EXPECT_TRUE(s.ButtonHeld);
  EXPECT_TRUE(s.PointerVisible) << "the pointer came back after the click tests";
}

TEST(MainLoop, RunsUntilQuitIsConfirmedAndSurvivesFailures) {
  TestPlatform hp;
  Editor ed;
  ed.io = hp.Services();
  StartUp(ed);
  hp.mouseFaults = 2;
  hp.keyFaults = 1;
  hp.QueueKey("x");  // lost to the key fault
  hp.QueueKey("\x1b");
  hp.QueueKey("n");  // the quit question, declined
  hp.QueueKey("\x1b");
  hp.QueueKey("y");
  MainLoop(ed);
  EXPECT_TRUE(hp.keys.empty());
  EXPECT_EQ(hp.mouseFaults, 0);
  EXPECT_EQ(hp.keyFaults, 0);
  EXPECT_EQ(hp.emptyWaits, 0);
}

TEST(MainLoop, TheHelpPageIsShownAtTheHeadAndFollowedByAFullRedraw) {
  Rig rig;
  StartUp(rig.ed);
  LoopDriver loop(rig.ed);
  loop.Passes(1);
  rig.hp.PressF1();
  rig.hp.QueueKey(" ");  // leaves the help page
  const int entries = rig.hp.graphicsModeEntries;
  loop.Passes(2);
  EXPECT_EQ(rig.hp.textModeEntries, 1);
  EXPECT_EQ(rig.hp.graphicsModeEntries, entries + 1);
  EXPECT_FALSE(rig.ed.state.HelpRequested);
  // The redraw put the palette panel back: its white frame at (36.5, 20).
  EXPECT_EQ(rig.hp.screen.At(ToPixelX(rig.ed, 36.5), ToPixelY(rig.ed, 20)), 15);
}

}  // namespace
