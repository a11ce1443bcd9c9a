#include "core/start_up.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <fstream>

#include "imagefiles/icon_writer.h"
#include "model/coords.h"
#include "support/file_fixture.h"
#ifndef _WIN32
#include "platform/posix_files.h"
#include "platform/posix_io.h"
#endif
#include "platform/save_record.h"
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
  for (uint8_t p : rig.hp.screen.pixels)
    ASSERT_EQ(p, 0) << "the arrow drawn while building the pointer stays";
  // Index 6 is brown, not dark yellow.
  ColourRegister brown = rig.hp.Shown(6);
  EXPECT_EQ(brown.red, 42);
  EXPECT_EQ(brown.green, 21);
  EXPECT_EQ(brown.blue, 0);
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(rig.ed.palette.entry[size_t(i)].level[size_t(c)],
                DefaultPalette.entry[size_t(i)].level[size_t(c)]);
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

// The records of in-place saves are the POSIX files layer's (the Windows
// one writes in place only where it cannot replace, and keeps no record).
#ifndef _WIN32
// An editor killed while it saved in place left a torn file and the record
// of the save; the next start finishes it before it loads that very file.
TEST(StartUp, AnInterruptedSaveIsFinishedFirstAndTheAlertSaysSo) {
  TempFolder folder, home;
  ASSERT_TRUE(folder.ok() && home.ok());
  const std::string state = home / "tesselyn", name = folder / "ship.ico";
  ASSERT_EQ(::mkdir(state.c_str(), 0700), 0);
  IconPicture painted;
  for (auto& column : painted.icon.cell) column.fill(5);
  const auto icon = EncodeIcon(painted);
  Bytes torn(2000, 0x33);
  std::copy(icon.begin(), icon.end(), torn.begin());
  WriteFile(name, torn);
  pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  char* real = ::realpath(folder.path().c_str(), nullptr);
  ASSERT_NE(real, nullptr);
  const std::string recorded = std::string(real) + "/ship.ico";
  std::free(real);
  WriteFile(state + "/save-" + std::to_string(ended) + "-abcdef",
            EncodeSaveRecord(SaveRecord{recorded, 2000, {icon.begin(), icon.end()}, Bytes(766, 0x33)}));

  Rig rig;
  PosixFiles files(TemporaryFiles::Unnamed, state);
  rig.ed.io.files = &files;
  rig.hp.commandTail = name;
  StartUp(rig.ed);
  EXPECT_EQ(rig.ed.state.StatusMessage, InterruptedSaveNotice);
  EXPECT_FALSE(rig.ed.state.SketchMode) << "the finished file loaded";
  EXPECT_EQ(rig.ed.icon.cell[0][0], 5);
  EXPECT_EQ(ReadFile(name), Bytes(icon.begin(), icon.end()));
  EXPECT_EQ(Listing(state), std::set<std::string>{});

  Rig again;
  again.ed.io.files = &files;
  StartUp(again.ed);
  EXPECT_EQ(again.ed.state.StatusMessage, "") << "said once";
}
#endif

TEST(StartUp, TheAlertSaysWhatBecameOfInterruptedSaves) {
  const std::string longPath =
      "/home/someone/with/a/rather/long/path/.local/state/tesselyn/recovered/ship.ico";
  struct Case {
    InterruptedSaves saves;
    std::string alert;
  };
  const Case cases[] = {
      {{}, ""},
      {{2, {}, 0}, "Interrupted save completed"},
      {{1, {"/home/u/.local/state/tesselyn/recovered/a.ico"}, 1},
       "Interrupted save kept as /home/u/.local/state/tesselyn/recovered/a.ico"},
      {{0, {longPath}, 0}, "Interrupted save kept as ..." + longPath.substr(longPath.size() - 44)},
      {{1, {}, 1}, "Damaged save record set aside"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InterruptedSavesAlert(c.saves), c.alert);
    EXPECT_LE(InterruptedSavesAlert(c.saves).size(), 72u) << "fits the alert box";
  }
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
