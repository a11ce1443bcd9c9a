#include "commands/menu_commands.h"

#include <gtest/gtest.h>

#include "commands/key_commands.h"
#include "commands/quit_command.h"
#include "render/file_name_display.h"
#include "render/menu_panel.h"
#include "render/palette_panel.h"
#include "render/palette_programming.h"
#include "support/session.h"

namespace {

bool IsDefaultPalette(const Editor& ed) {
  for (size_t i = 0; i < 16; ++i)
    if (ed.palette.entry[i].level != DefaultPalette.entry[i].level) return false;
  return true;
}

bool AllCells(const Editor& ed, int v) {
  for (const auto& column : ed.icon.cell)
    for (int c : column)
      if (c != v) return false;
  return true;
}

// Pixels of this colour in the top-left corner, where the preview lies.
int PreviewPixelsOf(const Session& t, int colour) {
  int n = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 142; ++x) n += t.hp.screen.At(x, y) == colour;
  return n;
}

Palette Tinted() {
  Palette p = DefaultPalette;
  p.entry[3].level = {10, 20, 30};
  return p;
}

TEST(MenuCommands, NewRunsOnReleaseEvenWhenDraggedOffTheMenu) {
  Session t;
  t.PopMenuOut();
  t.s.SketchMode = true;  // no question in the way
  t.MouseAt(-7.5, t.ItemY(NewItem), 1);
  ASSERT_EQ(t.s.MenuPressedRow, MenuItemTop(NewItem));
  t.MouseAt(20, 20, 1);
  EXPECT_FALSE(t.s.MatrixOut);
  t.MouseAt(20, 20, 0);
  EXPECT_EQ(t.s.MenuPressedRow, 0);
  EXPECT_FALSE(t.s.SketchMode);
  EXPECT_TRUE(t.s.MatrixOut);
  EXPECT_TRUE(AllCells(t.ed, -1));
}

TEST(MenuCommands, ReleaseRaisesThePressedItemAgain) {
  Session t;
  t.PopMenuOut();
  t.s.SketchMode = true;
  double top = MenuItemTop(SketchItem);
  t.MouseAt(-7.5, t.ItemY(SketchItem), 1);
  t.MouseAt(-7.5, t.ItemY(SketchItem), 0);
  // The top edge and the left edge are back in white.
  EXPECT_EQ(t.hp.screen.At(ToPixelX(t.ed, -7.5), ToPixelY(t.ed, top - 0.2)), 15);
  EXPECT_EQ(t.hp.screen.At(ToPixelX(t.ed, -10.5), ToPixelY(t.ed, top + 0.5)), 15);
}

// Which command asks what, in which mode; every answer here is a refusal.
TEST(MenuCommands, QuestionsDependOnTheMode) {
  struct Case {
    Flow (*command)(Editor&);
    bool sketch;
    const char* question;  // "" when the command acts at once
  };
  const Case cases[] = {
      {NewCommand, false, "Abandon current icon? _"},
      {NewCommand, true, ""},
      {RevertCommand, false, "Abandon changes? _"},
      {RevertCommand, true, ""},
      {SketchCommand, false, "Abandon current icon? _"},
      {SketchCommand, true, ""},
      {QuitCommand, false, "Abandon current icon and exit Tesselyn? _"},
      {QuitCommand, true, "Exit Tesselyn? _"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.question) + (c.sketch ? " (sketch)" : " (icon)"));
    Session t;
    t.s.SketchMode = c.sketch;
    t.hp.QueueKey("n");
    Flow f = c.command(t.ed);
    if (*c.question) {
      ASSERT_EQ(t.questions.asked.size(), 1u);
      EXPECT_EQ(t.questions.asked[0], c.question);
      EXPECT_EQ(f, Flow::Head);
      EXPECT_TRUE(t.s.SkipRedrawOnce);
      EXPECT_EQ(t.s.KeyText, "N");
    } else {
      EXPECT_TRUE(t.questions.asked.empty());
      EXPECT_EQ(f, Flow::Continue);
    }
  }
}

TEST(MenuCommands, NewAsksEvenRightAfterASaveAndYesGivesTheBlankIcon) {
  Session t;
  InFolder here(t.folder.path());
  const std::string name = "SAVED.ICO";
  t.s.FileName = name;
  t.Type({"\x13", "\r"});
  ASSERT_EQ(Session::FileBytes(name).size(), IconFileSize);
  t.Type({" "});  // dismiss "Save complete"

  t.hp.QueueKey("y");
  EXPECT_EQ(NewCommand(t.ed), Flow::Continue);
  ASSERT_EQ(t.questions.asked.size(), 1u);
  EXPECT_EQ(t.questions.asked[0], "Abandon current icon? _");
  EXPECT_EQ(t.s.FileName, "");
  EXPECT_TRUE(AllCells(t.ed, -1));
  EXPECT_TRUE(t.s.MatrixOut);
  EXPECT_TRUE(t.s.PaletteOut);
  EXPECT_EQ(t.Row(2, 51, 11), " Blank Icon");
}

TEST(MenuCommands, ADeclinedQuestionChangesNothingAndBringsTheFileNameBack) {
  for (std::string answer : {"n", "\r", "\x1b", "q"}) {
    SCOPED_TRACE(answer);
    Session t;
    std::string name = t.folder / "KEEP.ICO";
    t.WriteIcon(name, 5, Tinted());
    t.s.FileName = name;
    t.Type({"\x0c", "\r", " "});
    ASSERT_TRUE(AllCells(t.ed, 5));
    EditorState before = t.s;
    for (Flow (*command)(Editor&) : {NewCommand, RevertCommand, SketchCommand, QuitCommand}) {
      t.hp.QueueKey(answer);
      EXPECT_EQ(command(t.ed), Flow::Head);
      EXPECT_EQ(t.BottomRow(), ShortenedFileName(name));
    }
    EXPECT_TRUE(AllCells(t.ed, 5));
    EXPECT_EQ(t.ed.palette.entry[3].level, Tinted().entry[3].level);
    EXPECT_EQ(t.s.MatrixOut, before.MatrixOut);
    EXPECT_EQ(t.s.SketchMode, before.SketchMode);
    EXPECT_EQ(t.s.FileName, before.FileName);
  }
}

TEST(MenuCommands, RevertWithoutANameGivesTheBlankIconWithoutAnAlert) {
  Session t;
  t.s.SketchMode = true;
  t.s.PaletteOut = false;
  EXPECT_EQ(RevertCommand(t.ed), Flow::Continue);
  EXPECT_TRUE(AllCells(t.ed, -1));
  EXPECT_TRUE(t.s.MatrixOut);
  EXPECT_TRUE(t.s.PaletteOut);
  EXPECT_FALSE(t.s.SketchMode);
  EXPECT_EQ(t.s.AlertState, 0);
}

TEST(MenuCommands, RevertReloadsTheFileIntoAnAlert) {
  Session t;
  std::string name = t.folder / "SHIP.ICO";
  t.WriteIcon(name, 7, Tinted());
  t.s.FileName = name;
  t.hp.QueueKey("Y");
  EXPECT_EQ(RevertCommand(t.ed), Flow::Continue);
  EXPECT_TRUE(AllCells(t.ed, 7));
  EXPECT_FALSE(t.s.MatrixOut);
  EXPECT_EQ(t.s.AlertState, 1);
  EXPECT_TRUE(t.AlertShows("Loaded successfully"));
}

TEST(MenuCommands, RevertAfterTheFileWasDeletedGoesToTheSketchPadKeepingThePalette) {
  Session t;
  std::string name = t.folder / "GONE.ICO";
  t.WriteIcon(name, 2, Tinted());
  t.s.FileName = name;
  t.Type({"\x0c", "\r", " "});
  ASSERT_EQ(t.ed.palette.entry[3].level, Tinted().entry[3].level);
  ASSERT_GT(PreviewPixelsOf(t, 2), 0);
  std::filesystem::remove(name);

  t.hp.QueueKey("y");
  EXPECT_EQ(RevertCommand(t.ed), Flow::Continue);
  EXPECT_TRUE(t.AlertShows("File not found"));
  EXPECT_EQ(t.s.AlertState, 1);
  EXPECT_TRUE(t.s.SketchMode);
  EXPECT_FALSE(t.s.PreviewShown);
  EXPECT_EQ(t.ed.palette.entry[3].level, Tinted().entry[3].level);
  EXPECT_EQ(PreviewPixelsOf(t, 2), 0);
}

TEST(MenuCommands, SketchWithTheMatrixInKeepsTheAboutPanel) {
  Session t;
  ASSERT_FALSE(t.s.MatrixOut);
  t.ed.palette.entry[15].level = {1, 2, 3};
  DrawMixer(t.ed);
  ASSERT_EQ(t.Row(25, 72, 4), "R  1");
  t.hp.QueueKey("y");
  EXPECT_EQ(SketchCommand(t.ed), Flow::Continue);
  EXPECT_FALSE(t.s.MatrixOut);
  EXPECT_EQ(t.s.AlertState, 0);
  EXPECT_EQ(t.Row(14, 34, 14), "Tesselyn v1.27");
  EXPECT_TRUE(t.s.SketchMode);
  EXPECT_FALSE(t.s.PreviewShown);
  EXPECT_TRUE(AllCells(t.ed, 0));
  EXPECT_TRUE(IsDefaultPalette(t.ed));
  // The mixer shows the reset levels, not the ones from before.
  EXPECT_EQ(t.Row(25, 72, 4), "R255");
}

TEST(MenuCommands, SaveInTheSketchPadWritesTheZeroedGrid) {
  Session t;
  t.s.MatrixOut = true;
  t.hp.QueueKey("y");
  SketchCommand(t.ed);
  t.Passes(1);
  // Scribble on the Sketch Pad: the drawing is never stored.
  t.MouseAt(10, 10, 1);
  t.MouseAt(20, 20, 1);
  t.MouseAt(20, 20, 0);
  std::string name = t.folder / "SKETCH.ICO";
  t.s.FileName = name;
  t.Type({"\x13", "\r"});
  EXPECT_TRUE(t.s.SketchMode);

  Editor zeroed;
  zeroed.palette = DefaultPalette;
  auto expected = EncodeIcon(PictureOf(zeroed));
  EXPECT_EQ(Session::FileBytes(name), std::vector<uint8_t>(expected.begin(), expected.end()));
}

TEST(MenuCommands, QuitAnsweredYesClearsTheScreenAndRestoresTheDefaultColours) {
  Session t;
  t.ed.palette.entry[1].level = {255, 255, 0};
  ProgramPalette(t.ed);
  t.hp.QueueKey("y");
  EXPECT_EQ(QuitCommand(t.ed), Flow::End);
  for (uint8_t p : t.hp.screen.pixels) ASSERT_EQ(p, 0);
  EXPECT_TRUE(IsDefaultPalette(t.ed));
  EXPECT_EQ(t.hp.Shown(1).blue, 42);
  EXPECT_EQ(t.hp.Shown(1).red, 0);
}

TEST(MenuCommands, QuitFromTheMenuEndsTheLoop) {
  Session t;
  t.PopMenuOut();
  t.hp.keyWhenEmpty = "Y";  // a queued key would go to the loop, not the question
  t.ClickMenu(QuitItem);
  EXPECT_TRUE(t.loop.ended);
}

TEST(MenuCommands, LoadAndSaveItemsStartTheEntryLikeTheirKeys) {
  struct Case {
    int item;
    const char* mode;
    const char* prompt;
  };
  for (Case c : {Case{LoadItem, "Load", "Load: SHIP.ICO_"}, Case{SaveItem, "Save", "Save as: SHIP.ICO_"}}) {
    SCOPED_TRACE(c.mode);
    Session t;
    t.s.FileName = "SHIP.ICO";
    t.PopMenuOut();
    t.ClickMenu(c.item);
    EXPECT_EQ(t.s.EntryMode, c.mode);
    EXPECT_EQ(t.BottomRow(), c.prompt);
    EXPECT_TRUE(t.questions.asked.empty());
  }
}

}  // namespace
