// The drawing tools and the selection, driven through the real main loop by
// keys and mouse presses on the grid.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "codecs/clipboard_text.h"
#include "commands/tool_actions.h"
#include "render/file_name_display.h"
#include "render/screen_layout.h"
#include "support/screen_text.h"
#include "support/session.h"

namespace {

using Rows = std::vector<std::string>;

const std::string Delete = std::string("\0S", 2);
const std::string F3 = std::string("\0=", 2), F5 = std::string("\0?", 2);

class ToolsTest : public SessionTest {
 protected:
  ToolsTest() {
    s.MatrixOut = true;
    s.CurrentColour = 4;
    loop.Passes(1);
  }
  void Key(const std::string& key) {
    hp.QueueKey(key);
    loop.Passes(1);
  }
  // A left drag from one cell to another, released there.
  void Drag(int x0, int y0, int x1, int y1) {
    Mouse(x0 + 0.5, y0 + 0.5, LeftButton);
    Mouse((x0 + x1) / 2.0 + 0.5, (y0 + y1) / 2.0 + 0.5, LeftButton);
    Mouse(x1 + 0.5, y1 + 0.5, LeftButton);
    Mouse(x1 + 0.5, y1 + 0.5, 0);
  }
  // The cells of the top-left w x h corner: digits and A-F, "." transparent.
  Rows Cells(int w, int h) const {
    Rows rows(size_t(h), std::string(size_t(w), '.'));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int v = ed.icon.cell[size_t(x)][size_t(y)];
        if (v >= 0) rows[size_t(y)][size_t(x)] = "0123456789ABCDEF"[v];
      }
    return rows;
  }
  void Paint(const Rows& rows) {
    for (size_t y = 0; y < rows.size(); ++y)
      for (size_t x = 0; x < rows[y].size(); ++x) {
        const char c = rows[y][x];
        ed.icon.cell[x][y] = c == '.' ? -1 : c <= '9' ? c - '0' : c - 'A' + 10;
      }
    loop.atHead = true;
    loop.Passes(1);
  }
  // What the screen shows is what a full redraw of the same state paints.
  void ExpectScreenAsRedrawn() {
    HidePointer(ed);
    const Raster shown = hp.screen;
    RedrawScreen(ed);
    HidePointer(ed);
    int differ = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < ScreenHeight; ++y)
      for (int x = 0; x < ScreenWidth; ++x)
        if (shown.At(x, y) != hp.screen.At(x, y) && differ++ == 0) firstX = x, firstY = y;
    EXPECT_EQ(differ, 0) << "pixels unlike a full redraw's, first at " << firstX << ", " << firstY;
  }
  std::string WholeBottomRow() { return ReadScreenText(hp.screen, 30, 1, 80); }
};

TEST_F(ToolsTest, EachShapeToolMakesItsCellsInOneUndoStep) {
  struct Case {
    const char* key;
    int x0, y0, x1, y1;
    Rows cells;
  };
  const Case cases[] = {
      {"l", 0, 0, 6, 2, {"44.....", "..444..", ".....44", "......."}},
      {"u", 5, 3, 1, 0, {".44444.", ".4...4.", ".4...4.", ".44444."}},
      {"U", 1, 0, 5, 3, {".44444.", ".44444.", ".44444.", ".44444."}},
      {"o", 0, 0, 6, 3, {".44444.", "4.....4", "4.....4", ".44444."}},
      {"O", 0, 0, 6, 3, {".44444.", "4444444", "4444444", ".44444."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Key(c.key);
    Drag(c.x0, c.y0, c.x1, c.y1);
    EXPECT_EQ(Cells(7, 4), c.cells);
    ExpectScreenAsRedrawn();
    const size_t steps = ed.history.done;
    Key("\x1a");  // Ctrl+Z
    EXPECT_EQ(Cells(7, 4), Rows(4, "......."));
    Key("\x19");  // Ctrl+Y
    EXPECT_EQ(Cells(7, 4), c.cells);
    EXPECT_EQ(ed.history.done, steps);
    Key("\x1a");
  }
}

TEST_F(ToolsTest, AShapeShowsWhileDraggedAndLandsOnlyAtTheRelease) {
  Key("l");
  Mouse(0.5, 0.5, LeftButton);
  Mouse(5.5, 0.5, LeftButton);
  EXPECT_EQ(Pixel(3.5, 0.5), 4) << "the preview";
  EXPECT_EQ(ed.icon.cell[3][0], -1) << "not yet in the picture";
  Mouse(0.5, 5.5, LeftButton);
  EXPECT_NE(Pixel(3.5, 0.5), 4) << "the preview follows the pointer";
  // Off the grid the shape ends at the last cell reached.
  Mouse(0.5, 40, LeftButton);
  Mouse(0.5, 40, 0);
  EXPECT_EQ(Cells(1, 7), (Rows{"4", "4", "4", "4", "4", "4", "."}));
  ExpectScreenAsRedrawn();
  // A press off the grid makes nothing, even when dragged onto it.
  const IconImage before = ed.icon;
  Mouse(-2, 10.5, LeftButton);
  Mouse(8.5, 10.5, LeftButton);
  Mouse(8.5, 12.5, 0);
  EXPECT_EQ(ed.icon.cell, before.cell);
}

TEST_F(ToolsTest, FillTakesTheRegionAndSwapEveryCellOfTheColour) {
  const Rows picture = {"11.1", "1.11", "..1.", "1..."};
  Paint(picture);
  Key("f");
  Click(0.5, 0.5);
  EXPECT_EQ(Cells(4, 4), (Rows{"44.1", "4.11", "..1.", "1..."}));
  ExpectScreenAsRedrawn();
  Key("\x1a");
  Click(1.5, 1.5, RightButton);  // picks transparency, a colour too
  ASSERT_EQ(s.CurrentColour, -1);
  Key("w");
  Click(3.5, 0.5);
  EXPECT_EQ(Cells(4, 4), Rows(4, "...."));
  ExpectScreenAsRedrawn();
  Key("\x1a");
  EXPECT_EQ(Cells(4, 4), picture);
}

TEST_F(ToolsTest, MirrorDoublesEveryTool) {
  Key("x");
  Click(1.5, 2.5);  // the pencil
  EXPECT_EQ(ed.icon.cell[30][2], 4);
  Key("u");
  Drag(0, 4, 2, 6);
  for (int x : {0, 2, 29, 31}) EXPECT_EQ(ed.icon.cell[size_t(x)][5], 4) << x;
  EXPECT_EQ(ed.icon.cell[30][5], -1);
  ExpectScreenAsRedrawn();
  Key("f");
  s.CurrentColour = 9;
  Click(1.5, 5.5);  // inside the box, and in its image
  EXPECT_EQ(ed.icon.cell[1][5], 9);
  EXPECT_EQ(ed.icon.cell[30][5], 9);
  EXPECT_EQ(ed.icon.cell[10][10], -1) << "the region stops at the boxes";
  Key("x");
  Key("\x1a");
  EXPECT_EQ(ed.icon.cell[30][5], -1) << "one step for both";
}

TEST_F(ToolsTest, ShiftWithThePencilDrawsALineFromTheLastPaintedCell) {
  Click(2.5, 2.5);
  hp.SetMouse(Px(8.5), Py(4.5), LeftButton);
  hp.lastMouse.shift = true;
  loop.Passes(1);
  Mouse(8.5, 4.5, 0);
  EXPECT_EQ(Cells(10, 5), (Rows{"..........", "..........", "..44......", "....444...", ".......44."}));
  // Without Shift a press paints its own cell only.
  Click(8.5, 0.5);
  EXPECT_EQ(Cells(10, 1), (Rows{"........4."}));
}

TEST_F(ToolsTest, TheRightButtonPicksWithEveryTool) {
  ed.icon.cell[3][3] = 7;
  for (const char* key : {"l", "u", "O", "f", "w", "m"}) {
    SCOPED_TRACE(key);
    Key(key);
    s.CurrentColour = 2;
    Click(3.5, 3.5, RightButton);
    EXPECT_EQ(s.CurrentColour, 7);
    EXPECT_EQ(ed.icon.cell[3][3], 7);
  }
}

TEST_F(ToolsTest, TheToolShowsAtTheEndOfTheBottomRowAndInTheTitle) {
  const std::string plain = WholeBottomRow();
  const std::string title = hp.title;
  ASSERT_EQ(title, "Tesselyn");
  struct Case {
    const char* keys;
    const char* label;
  };
  for (Case c : {Case{"l", "Line"},
                 {"U", "Filled box"},
                 {"O", "Filled ellipse"},
                 {"w", "Colour swap"},
                 {"x", "Colour swap, mirror"},
                 {"p", "Mirror"}}) {
    SCOPED_TRACE(c.label);
    Key(c.keys);
    const std::string label = c.label;
    EXPECT_EQ(WholeBottomRow().substr(79 - label.size()), label + " ");
    EXPECT_EQ(hp.title, label + " - " + title);
  }
  Key("x");
  EXPECT_EQ(WholeBottomRow(), plain);
  EXPECT_EQ(hp.title, title);
  Key("u");
  s.FileName = "ship.ico";
  ShowFileName(ed);
  EXPECT_EQ(hp.title, "ship.ico - Box - Tesselyn");
  // A name that leaves no room hides it; popping the grid in hides it too.
  Key("l");
  s.FileName = std::string(76, 'n');
  ShowFileName(ed);
  EXPECT_EQ(WholeBottomRow().find("Line"), std::string::npos);
  s.FileName = "";
  s.MatrixOut = false;
  ShowFileName(ed);
  EXPECT_EQ(WholeBottomRow().find("Line"), std::string::npos);
}

TEST_F(ToolsTest, ToolKeysStayLettersInANameAndBeepOnTheSketchPad) {
  Key("\x13");  // Ctrl+S
  for (const char* k : {"l", "U", "x", "m"}) Key(k);
  EXPECT_EQ(s.EntryText, "lUxm");
  EXPECT_EQ(ed.tools.tool, Tool::Pencil);
  Key("\x1b");
  s.SketchMode = true;
  hp.tones.clear();
  Key("l");
  EXPECT_EQ(ed.tools.tool, Tool::Pencil);
  EXPECT_EQ(hp.tones.size(), 1u);
}

// Caps Lock makes a capital without Shift: the keyboard's Shift, not the
// letter's case, chooses the filled shapes, and a name keeps its capitals.
TEST_F(ToolsTest, ShiftNotCapsLockChoosesTheFilledShapes) {
  struct Case {
    const char* key;
    std::optional<bool> shift;
    Tool tool;
  };
  for (Case c : {Case{"U", std::nullopt, Tool::FilledBox},
                 {"U", false, Tool::Box},
                 {"u", true, Tool::FilledBox},
                 {"O", false, Tool::Ellipse},
                 {"o", true, Tool::FilledEllipse},
                 {"L", false, Tool::Line}}) {
    hp.keyShift = c.shift;
    Key(c.key);
    EXPECT_EQ(ed.tools.tool, c.tool) << c.key << " shift " << c.shift.value_or(c.key[0] < 'a');
  }
  hp.keyShift = false;
  Key("p");
  Key("\x13");  // Ctrl+S
  for (const char* k : {"U", "O"}) Key(k);
  EXPECT_EQ(s.EntryText, "UO");
  EXPECT_EQ(ed.tools.tool, Tool::Pencil);
}

// A cell cursor on the keyboard drives the tools with plain calls: for a
// two-point tool a first press sets the start, a second the end.
TEST_F(ToolsTest, PlainCallsDriveTheToolsAsTheMouseDoes) {
  struct Case {
    const char* key;
    bool twoPoint;
  };
  for (Case c :
       {Case{"p", false}, {"l", true}, {"U", true}, {"O", true}, {"f", false}, {"w", false}, {"m", true}}) {
    Key(c.key);
    EXPECT_EQ(IsTwoPointTool(ed), c.twoPoint) << c.key;
  }
  Key("l");
  ToolPress(ed, 0, 0);
  ToolDrag(ed, 3, 0);
  EXPECT_EQ(Cells(4, 1), (Rows{"...."})) << "only shown so far";
  ToolRelease(ed);
  EXPECT_EQ(Cells(4, 1), (Rows{"4444"}));
  ExpectScreenAsRedrawn();
}

class SelectionTest : public ToolsTest {
 protected:
  SelectionTest() {
    Paint({"1234", "5678", "9ABC", "DEF0"});
    Key("m");
  }
};

TEST_F(SelectionTest, DraggingInsideMovesTheCellsAndLeavesTransparencyInOneStep) {
  Drag(1, 1, 2, 2);
  ASSERT_TRUE(ed.tools.selection.active);
  Drag(1, 1, 3, 2);  // grab the top-left cell, move two right and one down
  EXPECT_EQ(Cells(6, 4), (Rows{"1234..", "5..8..", "9..67.", "DEFAB."}));
  ExpectScreenAsRedrawn();
  Key("\r");  // put down
  EXPECT_FALSE(ed.tools.selection.active);
  Key("\x1a");
  EXPECT_EQ(Cells(6, 4), (Rows{"1234..", "5678..", "9ABC..", "DEF0.."}));
}

TEST_F(SelectionTest, CopyPutsTheTextFormOnTheClipboardAndPasteBringsItBack) {
  Drag(2, 0, 3, 2);
  Key("\x03");  // Ctrl+C
  std::string levels;
  for (const PaletteEntry& e : ed.palette.entry) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", e.level[0], e.level[1], e.level[2]);
    levels += (levels.empty() ? "" : " ") + std::string(hex);
  }
  EXPECT_EQ(hp.clipboard.text, "Tesselyn 2 x 3\n34\n78\nBC\n" + levels + "\n");
  Key("\x18");  // Ctrl+X
  EXPECT_EQ(Cells(4, 4), (Rows{"12..", "56..", "9A..", "DEF0"}));
  Mouse(20, 33.8);  // off the grid: the paste lands at the top-left
  Key("\x16");      // Ctrl+V
  EXPECT_EQ(Cells(4, 4), (Rows{"34..", "78..", "BC..", "DEF0"}));
  ExpectScreenAsRedrawn();
  Key("\x1b");  // Esc takes a pasted selection away again
  EXPECT_EQ(Cells(4, 4), (Rows{"12..", "56..", "9A..", "DEF0"}));
  EXPECT_FALSE(ed.tools.selection.active);
  // Under the pointer, and put down by choosing another tool.
  Mouse(10.5, 10.5);
  Key("\x16");
  Key("p");
  EXPECT_EQ(ed.icon.cell[11][12], 0xC);
  EXPECT_FALSE(ed.tools.selection.active);
  ExpectScreenAsRedrawn();
}

TEST_F(SelectionTest, DeleteSelectAllAndTheKeysWithNothingToActOn) {
  hp.tones.clear();
  Key("\x03");  // nothing selected
  Key(Delete);
  EXPECT_EQ(hp.tones.size(), 2u);
  EXPECT_FALSE(s.HelpRequested);
  Key("\x01");  // Ctrl+A
  EXPECT_EQ(ed.tools.selection.width, 32);
  Key(Delete);
  EXPECT_EQ(Cells(4, 4), Rows(4, "...."));
  Key("\x1a");
  EXPECT_EQ(Cells(4, 1), Rows{"1234"});
}

// A paste under the pointer near the corner hangs off the grid: what lies
// off it is kept while the cells float and lost once they are cleared.
TEST_F(SelectionTest, ASelectionHangingOffTheGridKeepsToItsCells) {
  hp.clipboard.text = ClipboardText({3, 3, {1, 4, 7, 2, 5, 8, 3, 6, 9}, ed.palette});  // rows 123 456 789
  Mouse(30.5, 30.5);
  Key("\x16");
  ASSERT_TRUE(ed.tools.selection.active);
  EXPECT_EQ(ed.icon.cell[31][31], 5);
  Drag(30, 30, 28, 29);  // back onto the grid whole
  EXPECT_EQ(ed.icon.cell[30][31], 9);
  Drag(28, 29, 30, 30);
  hp.tones.clear();
  Key(F5);  // a quarter turn there would leave the grid
  EXPECT_EQ(hp.tones.size(), 1u);
  Key(Delete);
  EXPECT_EQ(ed.icon.cell[31][31], -1);
  EXPECT_EQ(ed.tools.selection.width, 2) << "what stays marked is on the grid";
  ed.icon.cell[31][30] = 7;
  Key(Delete);
  EXPECT_EQ(ed.icon.cell[31][30], -1);
  ExpectScreenAsRedrawn();
}

TEST_F(SelectionTest, PictureCommandsTurnTheSelectionAlone) {
  Drag(0, 1, 2, 1);  // "567"
  Key(F3);
  EXPECT_EQ(Cells(4, 3), (Rows{"1234", "7658", "9ABC"}));
  Key(F5);  // a quarter turn about the middle cell
  EXPECT_EQ(Cells(4, 3), (Rows{"1734", ".6.8", "95BC"}));
  ExpectScreenAsRedrawn();
  // At the top edge a quarter turn of a 3 x 1 row would leave the grid.
  Key("\r");
  Drag(0, 0, 2, 0);
  hp.tones.clear();
  const IconImage before = ed.icon;
  Key(F5);
  EXPECT_EQ(hp.tones.size(), 1u);
  EXPECT_EQ(ed.icon.cell, before.cell);
}

TEST_F(SelectionTest, JunkOnTheClipboardIsRefusedWithAMessage) {
  const IconImage before = ed.icon;
  for (std::string junk : {std::string(""), std::string("hello"), std::string("Tesselyn 2 x 1\n12\n"),
                           std::string("Tesselyn 33 x 1\n") + std::string(33, '1') + "\n",
                           std::string("Tesselyn 2 x 1\n1G\n000000 000000\n")}) {
    SCOPED_TRACE(junk);
    hp.clipboard.text = junk;
    hp.tones.clear();
    s.MatrixOut = true;
    s.AlertState = 0;
    Key("\x16");
    EXPECT_EQ(hp.tones.size(), 1u);
    EXPECT_NE(ReadScreenText(hp.screen, 13, 1, 80).find("The clipboard holds no picture"), std::string::npos);
    EXPECT_EQ(ed.icon.cell, before.cell);
  }
}

TEST_F(SelectionTest, APastedPictureTakesTheNearestColoursOfThisPalette) {
  hp.clipboard.text =
      "Tesselyn 3 x 1\n01.\nFF0000 0000FF 000000 000000 000000 000000 000000 000000 000000 000000 "
      "000000 000000 000000 000000 000000 000000\n";
  ed.palette.entry[6].level = {250, 0, 0};
  ed.palette.entry[9].level = {0, 0, 255};
  Mouse(20, 33.8);
  Key("\x16");
  EXPECT_EQ(Cells(3, 1), (Rows{"69."}));
}

}  // namespace
