#include "core/help_page.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/start_up.h"
#include "render/pointer.h"
#include "render/screen_layout.h"
#include "support/loop_driver.h"
#include "support/rig.h"

namespace {

std::string Padded(const std::string& s) { return s + std::string(80 - s.size(), ' '); }

TEST(HelpPage, EveryShowingHasTheSameNineteenLines) {
  Rig rig;
  StartUp(rig.ed);
  for (const char* line : HelpText) EXPECT_LE(std::strlen(line), 79u) << line;
  for (int showing = 0; showing < 3; ++showing) {
    SCOPED_TRACE(showing);
    rig.ed.state.HelpRequested = true;
    rig.hp.QueueKey("\x07");  // F1 again just closes the page
    // Look at the text cells while the page waits for its key.
    struct Snapshot : Keyboard {
      HeadlessPlatform& hp;
      std::vector<std::string> rows;
      explicit Snapshot(HeadlessPlatform& h) : hp(h) {}
      void BindHelpKey() override {}
      bool KeyWaiting() override { return hp.KeyWaiting(); }
      std::string ReadKey() override { return hp.ReadKey(); }
      std::string WaitKey() override {
        EXPECT_TRUE(hp.textMode);
        for (int r = 1; r <= 25; ++r) rows.push_back(hp.TextRow(r));
        return hp.WaitKey();
      }
    } snapshot(rig.hp);
    rig.ed.io.keyboard = &snapshot;
    ShowHelpPage(rig.ed);
    ASSERT_EQ(snapshot.rows.size(), 25u);
    for (size_t i = 0; i < HelpText.size(); ++i) EXPECT_EQ(snapshot.rows[i], Padded(HelpText[i])) << i + 1;
    for (size_t i = HelpText.size(); i < 24; ++i) EXPECT_EQ(snapshot.rows[i], Padded("")) << i + 1;
    EXPECT_EQ(snapshot.rows[24], Padded("Press any key to exit help"));
    EXPECT_EQ(rig.ed.state.KeyText, "\x07");
    EXPECT_FALSE(rig.ed.state.HelpRequested);
    EXPECT_TRUE(rig.hp.keys.empty());
  }
  EXPECT_EQ(std::string(HelpText[0]), "HELP:");
  EXPECT_EQ(std::string(HelpText[18]),
            "P.S. - SketchPad serves no useful purpose whatsoever; it's just fun.");
  // A left click paints; the right button is the one that picks a colour.
  EXPECT_EQ(std::string(HelpText[5]),
            "icon to draw with the selected colour. Right-clicking on a pixel in the icon");
  EXPECT_EQ(std::string(HelpText[6]), "selects that colour without changing the icon.");
}

TEST(HelpPage, PgDnTurnsToTheToolsPageAndPgUpBack) {
  Rig rig;
  StartUp(rig.ed);
  struct Pages : Keyboard {
    HeadlessPlatform& hp;
    std::vector<std::string> firstRows, bottomRows;
    explicit Pages(HeadlessPlatform& h) : hp(h) {}
    void BindHelpKey() override {}
    bool KeyWaiting() override { return hp.KeyWaiting(); }
    std::string ReadKey() override { return hp.ReadKey(); }
    std::string WaitKey() override {
      firstRows.push_back(hp.TextRow(1));
      bottomRows.push_back(hp.TextRow(25));
      return hp.WaitKey();
    }
  } pages(rig.hp);
  rig.ed.io.keyboard = &pages;
  const std::string pageDown("\0Q", 2), pageUp("\0I", 2);
  for (const std::string& key : {pageDown, pageDown, pageUp, pageUp, std::string("\x07")})
    rig.hp.QueueKey(key);
  rig.ed.state.HelpRequested = true;
  ShowHelpPage(rig.ed);
  const std::string tools = Padded(ToolsHelpText[0]), help = Padded(HelpText[0]);
  // A second PgDn on the tools' page ends help, as any key but PgUp does.
  EXPECT_EQ(pages.firstRows, (std::vector<std::string>{help, tools}));
  EXPECT_EQ(pages.bottomRows[1], Padded("Press PgUp for the first page, any other key to exit help"));
  EXPECT_EQ(rig.hp.keys.size(), 3u);
  EXPECT_FALSE(rig.ed.state.HelpRequested);
  for (const char* line : ToolsHelpText) EXPECT_LE(std::strlen(line), 79u) << line;

  pages.firstRows.clear();
  rig.hp.keys = {pageDown, pageUp, "q"};
  ShowHelpPage(rig.ed);
  EXPECT_EQ(pages.firstRows, (std::vector<std::string>{help, tools, help}));
  EXPECT_EQ(rig.ed.state.KeyText, "q");
}

TEST(HelpPage, TheEditorComesBackWithItsOwnColoursAndOnePointer) {
  Rig rig;
  StartUp(rig.ed);
  LoopDriver loop(rig.ed);
  rig.hp.SetMouse(300, 200);
  loop.Passes(1);
  rig.ed.palette.entry[6].level = {40, 80, 120};
  rig.ed.palette.entry[15].level = {0, 252, 4};
  rig.hp.PressF1();
  rig.hp.QueueKey("q");
  loop.Passes(2);
  EXPECT_EQ(rig.hp.textModeEntries, 1);
  EXPECT_FALSE(rig.hp.textMode);
  ColourRegister c6 = rig.hp.Shown(6), c15 = rig.hp.Shown(15);
  EXPECT_EQ((std::array<int, 3>{c6.red, c6.green, c6.blue}), (std::array<int, 3>{10, 20, 30}));
  EXPECT_EQ((std::array<int, 3>{c15.red, c15.green, c15.blue}), (std::array<int, 3>{0, 63, 1}));
  ASSERT_TRUE(rig.ed.state.PointerVisible);

  // Without its one pointer the screen is what a plain redraw paints.
  HidePointer(rig.ed);
  Raster after = rig.hp.screen;
  RedrawScreen(rig.ed);
  HidePointer(rig.ed);
  EXPECT_TRUE(after.pixels == rig.hp.screen.pixels);
}

TEST(HelpPage, ThePageLeavesAGraphicsScreenReadyForTheRedraw) {
  Rig rig;
  StartUp(rig.ed);
  rig.ed.state.PointerVisible = true;
  rig.ed.state.HelpRequested = true;
  rig.ed.gfx.CurrentFg = 8;
  rig.ed.gfx.MacroColour = 0;  // as the menu's title leaves it
  int entries = rig.hp.graphicsModeEntries;
  ShowHelpPage(rig.ed);
  EXPECT_EQ(rig.hp.graphicsModeEntries, entries + 1);
  EXPECT_FALSE(rig.ed.state.PointerVisible);
  EXPECT_EQ(rig.ed.gfx.CurrentFg, 15);
  EXPECT_EQ(rig.ed.gfx.MacroColour, 15);
  EXPECT_EQ(rig.ed.gfx.System, CoordSystem::World);
}

}  // namespace
