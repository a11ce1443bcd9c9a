#include "render/palette_programming.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "codecs/palette_files.h"
#include "support/rig.h"

namespace {

TEST(DefaultPalette, TheShippedDefaultPaletteFileIsTheEditorsOwn) {
  std::ifstream in(std::string(TESSELYN_SOURCE_DIR) + "/data/palettes/tesselyn-default.gpl",
                   std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<PaletteColour> colours;
  std::string problem;
  ASSERT_TRUE(ReadPaletteFile({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, colours, problem))
      << problem;
  ASSERT_EQ(colours.size(), 16u);
  for (size_t i = 0; i < 16; ++i) {
    const auto& l = DefaultPalette.entry[i].level;
    EXPECT_EQ(colours[i], (PaletteColour{uint8_t(l[0]), uint8_t(l[1]), uint8_t(l[2])})) << i;
  }
}

TEST(ProgramPalette, LevelsReachTheRegistersDividedByFour) {
  struct Case {
    int32_t level;
    uint8_t reg;
  };
  const Case cases[] = {{0, 0},    {84, 21},  {168, 42}, {255, 63}, {254, 63}, {251, 62},
                        {171, 42}, {172, 43}, {256, 0},  {300, 11}, {-4, 63},  {2006, 53}};
  for (Case c : cases) {
    Rig rig;
    SetPaletteEntry(rig.ed, 3, c.level, 0, 0);
    ProgramPalette(rig.ed);
    EXPECT_EQ(rig.hp.registers[3].red, c.reg) << "level " << c.level;
  }
}

TEST(ProgramPalette, WritesOnlyTheMappedRegistersInOrder) {
  Rig rig;
  ProgramPalette(rig.ed);
  const std::vector<int> order = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  EXPECT_EQ(rig.hp.registerWrites, order);
}

TEST(ProgramPalette, RecoloursWhatIsAlreadyOnTheScreen) {
  Rig rig;
  ResetPalette(rig.ed);
  EXPECT_EQ(rig.hp.Shown(6).red, 42);
  EXPECT_EQ(rig.hp.Shown(6).green, 21);
  rig.ed.palette.entry[6].level[0] = 171;
  ProgramPalette(rig.ed);
  EXPECT_EQ(rig.hp.Shown(6).red, 42);
  rig.ed.palette.entry[6].level[0] = 172;
  ProgramPalette(rig.ed);
  EXPECT_EQ(rig.hp.Shown(6).red, 43);
  EXPECT_EQ(rig.hp.Shown(7).red, 42);
  EXPECT_EQ(rig.hp.Shown(8).red, 21);
}

TEST(ResetPalette, RestoresTheDefaultTable) {
  Rig rig;
  SetPaletteEntry(rig.ed, 0, 9, 9, 9);
  SetPaletteEntry(rig.ed, 15, 1, 2, 3);
  ResetPalette(rig.ed);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(rig.ed.palette.entry[size_t(i)].level, DefaultPalette.entry[size_t(i)].level) << i;
  EXPECT_EQ(rig.hp.Shown(15).blue, 63);
}

}  // namespace
