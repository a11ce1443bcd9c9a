// Undo and redo through the real main loop: every kind of step, the screen
// against a fresh full redraw, the boundaries and the keys' other contexts.
#include <gtest/gtest.h>

#include <functional>

#include "commands/undo_commands.h"
#include "model/picture_state.h"
#include "render/palette_programming.h"
#include "render/pointer.h"
#include "render/screen_layout.h"
#include "support/picture_equality.h"
#include "support/session.h"

namespace {

const std::string Undo = "\x1a", Redo = "\x19", Enter = "\r", Esc = "\x1b";

std::string F(int n) { return std::string(1, '\0') + char(58 + n); }

// An icon of all sixteen colours and transparent cells, a tinted palette and
// the hot spot at (5, 5), written as a file.
void WritePatternIcon(const std::string& path, int shift) {
  IconPicture source;
  for (int x = 0; x < 32; ++x)
    for (int y = 0; y < 32; ++y) source.icon.cell[size_t(x)][size_t(y)] = (x * 7 + y * 3 + shift) % 17 - 1;
  source.palette = DefaultPalette;
  source.palette.entry[4].level = {200, 40, 90};
  source.HotSpotX = source.HotSpotY = 5;
  auto bytes = EncodeIcon(source);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A path as typed, where names take "\" for "/".
std::string Typed(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// The editor on a loaded pattern icon with every panel out, and a second
// icon beside it.
struct UndoSession : Session {
  std::string first = Typed(folder / "first.ico"), second = Typed(folder / "second.ico");

  UndoSession() {
    WritePatternIcon(folder / "first.ico", 0);
    WritePatternIcon(folder / "second.ico", 5);
    Load(first);
    ed.history = History{};
    PopMenuOut();
    hp.keyWhenEmpty = "Y";
    AwayFromTheMenu();
  }
  void Load(const std::string& name) {
    Type({"\x0c"});
    for (size_t i = 0; i < s.FileName.size(); ++i) Type({"\b"});
    TypeText(name);
    Type({Enter, Enter});  // the second one dismisses the alert
  }
  // Over the grid, where no hover edges wait for a redraw.
  void AwayFromTheMenu() { MouseAt(20.5, 30.5); }
  void Stroke(std::vector<std::pair<double, double>> points) {
    for (auto [x, y] : points) MouseAt(x, y, 1);
    MouseAt(points.back().first, points.back().second, 0);
  }
  void DoublePressRight(double x, double y) {
    for (int i = 0; i < 2; ++i) {
      MouseAt(x, y, 2);
      MouseAt(x, y, 0);
    }
  }
  void Menu(int item) {
    ClickMenu(item);
    AwayFromTheMenu();
  }
  // A colour chosen on the palette: -1 is transparency.
  void Choose(int colour) {
    if (colour < 0)
      Click(38.5, 6.5);
    else
      Click(colour < 8 ? 38.5 : 41, 7.75 + (colour % 8) * 2.5 + 1.25);
  }
  PictureState Picture() const { return CapturePicture(ed); }
  size_t Beeps() const { return hp.tones.size(); }
};

// What is on the screen and in the colour registers equals what a full
// redraw of the same state gives.
void ExpectAsFullRedraw(UndoSession& t, const std::string& what) {
  const std::vector<uint8_t> shown = t.hp.screen.pixels;
  const auto registers = t.hp.registers;
  RedrawScreen(t.ed);
  ProgramPalette(t.ed);
  size_t differ = 0, first = 0;
  for (size_t i = 0; i < shown.size(); ++i)
    if (shown[i] != t.hp.screen.pixels[i] && differ++ == 0) first = i;
  EXPECT_EQ(differ, 0u) << what << ": first at " << first % ScreenWidth << ", " << first / ScreenWidth;
  for (size_t r = 0; r < registers.size(); ++r) {
    const ColourRegister &a = registers[r], &b = t.hp.registers[r];
    EXPECT_TRUE(a.red == b.red && a.green == b.green && a.blue == b.blue) << what << ": register " << r;
  }
}

struct StepCase {
  const char* name;
  std::function<void(UndoSession&)> change;
  std::function<void(UndoSession&)> prepare = [](UndoSession&) {};
};

TEST(Undo, EveryKindOfStepIsUndoneAndRedoneExactly) {
  const StepCase cases[] = {
      {"stroke around the hot spot",
       [](UndoSession& t) {
         t.Choose(4);
         t.Stroke({{3.5, 4.5}, {4.5, 4.5}, {5.5, 5.5}, {6.5, 5.5}, {6.5, 9.5}});
       }},
      {"stroke in transparency",
       [](UndoSession& t) {
         t.Choose(-1);
         t.Stroke({{20.5, 20.5}, {21.5, 20.5}});
       }},
      {"hot-spot mark", [](UndoSession& t) { t.DoublePressRight(10.5, 12.5); }},
      {"level keys",
       [](UndoSession& t) {
         t.Choose(4);
         t.Type({"r", std::string("\0S", 2), "7", "+", Esc});
       }},
      {"level clicks",
       [](UndoSession& t) {
         t.Choose(4);
         t.Click(39.8, 29.9);  // the G label
         t.Click(41.5, 29.9);
         t.Click(41.5, 29.9);
         t.Click(37.9, 29.9);
       }},
      {"New", [](UndoSession& t) { t.Menu(NewItem); }},
      {"Revert",
       [](UndoSession& t) {
         t.Menu(RevertItem);
         t.Type({Enter});
       },
       [](UndoSession& t) {
         t.Stroke({{1.5, 1.5}});
         t.ed.history = History{};  // only the revert is taken back
       }},
      {"Sketch", [](UndoSession& t) { t.Menu(SketchItem); }},
      {"Load", [](UndoSession& t) { t.Load(t.second); }},
      {"failed Load", [](UndoSession& t) { t.Load(Typed(t.folder / "missing.ico")); }},
      {"flip left-right", [](UndoSession& t) { t.Type({F(3)}); }},
      {"flip top-bottom", [](UndoSession& t) { t.Type({F(4)}); }},
      {"rotate clockwise", [](UndoSession& t) { t.Type({F(5)}); }},
      {"rotate anticlockwise", [](UndoSession& t) { t.Type({F(6)}); }},
      {"shift left", [](UndoSession& t) { t.Type({F(7)}); }},
      {"shift right", [](UndoSession& t) { t.Type({F(8)}); }},
      {"shift up", [](UndoSession& t) { t.Type({F(9)}); }},
      {"shift down", [](UndoSession& t) { t.Type({F(10)}); }},
      // What is popped in is not drawn, and must not be.
      {"flip, the matrix in", [](UndoSession& t) { t.Type({F(3)}); },
       [](UndoSession& t) {
         t.Click(31.5, -3.5);
         t.AwayFromTheMenu();
       }},
      {"failed Load, the palette in", [](UndoSession& t) { t.Load(Typed(t.folder / "missing.ico")); },
       [](UndoSession& t) {
         t.Click(43, 3.5);
         t.AwayFromTheMenu();
       }},
  };
  for (const StepCase& c : cases) {
    UndoSession t;
    c.prepare(t);
    PictureState before = t.Picture();
    c.change(t);
    PictureState after = t.Picture();
    ASSERT_NE(before, after) << c.name;
    ASSERT_EQ(t.ed.history.done, 1u) << c.name;
    const size_t beeps = t.Beeps();
    t.Type({Undo});
    EXPECT_EQ(t.Picture(), before) << c.name;
    ExpectAsFullRedraw(t, std::string(c.name) + " undone");
    t.Type({Redo});
    EXPECT_EQ(t.Picture(), after) << c.name;
    ExpectAsFullRedraw(t, std::string(c.name) + " redone");
    t.Type({Undo, CtrlShiftZKey});
    EXPECT_EQ(t.Picture(), after) << c.name << " (Ctrl+Shift+Z)";
    EXPECT_EQ(t.Beeps(), beeps) << c.name;
  }
}

TEST(Undo, ThePictureCommandsMoveCellsAndHotSpot) {
  struct Case {
    int key;
    int x, y;  // where the cell at (1, 2) goes, and the hot spot with it
  } cases[] = {{3, 30, 2}, {4, 1, 29}, {5, 29, 1}, {6, 2, 30}, {7, 0, 2}, {8, 2, 2}, {9, 1, 1}, {10, 1, 3}};
  for (const Case& c : cases) {
    UndoSession t;
    t.Choose(4);
    t.Stroke({{1.5, 2.5}});
    t.DoublePressRight(1.5, 2.5);
    t.Type({F(c.key)});
    EXPECT_EQ(t.ed.icon.cell[size_t(c.x)][size_t(c.y)], 4) << "F" << c.key;
    EXPECT_EQ(t.s.HotSpotX, c.x) << "F" << c.key;
    EXPECT_EQ(t.s.HotSpotY, c.y) << "F" << c.key;
  }
  // Shifts wrap: 32 of them give the picture back.
  UndoSession t;
  PictureState before = t.Picture();
  for (int i = 0; i < 32; ++i) t.Type({F(8)});
  EXPECT_EQ(t.Picture(), before);
  EXPECT_EQ(t.ed.history.done, 32u);
}

TEST(Undo, TheSketchPadHasNoPictureToMove) {
  UndoSession t;
  t.Menu(SketchItem);
  const size_t beeps = t.Beeps();
  t.Type({F(3)});
  EXPECT_EQ(t.Beeps(), beeps + 1);
  EXPECT_EQ(t.ed.history.done, 1u);
}

// Each free-hand stroke is a step; only an empty pad's undo leaves it.
TEST(Undo, EachSketchStrokeIsAStepOnThePad) {
  UndoSession t;
  // The screen without the pointer, which is wherever the mouse last was.
  auto pad = [&t] {
    HidePointer(t.ed);
    return t.hp.screen.pixels;
  };
  t.Menu(SketchItem);
  const std::vector<uint8_t> empty = pad();
  t.Stroke({{3.5, 4.5}, {9.5, 12.5}, {20.5, 6.5}});
  const std::vector<uint8_t> one = pad();
  t.Stroke({{15.5, 2.5}, {15.5, 28.5}});
  t.MouseAt(16.5, 16.5, 1);  // a press without movement draws no stroke
  t.MouseAt(16.5, 16.5, 0);
  const std::vector<uint8_t> two = pad();
  ASSERT_NE(one, two);
  ASSERT_NE(empty, one);
  t.Type({Undo});
  EXPECT_TRUE(pad() == one) << "the second stroke taken back";
  t.Type({Undo});
  EXPECT_TRUE(pad() == empty) << "the first";
  EXPECT_TRUE(t.s.SketchMode);
  t.Type({Redo, Redo});
  EXPECT_TRUE(pad() == two) << "both drawn again";
  t.Type({Undo, Undo, Undo});
  EXPECT_FALSE(t.s.SketchMode) << "the empty pad's undo takes back the Sketch command";
  ExpectAsFullRedraw(t, "the pad left");
  t.Type({Redo});
  EXPECT_TRUE(t.s.SketchMode);
  EXPECT_TRUE(t.ed.sketch.shown.empty());
  ExpectAsFullRedraw(t, "the pad back, empty");
  EXPECT_EQ(t.Beeps(), 0u);
}

// A new stroke drops what could be redone; a redraw of the pad erases its
// strokes, and with them what undo could take back.
TEST(Undo, TheSketchPadsStrokesEndWithANewStrokeOrARedraw) {
  UndoSession t;
  t.Menu(SketchItem);
  t.Stroke({{3.5, 4.5}, {9.5, 12.5}});
  t.Type({Undo});
  t.Stroke({{20.5, 4.5}, {25.5, 12.5}});
  HidePointer(t.ed);
  const std::vector<uint8_t> drawn = t.hp.screen.pixels;
  t.Type({Redo});
  EXPECT_EQ(t.Beeps(), 1u);
  HidePointer(t.ed);
  EXPECT_TRUE(t.hp.screen.pixels == drawn);
  t.Click(31.5, -3.5);  // the matrix in and out: the pad is drawn afresh
  t.Click(31.5, -3.5);
  t.AwayFromTheMenu();
  t.Type({Undo});
  EXPECT_FALSE(t.s.SketchMode);
  EXPECT_EQ(t.Beeps(), 1u);
}

// A step taken back on the pad that moves the hot spot moves its outline.
TEST(Undo, TheSketchPadsHotSpotOutlineFollowsAnUndo) {
  for (bool underTheAlert : {false, true}) {
    SCOPED_TRACE(underTheAlert ? "under the alert" : "on the pad");
    UndoSession t;
    t.Menu(SketchItem);
    ASSERT_EQ(t.s.HotSpotX, 5);
    std::filesystem::remove(t.folder / "first.ico");
    t.Menu(RevertItem);  // no question on the pad; the file is gone
    ASSERT_TRUE(t.AlertShows("File not found"));
    if (!underTheAlert) t.Type({Enter});
    ASSERT_EQ(t.s.HotSpotX, 0);
    t.Type({Undo});
    EXPECT_EQ(t.s.HotSpotX, 5);
    EXPECT_TRUE(t.s.SketchMode);
    ExpectAsFullRedraw(t, "hot spot back");
  }
}

// An undo under an alert takes the alert away: it told of what is undone.
TEST(Undo, AnAlertGoesWithTheLoadItToldOf) {
  UndoSession t;
  PictureState before = t.Picture();
  t.Type({"\x0c"});
  for (size_t i = 0; i < t.first.size(); ++i) t.Type({"\b"});
  t.TypeText(t.second);
  t.Type({Enter});
  ASSERT_TRUE(t.AlertShows("Loaded successfully"));
  t.Type({Undo});
  EXPECT_EQ(t.Picture(), before);
  EXPECT_EQ(t.s.AlertState, 0);
  ExpectAsFullRedraw(t, "load undone");
  t.Click(31.5, -3.5);  // the matrix in: the about panel, not the alert
  EXPECT_FALSE(t.AlertShows("Loaded successfully"));
}

// A level typed past 255 is held there as it is typed, with the palette in
// too: one step, and popping the palette out records none.
TEST(Undo, ALevelTypedPastTheTopIsOneStep) {
  UndoSession t;
  t.Choose(4);
  t.Click(43, 3.5);  // the palette in
  t.AwayFromTheMenu();
  t.Type({"r", "9", "9", "9", Enter});
  EXPECT_EQ(t.ed.palette.entry[4].level[0], 255);
  EXPECT_EQ(t.hp.Shown(4).red, 255 / 4);
  t.Click(43, 3.5);
  t.AwayFromTheMenu();
  EXPECT_EQ(t.ed.history.done, 1u);
  t.Type({Undo});
  EXPECT_EQ(t.ed.palette.entry[4].level[0], 200);
  EXPECT_EQ(t.hp.title, "first.ico - Tesselyn");
}

// Picks dragged over other colours and back end a level change: what is
// typed after is a step of its own.
TEST(Undo, APickDraggedAwayAndBackEndsALevelChange) {
  UndoSession t;
  t.Choose(4);
  t.Type({"r", "+"});
  ASSERT_EQ(t.ed.icon.cell[0][13], 4);
  ASSERT_EQ(t.ed.icon.cell[0][14], 7);
  t.MouseAt(41.5, 28.7, 2);  // R's right triangle, dragged onto the grid
  t.MouseAt(0.5, 14.5, 2);
  t.MouseAt(0.5, 13.5, 2);
  t.MouseAt(0.5, 13.5, 0);
  ASSERT_EQ(t.s.CurrentColour, 4);
  ASSERT_EQ(t.s.SelectedChannel, "R");
  ASSERT_EQ(t.ed.palette.entry[4].level[0], 202);
  t.Type({"+"});
  EXPECT_EQ(t.ed.history.done, 3u) << "the typed +, the drag, the first typed run";
  t.Type({Undo});
  EXPECT_EQ(t.ed.palette.entry[4].level[0], 202);
  t.Type({Undo});
  EXPECT_EQ(t.ed.palette.entry[4].level[0], 201);
}

TEST(Undo, NothingToUndoOrRedoBeeps) {
  UndoSession t;
  t.Type({Undo});
  t.Type({Redo});
  t.Type({CtrlShiftZKey});
  EXPECT_EQ(t.Beeps(), 3u);
}

TEST(Undo, ANewChangeDropsTheRedoSteps) {
  UndoSession t;
  t.Stroke({{2.5, 2.5}});
  t.Type({Undo});
  t.Choose(3);
  t.Stroke({{8.5, 8.5}});
  PictureState after = t.Picture();
  t.Type({Redo});
  EXPECT_EQ(t.Beeps(), 1u);
  EXPECT_EQ(t.Picture(), after);
  t.Type({Undo, Undo});
  EXPECT_EQ(t.Beeps(), 2u);  // the first stroke is gone for good
}

TEST(Undo, KeepsItsCapacityOfStepsAndDropsTheOldest) {
  UndoSession t;
  const int initial = t.ed.icon.cell[3][3];
  // Each stroke paints one cell in another colour than the last.
  for (size_t i = 0; i <= HistoryCapacity; ++i) {
    t.Choose(int(i % 2));
    t.Stroke({{3.5, 3.5}});
  }
  ASSERT_GE(HistoryCapacity, 1000u);
  for (size_t i = 0; i < HistoryCapacity; ++i) t.Type({Undo});
  EXPECT_EQ(t.Beeps(), 0u);
  EXPECT_EQ(t.ed.icon.cell[3][3], 0);  // after the first stroke, which was dropped
  EXPECT_NE(initial, 0);
  t.Type({Undo});
  EXPECT_EQ(t.Beeps(), 1u);
}

TEST(Undo, LevelChangesJoinOnlyWhileTheirChannelStaysSelected) {
  UndoSession t;
  t.Choose(4);
  t.Type({"r", "+", "+", "g", "+", Esc, "g", "+"});
  // R's two steps, G's, and G's again after a new selection.
  EXPECT_EQ(t.ed.history.done, 3u);
  t.Type({Undo});
  EXPECT_EQ(t.ed.palette.entry[4].level[1], 41);
  t.Type({Undo, Undo});
  EXPECT_EQ(t.ed.palette.entry[4].level, (std::array<int32_t, 3>{200, 40, 90}));
}

TEST(Undo, ASelectedChannelEndsItsEditingFirst) {
  UndoSession t;
  t.Choose(4);
  t.Type({"r", "-"});
  ASSERT_EQ(t.Row(25, 71, 1), "\x11");
  t.Type({Undo});
  EXPECT_EQ(t.s.SelectedChannel, "");
  EXPECT_EQ(t.Row(25, 71, 1), " ");
  EXPECT_EQ(t.ed.palette.entry[4].level[0], 200);
  ExpectAsFullRedraw(t, "channel ended");
}

TEST(Undo, AKeyDuringAStrokeTakesBackWhatItPaintedSoFar) {
  UndoSession t;
  PictureState before = t.Picture();
  t.Choose(4);
  t.MouseAt(10.5, 10.5, 1);
  t.MouseAt(11.5, 10.5, 1);
  t.Type({Undo});
  EXPECT_EQ(t.Picture(), before);
  t.MouseAt(12.5, 10.5, 1);
  t.MouseAt(12.5, 10.5, 0);
  EXPECT_EQ(t.ed.icon.cell[12][10], 4);
  t.Type({Undo});
  EXPECT_EQ(t.Picture(), before);
  EXPECT_EQ(t.Beeps(), 0u);
}

// Picking colours, popping panels and saving change nothing to take back.
TEST(Undo, PicksPanelsAndSavesAreNoSteps) {
  UndoSession t;
  t.MouseAt(7.5, 7.5, 2);
  t.MouseAt(7.5, 7.5, 0);
  t.Click(38.5, 10);  // a palette colour
  t.Click(43, 3.5);   // the palette in and out again
  t.Click(43, 3.5);
  t.Type({"\x13"});
  t.TypeText("2");
  t.Type({Enter, Enter});
  EXPECT_EQ(t.ed.history.steps.size(), 0u);
}

// In an entry, a question and the help page, the keys are what any other
// key is there; with an alert shown they act as usual.
TEST(Undo, TheKeysInOtherContexts) {
  {
    UndoSession t;
    t.Stroke({{2.5, 2.5}});
    t.Type({"\x0c", "a", Undo, Redo});
    EXPECT_EQ(t.s.EntryMode, "Load");
    EXPECT_EQ(t.s.EntryText, t.first + "a");
    EXPECT_EQ(t.Beeps(), 2u);
    EXPECT_EQ(t.ed.history.done, 1u);
  }
  {
    UndoSession t;
    t.Stroke({{2.5, 2.5}});
    PictureState painted = t.Picture();
    t.hp.keyWhenEmpty = Undo;
    t.Menu(NewItem);  // the answer declines
    EXPECT_EQ(t.Picture(), painted);
    t.Type({"\x07"});  // the help page, left with the same key
    t.Passes(2);
    EXPECT_EQ(t.Picture(), painted);
    EXPECT_EQ(t.ed.history.done, 1u);
  }
  {
    UndoSession t;
    PictureState before = t.Picture();
    t.Type({"\x0c"});
    t.TypeText("x");
    t.Type({Enter});
    ASSERT_EQ(t.s.AlertState, 1);
    t.Type({Undo});
    EXPECT_EQ(t.Picture(), before);
    EXPECT_EQ(t.s.AlertState, 0) << "the alert goes with the load";
  }
}

TEST(Undo, TheTitleMarksUnsavedChanges) {
  UndoSession t;
  EXPECT_EQ(t.hp.title, "first.ico - Tesselyn");
  t.Stroke({{2.5, 2.5}});
  EXPECT_EQ(t.hp.title, "first.ico * - Tesselyn");
  t.Type({Undo});
  EXPECT_EQ(t.hp.title, "first.ico - Tesselyn");
  t.Type({Redo, "\x13", Enter, Enter});  // saved over itself
  EXPECT_EQ(t.hp.title, "first.ico - Tesselyn");
  t.Type({Undo});
  EXPECT_EQ(t.hp.title, "first.ico * - Tesselyn");
  t.Load(t.second);
  EXPECT_EQ(t.hp.title, "second.ico - Tesselyn");
  t.Load(t.first);  // from a saved icon to another
  EXPECT_EQ(t.hp.title, "first.ico - Tesselyn");
  t.Load(t.second);
  t.Type({F(3)});
  EXPECT_EQ(t.hp.title, "second.ico * - Tesselyn");
  t.Menu(NewItem);
  EXPECT_EQ(t.hp.title, "Tesselyn");
  t.Stroke({{2.5, 2.5}});
  EXPECT_EQ(t.hp.title, "Blank Icon * - Tesselyn");
}

}  // namespace
