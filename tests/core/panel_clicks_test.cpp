#include "core/panel_clicks.h"

#include <gtest/gtest.h>

#include "support/session.h"

namespace {

using PanelClicksTest = SessionTest;

TEST_F(PanelClicksTest, AnArrowTogglesItsPanelOncePerPressWithEitherButton) {
  struct Case {
    const char* panel;
    double x, y;
    bool EditorState::*flag;
    double probeX, probeY;  // white when the panel is out, black when in
  };
  for (Case c : {Case{"matrix", 31.5, -3.5, &EditorState::MatrixOut, -0.5, 16},
                 {"palette", 43, 3.5, &EditorState::PaletteOut, 36.5, 20},
                 {"palette, left end of its area", 42.55, 3.05, &EditorState::PaletteOut, 36.5, 20},
                 {"menu", -11.5, 8.5, &EditorState::MenuOut, -8, 20}}) {
    for (int buttons : {LeftButton, RightButton}) {
      SCOPED_TRACE(testing::Message() << c.panel << ", buttons " << buttons);
      const bool before = s.*c.flag;
      // Held for a while and moved about inside the arrow's area.
      Mouse(c.x, c.y, buttons, 5);
      Mouse(c.x + 0.2, c.y + 0.3, buttons, 5);
      EXPECT_EQ(s.*c.flag, !before);
      Mouse(c.x, c.y, 0, 2);
      EXPECT_EQ(s.*c.flag, !before);
      EXPECT_EQ(Pixel(c.probeX, c.probeY), s.*c.flag ? 15 : 0);
    }
  }
}

TEST_F(PanelClicksTest, PressesBesideTheArrowsToggleNothing) {
  for (auto [x, y] :
       {std::pair{30.95, -3.5}, {31.5, -2.95}, {42.45, 3.5}, {43.55, 3.5}, {-10.95, 8.5}, {-11.5, 9.05}}) {
    SCOPED_TRACE(testing::Message() << x << ", " << y);
    Click(x, y);
    EXPECT_FALSE(s.MatrixOut);
    EXPECT_TRUE(s.PaletteOut);
    EXPECT_FALSE(s.MenuOut);
  }
}

class MenuTest : public SessionTest {
 protected:
  MenuTest() {
    s.MenuOut = true;
    loop.Passes(1);
  }
  static constexpr double Load = 10.9, Save = 12.9, New = 16.9;
  // A pixel on the bottom edge (dark with hover) and on the top edge (dark
  // when pressed) of the item with top r.
  int BottomEdge(double r) { return Pixel(-7.5, r + 1.1); }
  int TopEdge(double r) { return Pixel(-7.5, r - 0.2); }
  int RightEdge(double r) { return Pixel(-4.5, r + 0.5); }
  int LeftEdge(double r) { return Pixel(-10.5, r + 0.5); }
};

TEST_F(MenuTest, TheHoverEdgesFollowThePointer) {
  ASSERT_EQ(s.MenuRowTop[0], Load);
  Mouse(-7, Load + 0.5);
  EXPECT_EQ(s.MenuHoverRow, Load);
  EXPECT_EQ(BottomEdge(Load), 0);
  EXPECT_EQ(RightEdge(Load), 0);
  EXPECT_EQ(TopEdge(Load), 15);
  Mouse(-7, Save + 0.5);
  EXPECT_EQ(s.MenuHoverRow, Save);
  EXPECT_EQ(BottomEdge(Load), 15);
  EXPECT_EQ(RightEdge(Load), 15);
  EXPECT_EQ(BottomEdge(Save), 0);
  Mouse(-7, 15.5);  // between Save and New
  EXPECT_EQ(s.MenuHoverRow, 0);
  EXPECT_EQ(BottomEdge(Save), 15);
  Mouse(-7, New + 0.5);
  Mouse(-4.4, New + 0.5);  // just right of the column
  EXPECT_EQ(s.MenuHoverRow, 0);
  EXPECT_EQ(BottomEdge(New), 15);
}

TEST_F(MenuTest, APressDrawsTheItemPressedAndFreezesTheHoverUntilTheRelease) {
  Mouse(-7, Load + 0.5);
  Mouse(-7, Load + 0.5, LeftButton);
  EXPECT_EQ(s.MenuPressedRow, Load);
  EXPECT_EQ(s.MenuHoverRow, Load);
  EXPECT_EQ(TopEdge(Load), 0);
  EXPECT_EQ(LeftEdge(Load), 0);
  EXPECT_EQ(BottomEdge(Load), 15) << "hover edges removed";
  EXPECT_EQ(RightEdge(Load), 15);
  // Dragged onto another item and off the column: nothing follows.
  Mouse(-7, Save + 0.5, LeftButton);
  Mouse(-2, Save + 0.5, LeftButton);
  EXPECT_EQ(s.MenuHoverRow, Load);
  EXPECT_EQ(BottomEdge(Save), 15);
  EXPECT_EQ(s.MenuPressedRow, Load);
  // The release runs the item pressed, wherever the pointer is.
  Mouse(-2, Save + 0.5, 0);
  EXPECT_EQ(s.MenuPressedRow, 0);
  EXPECT_EQ(s.EntryMode, "Load");
  EXPECT_EQ(TopEdge(Load), 15);
  EXPECT_EQ(LeftEdge(Load), 15);
}

TEST_F(MenuTest, APressBetweenItemsDrawsNothing) {
  Mouse(-7, 15.5, 0, 2);
  const Raster before = Screen();
  Mouse(-7, 15.5, LeftButton, 3);
  EXPECT_EQ(s.MenuPressedRow, 0);
  EXPECT_EQ(Screen().pixels, before.pixels);
  Mouse(-7, 15.5, 0);
  EXPECT_EQ(Screen().pixels, before.pixels);
}

TEST_F(MenuTest, DuringANameEntryOrAnAlertTheMenuNeitherHighlightsNorPresses) {
  struct Case {
    const char* what;
    std::string entry;
    int alert;
  };
  for (const Case& c : {Case{"file-name entry", "Save", 0}, Case{"alert", "", 1}}) {
    SCOPED_TRACE(c.what);
    s.EntryMode = "";
    s.AlertState = 0;
    Mouse(-7, Load + 0.5);
    ASSERT_EQ(BottomEdge(Load), 0);
    s.EntryMode = c.entry;
    s.AlertState = c.alert;
    Mouse(-7, Load + 0.5);
    EXPECT_EQ(s.MenuHoverRow, 0) << "the existing highlight goes";
    EXPECT_EQ(BottomEdge(Load), 15);
    Mouse(-7, New + 0.5);
    EXPECT_EQ(BottomEdge(New), 15);
    Mouse(-7, New + 0.5, LeftButton);
    EXPECT_EQ(s.MenuPressedRow, 0);
    EXPECT_EQ(TopEdge(New), 15);
    Mouse(-7, New + 0.5, 0);
    EXPECT_EQ(s.EntryMode, c.entry);
    EXPECT_EQ(s.AlertState, c.alert);
    Mouse(-7, 33.8, 0);
  }
}

class OkTest : public SessionTest {
 protected:
  OkTest() {
    s.StatusMessage = "File not found";
    loop.Passes(1);
  }
  // The pressed button: top and left edges dark, bottom and right light,
  // the three corners other than the top left reset to 0.
  void ExpectPressedLook() {
    const Raster& screen = Screen();
    for (int x = 302; x <= 320; ++x) EXPECT_EQ(screen.At(x, 208), 0) << "top " << x;
    for (int y = 208; y <= 222; ++y) EXPECT_EQ(screen.At(302, y), 0) << "left " << y;
    for (int x = 303; x <= 319; ++x) EXPECT_EQ(screen.At(x, 222), 15) << "bottom " << x;
    for (int y = 209; y <= 221; ++y) EXPECT_EQ(screen.At(320, y), 15) << "right " << y;
    EXPECT_EQ(screen.At(320, 222), 0);
  }
};

TEST_F(OkTest, PressingOkDrawsItPressedAndTheReleaseDismissesTheAlert) {
  ASSERT_EQ(s.AlertState, 1);
  Mouse(15.2, 14, LeftButton, 3);
  EXPECT_EQ(s.AlertState, -1);
  ExpectPressedLook();
  EXPECT_EQ(ed.gfx.System, CoordSystem::World);
  Mouse(15.2, 14, 0);
  EXPECT_EQ(s.AlertState, 0);
  EXPECT_TRUE(s.MatrixOut);
}

TEST_F(OkTest, WithTheMatrixPoppedOutOverTheAlertOkStillWorks) {
  Click(31.5, -3.5);
  ASSERT_TRUE(s.MatrixOut);
  ASSERT_EQ(s.AlertState, 1);
  Mouse(15.2, 14, RightButton);
  EXPECT_EQ(s.AlertState, -1);
  ExpectPressedLook();
  Mouse(15.2, 14, 0);
  EXPECT_EQ(s.AlertState, 0);
  EXPECT_TRUE(s.MatrixOut);
}

TEST_F(OkTest, TheHitAreaIsPixelColumns302To320AndRows208To222) {
  struct Case {
    int x, y;
    bool hits;
  };
  for (Case c : {Case{302, 208, true},
                 {320, 222, true},
                 {311, 215, true},
                 {301, 215, false},
                 {321, 215, false},
                 {311, 207, false},
                 {311, 223, false}}) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    hp.SetMouse(c.x, c.y, LeftButton);
    loop.Passes(1);
    EXPECT_EQ(s.AlertState, c.hits ? -1 : 1);
    s.AlertState = 1;  // take the press back before its release
    hp.SetMouse(c.x, c.y, 0);
    loop.Passes(1);
  }
}

TEST_F(PanelClicksTest, WithoutAnAlertTheOkAreaIsNoButton) {
  s.MatrixOut = true;
  Mouse(15.2, 14, LeftButton);
  EXPECT_EQ(s.AlertState, 0);
  Mouse(15.2, 14, 0);
  EXPECT_EQ(s.AlertState, 0);
}

}  // namespace
