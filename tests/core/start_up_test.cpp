#include "core/start_up.h"

#include <gtest/gtest.h>

#include <fstream>

#include "model/coords.h"
#include "render/palette_programming.h"
#include "support/rig.h"

namespace {

TEST(StartUp, NoArgumentGivesTheBlankIconAndTheInitialState) {
  Rig rig;
  StartUp(rig.ed);
  const EditorState& s = rig.ed.state;
  EXPECT_EQ(s.CurrentColour, 15);
  EXPECT_EQ(s.TransparentDisplayColour, 0);
  EXPECT_FALSE(s.MatrixOut);
  EXPECT_TRUE(s.PaletteOut);
  EXPECT_FALSE(s.MenuOut);
  EXPECT_TRUE(s.PreviewShown);
  EXPECT_FALSE(s.SketchMode);
  EXPECT_EQ(s.AlertState, 0);
  for (double top : s.MenuRowTop) EXPECT_EQ(top, 0);
  EXPECT_EQ(s.StatusMessage, "");
  EXPECT_EQ(s.FileName, "");
  EXPECT_EQ(s.SelectedChannel, "");
  EXPECT_FALSE(s.SkipRedrawOnce);
  EXPECT_FALSE(s.PointerVisible);
  EXPECT_EQ(s.ProductName, "Tesselyn");
  EXPECT_EQ(s.VersionText, "1.27");
  EXPECT_FALSE(s.AuthorCredit.empty());
  EXPECT_FALSE(s.ContactAddress.empty());
  for (const auto& column : rig.ed.icon.cell)
    for (int v : column) EXPECT_EQ(v, -1);
  EXPECT_EQ(rig.ed.gfx.System, CoordSystem::World);
  EXPECT_EQ(rig.ed.gfx.CurrentFg, 15);
  EXPECT_TRUE(rig.hp.helpKeyBound);
}

TEST(StartUp, ClearsTheScreenAndProgramsTheDefaultPalette) {
  Rig rig;
  StartUp(rig.ed);
  for (uint8_t p : rig.hp.screen.pixels) ASSERT_EQ(p, 0) << "the arrow drawn while building the pointer stays";
  // Index 6 is brown, not dark yellow.
  ColourRegister brown = rig.hp.Shown(6);
  EXPECT_EQ(brown.red, 42);
  EXPECT_EQ(brown.green, 21);
  EXPECT_EQ(brown.blue, 0);
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(rig.ed.palette.entry[size_t(i)].level[size_t(c)], DefaultPalette.entry[size_t(i)].level[size_t(c)]);
}

TEST(StartUp, LeadingBlanksOfTheCommandTailAreRemoved) {
  Rig rig;
  rig.hp.commandTail = "   no-such-dir/ship.ico  ";
  StartUp(rig.ed);
  EXPECT_EQ(rig.ed.state.FileName, "no-such-dir/ship.ico  ");
}

TEST(StartUp, AFailedLoadStartsInTheSketchPadWithTheMessage) {
  Rig rig;
  rig.hp.commandTail = "/nonexistent-folder/missing";
  StartUp(rig.ed);
  EXPECT_EQ(rig.ed.state.StatusMessage, "File not found");
  EXPECT_EQ(rig.ed.state.FileName, "/nonexistent-folder/missing.ico");
  EXPECT_TRUE(rig.ed.state.SketchMode);
  EXPECT_FALSE(rig.ed.state.PreviewShown);
}

TEST(StartUp, PointerImageIsTheArrowOutline) {
  Rig rig;
  StartUp(rig.ed);
  const std::vector<std::string> arrow = {
      "#..........",  //
      "##.........",  //
      "#.#........",  //
      "#..#.......",  //
      "#...#......",  //
      "#....#.....",  //
      "#.....#....",  //
      "#......#...",  //
      "#.......#..",  //
      "#........#.",  //
      "#...#######",  //
      "#..#.......",  //
      "#.#........",  //
      "##.........",  //
      "#..........",  //
  };
  Raster sprite(11, 15);
  for (int j = 0; j < 15; ++j)
    for (int i = 0; i < 11; ++i) sprite.At(i, j) = rig.ed.sprite.pixel[size_t(j)][size_t(i)];
  EXPECT_EQ(ToRows(sprite), arrow);
}

}  // namespace
