#include "commands/key_commands.h"

#include <gtest/gtest.h>

#include "commands/alerts.h"
#include "render/file_name_display.h"
#include "render/palette_programming.h"
#include "support/failing_display.h"
#include "support/session.h"

namespace {

const std::string Delete = std::string("\0S", 2);
const std::string Up = std::string("\0H", 2);
const std::string F2 = std::string("\0<", 2);
const char* const QuitQuestion = "Abandon current icon and exit Tesselyn? _";

TEST(Alerts, EscDismissesTheAlertAndOnlyASecondEscAsksToQuit) {
  Session t("MISSING.ICO");
  ASSERT_EQ(t.s.AlertState, 1);
  t.Type({"\x1b"});
  EXPECT_EQ(t.s.AlertState, 0);
  EXPECT_TRUE(t.s.MatrixOut);
  EXPECT_TRUE(t.questions.asked.empty());
  t.hp.QueueKey("\x1b");
  t.hp.QueueKey("n");
  t.Passes(1);
  ASSERT_EQ(t.questions.asked.size(), 1u);
  EXPECT_EQ(t.questions.asked[0], "Exit Tesselyn? _");  // the failed load left the Sketch Pad
  EXPECT_FALSE(t.loop.ended);
}

TEST(Alerts, EnterAndTheBlankDismissTooWithoutABeep) {
  for (std::string key : {"\r", " "}) {
    Session t("MISSING.ICO");
    t.Type({key});
    EXPECT_EQ(t.s.AlertState, 0);
    EXPECT_TRUE(t.hp.tones.empty());
  }
}

TEST(Alerts, OkPressedDraggedAwayAndReleasedStillDismisses) {
  Session t("MISSING.ICO");
  t.MouseAt(15.25, 13.95, 1);
  ASSERT_EQ(t.s.AlertState, -1);
  t.MouseAt(-8, 30, 1);
  EXPECT_EQ(t.s.AlertState, -1);
  t.MouseAt(-8, 30, 0);
  EXPECT_EQ(t.s.AlertState, 0);
  EXPECT_TRUE(t.s.MatrixOut);
}

TEST(Alerts, HelpDuringAnAlertLeavesTheAboutPanelAndTheMenuWorksAgain) {
  Session t("MISSING.ICO");
  t.hp.PressF1();
  t.hp.QueueKey("x");  // closes the help page
  t.Passes(2);
  EXPECT_EQ(t.hp.textModeEntries, 1);
  EXPECT_EQ(t.s.AlertState, 0);
  EXPECT_FALSE(t.s.MatrixOut);
  EXPECT_EQ(t.Row(14, 34, 14), "Tesselyn v1.27");
  t.PopMenuOut();
  t.ClickMenu(NewItem);  // the Sketch Pad asks nothing
  EXPECT_FALSE(t.s.SketchMode);
  EXPECT_TRUE(t.s.MatrixOut);
}

TEST(KeyCommands, HelpKeysAskForTheHelpPageAndTheFullRedraw) {
  for (bool ctrlG : {false, true}) {
    Session t;
    if (ctrlG)
      t.hp.QueueKey("\x07");
    else
      t.hp.PressF1();
    t.s.SkipRedrawOnce = false;
    EXPECT_EQ(HandleKey(t.ed), Flow::Head);
    EXPECT_TRUE(t.s.HelpRequested);
    EXPECT_FALSE(t.s.SkipRedrawOnce);
    EXPECT_TRUE(t.hp.tones.empty());
  }
}

// Colour 4 is red 168, green 0, blue 0 in the default palette.
TEST(KeyCommands, LevelKeysEditTheSelectedChannel) {
  struct Case {
    const char* name;
    int start;
    std::vector<std::string> keys;
    int level;
    const char* readout;
  };
  const Case cases[] = {
      {"typed", 168, {"r", Delete, "2", "0", "0"}, 200, "R200"},
      {"too high", 168, {"R", Delete, "2", "0", "0", "6"}, 255, "R255"},
      {"dropped digit", 168, {"R", Delete, "2", "0", "0", "6", "\b"}, 25, "R 25"},
      {"steps up", 10, {"r", "=", "+", ".", ">"}, 14, "R 14"},
      {"steps down", 10, {"r", "-", ",", "<"}, 7, "R  7"},
      {"up at 255", 255, {"r", "+", "=", ".", ">"}, 255, "R255"},
      {"down at 0", 0, {"r", "-", ",", "<"}, 0, "R  0"},
      {"shifted minus is no step", 0, {"r", Delete, "1", "0", "_"}, 10, "R 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session t;
    t.s.CurrentColour = 4;
    t.ed.palette.entry[4].level[0] = c.start;
    t.Type(c.keys);
    EXPECT_EQ(t.ed.palette.entry[4].level[0], c.level);
    EXPECT_EQ(t.Row(25, 72, 4), c.readout);
    EXPECT_EQ(t.hp.Shown(4).red, c.level / 4);
    EXPECT_EQ(t.s.SelectedChannel, "R");
  }
}

TEST(KeyCommands, GreenAndBlueEditTheirOwnLevels) {
  Session t;
  t.s.CurrentColour = 2;
  t.Type({"b", Delete, "9", "g", Delete, "5"});
  EXPECT_EQ(t.ed.palette.entry[2].level, (std::array<int32_t, 3>{0, 5, 9}));
  EXPECT_EQ(t.s.SelectedChannel, "G");
  // Only the selected row carries the markers.
  EXPECT_EQ(t.Row(26, 71, 1), "\x11");
  EXPECT_EQ(t.Row(26, 76, 1), "\x10");
  EXPECT_EQ(t.Row(27, 71, 1), " ");
  EXPECT_EQ(t.Row(27, 76, 1), " ");
}

// With the palette in, as with it out, a level is held to 0..255 as it is
// typed: the colour programmed is the one the mixer shows once out.
TEST(KeyCommands, LevelsTypedWhileThePaletteIsInAreHeldWhereSet) {
  struct Case {
    const char* name;
    int32_t start;
    std::vector<std::string> keys;
    int32_t level;
  };
  const Case cases[] = {
      {"digits", 0, std::vector<std::string>(30, "9"), 255},
      {"one digit past 255", 30, {"0"}, 255},
      {"a digit after 255", 25, {"6", "1"}, 255},
      {"dropped digit after", 200, {"6", "\b"}, 25},
      {"step past the top", 255, {"+"}, 255},
      {"step past the bottom", 0, {"-"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session t;
    t.s.CurrentColour = 4;
    t.s.PaletteOut = false;
    t.s.SelectedChannel = "R";
    t.ed.palette.entry[4].level[0] = c.start;
    t.Type(c.keys);
    EXPECT_EQ(t.ed.palette.entry[4].level[0], c.level);
    EXPECT_EQ(t.hp.Shown(4).red, c.level / 4);
    EXPECT_TRUE(t.hp.tones.empty());
    EXPECT_FALSE(t.loop.ended);
  }
}

TEST(KeyCommands, UnusedKeysBeepAndChangeNothing) {
  struct Case {
    const char* name;
    std::string key;
    int colour;
  };
  const Case cases[] = {
      {"digit without a channel", "5", 4},
      {"arrow key", Up, 4},
      {"F2", F2, 4},
      {"R with transparency current", "R", -1},
      {"b with transparency current", "b", -1},
      {"letter", "q", 4},
      {"Delete without a channel", Delete, 4},
      {"Enter without an alert", "\r", 4},
      {"blank without an alert", " ", 4},
      {"Backspace without an entry", "\b", 4},
      {"Ctrl+B", "\x02", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session t;
    t.s.CurrentColour = c.colour;
    Palette before = t.ed.palette;
    t.hp.QueueKey(c.key);
    t.s.SkipRedrawOnce = false;
    EXPECT_EQ(HandleKey(t.ed), Flow::Head);
    ASSERT_EQ(t.hp.tones.size(), 1u);
    EXPECT_EQ(t.hp.tones[0].hertz, 500);
    EXPECT_DOUBLE_EQ(t.hp.tones[0].seconds, 1.0 / 18.2 / 2);
    EXPECT_TRUE(t.s.SkipRedrawOnce);
    EXPECT_EQ(t.s.SelectedChannel, "");
    EXPECT_EQ(t.s.EntryMode, "");
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(t.ed.palette.entry[i].level, before.entry[i].level);
    EXPECT_TRUE(t.s.PointerVisible);
  }
}

TEST(KeyCommands, EscWithAChannelSelectedEndsTheEditingOnly) {
  Session t;
  t.s.CurrentColour = 4;
  t.Type({"r", "\x1b"});
  EXPECT_EQ(t.s.SelectedChannel, "");
  EXPECT_EQ(t.Row(25, 71, 1), " ");
  EXPECT_TRUE(t.questions.asked.empty());
  t.hp.QueueKey("\x1b");
  t.hp.QueueKey("n");
  t.Passes(1);
  ASSERT_EQ(t.questions.asked.size(), 1u);
  EXPECT_EQ(t.questions.asked[0], QuitQuestion);
}

TEST(KeyCommands, QuitDeclinedBringsTheFileNameLineBack) {
  for (std::string answer : {"n", "\r", "\x1b"}) {
    SCOPED_TRACE(testing::PrintToString(answer));
    Session t;
    t.s.FileName = "C:\\ICONS\\SHIP.ICO";
    t.hp.QueueKey("\x1b");
    t.hp.QueueKey(answer);
    t.Passes(1);
    EXPECT_FALSE(t.loop.ended);
    EXPECT_EQ(t.BottomRow(), "C:\\ICONS\\ship.ico");
    EXPECT_TRUE(t.s.SkipRedrawOnce);
    EXPECT_TRUE(t.loop.atHead);
    t.Passes(1);
    EXPECT_TRUE(t.s.PointerVisible);
  }
}

TEST(KeyCommands, QuitConfirmedEndsWithTheDefaultPalette) {
  for (std::string answer : {"y", "Y"}) {
    Session t;
    t.ed.palette.entry[0].level = {200, 0, 0};
    ProgramPalette(t.ed);
    t.hp.QueueKey("\x1b");
    t.hp.QueueKey(answer);
    t.Passes(1);
    EXPECT_TRUE(t.loop.ended);
    EXPECT_EQ(t.hp.Shown(0).red, 0);
  }
}

// The window's close button asks the quit question whatever is going on.
TEST(KeyCommands, TheCloseRequestAsksToQuitInEveryState) {
  struct Case {
    const char* name;
    void (*prepare)(Session&);
    const char* question;
  };
  const Case cases[] = {
      {"idle", [](Session&) {}, QuitQuestion},
      {"entry",
       [](Session& t) {
         t.Type({"\x0c", "Q"});
       },
       QuitQuestion},
      {"alert",
       [](Session& t) {
         t.s.StatusMessage = "Save complete";
         ShowResult(t.ed);
       },
       QuitQuestion},
      {"channel",
       [](Session& t) {
         t.s.CurrentColour = 4;
         t.Type({"r"});
       },
       QuitQuestion},
      {"entry and channel",
       [](Session& t) {
         t.Type({"\x13"});
         t.s.SelectedChannel = "B";
       },
       QuitQuestion},
      {"sketch", [](Session& t) { t.s.SketchMode = true; }, "Exit Tesselyn? _"},
  };
  for (const Case& c : cases) {
    for (std::string answer : {"n", "\x1b", "y"}) {
      SCOPED_TRACE(std::string(c.name) + " answered " + testing::PrintToString(answer));
      Session t;
      t.s.FileName = "SHIP.ICO";
      c.prepare(t);
      int alert = t.s.AlertState;
      t.hp.QueueKey(CloseRequestKey);
      t.hp.QueueKey(answer);
      t.Passes(1);
      ASSERT_EQ(t.questions.asked.size(), 1u);
      EXPECT_EQ(t.questions.asked[0], c.question);
      EXPECT_EQ(t.loop.ended, answer == "y");
      if (answer == "y") continue;
      EXPECT_EQ(t.s.EntryMode, "");
      EXPECT_EQ(t.s.SelectedChannel, "");
      EXPECT_EQ(t.s.AlertState, alert);
      EXPECT_EQ(t.BottomRow(), t.s.SketchMode ? "" : "ship.ico");
      EXPECT_EQ(t.Row(25, 71, 1), " ");
      EXPECT_EQ(t.Row(27, 71, 1), " ");
      t.Passes(2);
      EXPECT_FALSE(t.loop.ended);
      EXPECT_TRUE(t.hp.tones.empty());
    }
  }
}

TEST(KeyCommands, NoKeyAfterAllGoesToTheHeadForAFullRedraw) {
  Session t;
  t.s.SkipRedrawOnce = false;
  EXPECT_EQ(HandleKey(t.ed), Flow::Head);
  EXPECT_FALSE(t.s.SkipRedrawOnce);
  EXPECT_TRUE(t.hp.tones.empty());
}

}  // namespace

namespace {

// A level key whose screen accesses fail, at each of them in turn: the
// level is still set and programmed, and the key still consumed.
TEST(KeyCommands, ALevelKeyReachesThePaletteWhereverTheScreenFails) {
  int accesses = 0;
  {
    Session t;
    t.Type({"r"});
    FailingDisplay counter(t.hp);
    counter.Install(t.ed);
    t.Type({Delete});
    accesses = counter.uses;
  }
  ASSERT_GT(accesses, 0);
  for (int use = 1; use <= accesses; ++use) {
    SCOPED_TRACE("failing access " + std::to_string(use) + " of " + std::to_string(accesses));
    Session t;
    ASSERT_EQ(t.s.CurrentColour, 15);
    ASSERT_TRUE(t.s.PaletteOut);
    t.Type({"r"});
    FailingDisplay display(t.hp);
    display.Install(t.ed);
    display.FailScreenUse(use);
    t.Type({Delete});
    ASSERT_GE(display.uses, use) << "the failure was reached";
    EXPECT_EQ(t.ed.palette.entry[15].level[0], 0);
    EXPECT_EQ(t.hp.Shown(15).red, 0) << "the palette was programmed";
    EXPECT_EQ(t.hp.Shown(15).green, 63);
    EXPECT_EQ(t.s.KeyText, "");
    EXPECT_TRUE(t.s.SkipRedrawOnce) << "no full redraw follows";
    EXPECT_TRUE(t.hp.tones.empty());
    EXPECT_EQ(t.s.SelectedChannel, "R");
  }
}

// A keyboard whose wait for an answer fails.
struct NoAnswer : QuestionRecorder {
  using QuestionRecorder::QuestionRecorder;
  std::string WaitKey() override {
    QuestionRecorder::WaitKey();
    throw std::runtime_error("keyboard gone");
  }
};

TEST(Alerts, AQuestionThatCannotBeAnsweredCountsAsNo) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    int menuItem;  // -1: none
  };
  const Case cases[] = {
      {"Esc", {"\x1b"}, -1},
      {"New", {}, NewItem},
      {"Sketch", {}, SketchItem},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session t;
    NoAnswer keyboard(t.hp);
    t.ed.io.keyboard = &keyboard;
    t.ed.icon.cell[3][4] = 9;
    if (c.menuItem >= 0) {
      t.PopMenuOut();
      t.ClickMenu(c.menuItem);
    }
    t.Type(c.keys);
    ASSERT_EQ(keyboard.asked.size(), 1u) << "the question was asked";
    EXPECT_FALSE(t.loop.ended);
    EXPECT_EQ(t.ed.icon.cell[3][4], 9);
    EXPECT_FALSE(t.s.SketchMode);
    EXPECT_EQ(t.BottomRow(), ShortenedFileName(t.s.FileName)) << "the name line came back";
  }
}

}  // namespace
