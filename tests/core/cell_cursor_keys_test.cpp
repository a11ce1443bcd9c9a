#include "core/cell_cursor_keys.h"

#include <gtest/gtest.h>

#include <set>

#include "commands/alerts.h"
#include "render/raster_ops.h"
#include "support/session.h"

namespace {

std::string Ext(int scan) { return std::string(1, '\0') + char(scan); }
const std::string Up = Ext(72), Down = Ext(80), Left = Ext(75), Right = Ext(77);
const std::string Home = Ext(71), End = Ext(79), PageUp = Ext(73), PageDown = Ext(81);
const std::string F2 = Ext(60), ShiftF2 = Ext(85);

class CellCursorTest : public SessionTest {
 protected:
  CellCursorTest() {
    Key(F2);  // the about panel goes, the grid comes out
    hp.tones.clear();
  }
  void Key(const std::string& k) {
    hp.QueueKey(k);
    loop.Passes(1);
  }
  void Keys(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) Key(k);
  }
  size_t Beeps() const { return hp.tones.size(); }
  // The colours on the pixels `inset` in from cell (x, y)'s border.
  std::set<int> Ring(int x, int y, int inset) {
    std::set<int> seen;
    const int l = Px(x) + inset, t = Py(y) + inset, r = Px(x + 1) - inset, b = Py(y + 1) - inset;
    for (int px = l; px <= r; ++px)
      for (int py : {t, b}) seen.insert(Screen().At(px, py));
    for (int py = t; py <= b; ++py)
      for (int px : {l, r}) seen.insert(Screen().At(px, py));
    return seen;
  }
  // The cursor: white two pixels in, black inside it.
  bool RingShown(int x, int y) {
    return Ring(x, y, 2) == std::set<int>{15} && Ring(x, y, 3) == std::set<int>{0};
  }
  const std::set<int> Dashes{0, 15};
  Raster ScreenCopy() { return Screen(); }
};

TEST_F(CellCursorTest, KeysMoveTheCursorAndStopAtTheEdgesWithABeep) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    int x, y;
    size_t beeps;
  };
  const Case cases[] = {
      {"the first key shows it and moves it", {Right}, 1, 0, 0},
      {"arrows", {Right, Right, Down, Left}, 1, 1, 0},
      {"shift moves four", {ShiftRightKey, ShiftDownKey, ShiftDownKey, ShiftLeftKey, ShiftUpKey}, 0, 4, 0},
      {"four stops at the edge", {ShiftLeftKey}, 0, 0, 0},
      {"against the edge beeps", {Right, Left, Left}, 0, 0, 1},
      {"End and Page Down", {End, PageDown}, 31, 31, 0},
      {"Home and Page Up", {End, PageDown, Home, PageUp}, 0, 0, 0},
      {"shift near the far edge", {End, ShiftLeftKey, ShiftRightKey, ShiftRightKey}, 31, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s.CursorX = s.CursorY = 0;
    s.CursorShown = false;
    hp.tones.clear();
    Keys(c.keys);
    EXPECT_TRUE(s.CursorShown);
    EXPECT_EQ(s.CursorX, c.x);
    EXPECT_EQ(s.CursorY, c.y);
    EXPECT_EQ(Beeps(), c.beeps);
  }
}

TEST_F(CellCursorTest, TheRingLeavesTheColourTheOutlineAndTheHotSpotInSight) {
  s.HotSpotX = 3;
  s.HotSpotY = 0;
  loop.atHead = true;
  s.CurrentColour = 4;
  Keys({Right, Right, Right, " "});  // paints (3, 0), the hot-spot cell
  ASSERT_EQ(ed.icon.cell[3][0], 4);
  EXPECT_EQ(Pixel(3.5, 0.5), 4) << "the cell's middle";
  EXPECT_EQ(Screen().At(Px(3) + 1, Py(0.5)), 4) << "between border and ring";
  EXPECT_TRUE(RingShown(3, 0));
  const int dot = Screen().At(Px(3), Py(0) + 1);
  EXPECT_EQ(Dashes.count(dot), 1u);
  EXPECT_EQ(Screen().At(Px(3), Py(0) + 2), 15 - dot) << "the hot-spot mark's dots";
}

TEST_F(CellCursorTest, SpacePaintsAsAClickAndMovingThePointerLeavesTheScreenAsTheMouseWould) {
  s.CurrentColour = 9;
  Keys({Right, Down, Down, " "});
  EXPECT_EQ(ed.icon.cell[1][2], 9);
  EXPECT_EQ(s.LastCellX, 1);
  EXPECT_EQ(s.LastCellY, 2);
  EXPECT_EQ(Screen().At(11 + 1, 19 + 2), 9) << "the preview";
  EXPECT_EQ(ed.history.done, 1u) << "one step";
  Mouse(20, 33.8);
  EXPECT_FALSE(s.CursorShown);
  const Raster byKeys = ScreenCopy();

  TestPlatform other;
  Editor mouseEd;
  mouseEd.io = other.Services();
  StartUp(mouseEd);
  LoopDriver mouseLoop{mouseEd};
  other.QueueKey(F2);
  mouseLoop.Passes(1);
  mouseEd.state.CurrentColour = 9;
  for (int buttons : {1, 0}) {
    other.SetMouse(Px(1.5), Py(2.5), buttons);
    mouseLoop.Passes(1);
  }
  other.SetMouse(Px(20), Py(33.8));
  mouseLoop.Passes(1);
  HidePointer(mouseEd);
  HidePointer(ed);
  EXPECT_TRUE(byKeys.pixels == other.screen.pixels);
}

TEST_F(CellCursorTest, UndoRedrawsTheCellAndTheRingStays) {
  s.CurrentColour = 2;
  Keys({Right, " ", "\x1a"});
  EXPECT_EQ(ed.icon.cell[1][0], -1);
  EXPECT_TRUE(RingShown(1, 0));
  EXPECT_EQ(Pixel(1.5, 0.5), CheckerColour(Px(1.5), Py(0.5)));
}

TEST_F(CellCursorTest, ShiftSpacePicksAndTwoWithinASecondSetTheHotSpot) {
  ed.icon.cell[2][0] = 7;
  hp.time = 100;
  Keys({Right, Right, ShiftBlankKey});
  EXPECT_EQ(s.CurrentColour, 7);
  EXPECT_EQ(s.HotSpotX, 0);
  hp.time = 101.5;
  Key(ShiftBlankKey);
  EXPECT_EQ(s.HotSpotX, 0) << "too slow";
  hp.time = 102;
  Key(ShiftBlankKey);
  EXPECT_EQ(s.HotSpotX, 2);
  EXPECT_EQ(s.HotSpotY, 0);
  EXPECT_EQ(Beeps(), 0u);
}

TEST_F(CellCursorTest, BracketsStepThroughTransparencyAndTheSixteenColours) {
  struct Case {
    const char* what;
    int from;
    std::string key;
    bool sketch;
    int to;
  };
  const Case cases[] = {
      {"next", 4, "]", false, 5},
      {"previous", 4, "[", false, 3},
      {"after 15, transparency", 15, "]", false, -1},
      {"then 0", -1, "]", false, 0},
      {"before 0, transparency", 0, "[", false, -1},
      {"before transparency, 15", -1, "[", false, 15},
      {"the Sketch Pad has none", 15, "]", true, 0},
      {"either way", 0, "[", true, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s.CurrentColour = c.from;
    s.SketchMode = c.sketch;
    Key(c.key);
    EXPECT_EQ(s.CurrentColour, c.to);
  }
  EXPECT_EQ(Beeps(), 0u);
}

TEST_F(CellCursorTest, F2PopsTheGridAndShiftF2ThePalette) {
  ASSERT_TRUE(s.MatrixOut);
  Key(F2);
  EXPECT_FALSE(s.MatrixOut);
  Key(ShiftF2);
  EXPECT_FALSE(s.PaletteOut);
  Key(ShiftF2);
  EXPECT_TRUE(s.PaletteOut);
  Key(F2);
  EXPECT_TRUE(s.MatrixOut);
  EXPECT_EQ(Beeps(), 0u);
}

TEST_F(CellCursorTest, WhereTheKeysMeanSomethingElseTheyKeepIt) {
  {
    SCOPED_TRACE("a name takes [ and the blank");
    Keys({"\x13", "[", " ", "]"});
    EXPECT_EQ(s.EntryText.find('['), 0u);
    EXPECT_FALSE(s.CursorShown);
    Key("\x1b");
  }
  {
    SCOPED_TRACE("a selected channel: an arrow beeps");
    hp.tones.clear();
    s.CurrentColour = 3;
    Keys({"r", Right});
    EXPECT_FALSE(s.CursorShown);
    EXPECT_EQ(Beeps(), 1u);
    Key("\r");
  }
  {
    SCOPED_TRACE("the grid popped in: arrows and Space beep");
    hp.tones.clear();
    Keys({F2, Right, " "});
    EXPECT_FALSE(s.CursorShown);
    EXPECT_EQ(Beeps(), 2u);
    Key(F2);
  }
  {
    SCOPED_TRACE("the Sketch Pad: no cells to paint");
    hp.tones.clear();
    s.SketchMode = true;
    Keys({Right, " "});
    EXPECT_FALSE(s.CursorShown);
    EXPECT_EQ(Beeps(), 2u);
    s.SketchMode = false;
  }
}

TEST_F(CellCursorTest, AnAlertTakesSpaceAndShiftSpace) {
  for (const std::string& key : {std::string(" "), ShiftBlankKey}) {
    s.StatusMessage = "File not found";
    ShowResult(ed);
    ASSERT_EQ(s.AlertState, 1);
    Key(key);
    EXPECT_EQ(s.AlertState, 0);
    EXPECT_FALSE(s.CursorShown);
  }
}

TEST_F(CellCursorTest, ThePointerHidesTheRingAndPutsTheCellBack) {
  s.CurrentColour = 5;
  ed.icon.cell[1][0] = 5;
  loop.atHead = true;
  Key(Right);
  ASSERT_TRUE(RingShown(1, 0));
  Mouse(20, 33.5);
  EXPECT_FALSE(s.CursorShown);
  EXPECT_EQ(Ring(1, 0, 2), std::set<int>{5});
  EXPECT_EQ(Ring(1, 0, 3), std::set<int>{5});
  Key(Right);
  EXPECT_EQ(s.CursorX, 2) << "the next key moves on from where it was";
  EXPECT_TRUE(RingShown(2, 0));
  Click(2.5, 0.5, LeftButton);
  EXPECT_FALSE(s.CursorShown) << "a press too";
}

}  // namespace

namespace {

TEST_F(CellCursorTest, ATwoPointToolTakesItsStartAndItsEndFromTwoSpaces) {
  s.CurrentColour = 4;
  Keys({"l", Right, " "});
  EXPECT_TRUE(s.CursorPressed);
  EXPECT_EQ(ed.icon.cell[1][0], -1) << "the start alone makes nothing yet";
  Keys({Right, Right, " "});
  EXPECT_FALSE(s.CursorPressed);
  for (int x : {1, 2, 3}) EXPECT_EQ(ed.icon.cell[size_t(x)][0], 4) << x;
  const size_t steps = ed.history.done;
  Key("\x1a");
  EXPECT_EQ(ed.history.done, steps - 1) << "the line is one step";
  EXPECT_EQ(ed.icon.cell[2][0], -1);

  SCOPED_TRACE("the pointer ends a press the keys began, making nothing");
  Keys({" ", Right});
  ASSERT_TRUE(s.CursorPressed);
  Mouse(20, 33.6);
  EXPECT_FALSE(s.CursorPressed);
  EXPECT_FALSE(ed.tools.pressed);
  for (int x : {3, 4}) EXPECT_EQ(ed.icon.cell[size_t(x)][0], -1) << x;
}

}  // namespace
