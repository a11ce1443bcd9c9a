#include "render/palette_programming.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/rig.h"

namespace {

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
