#include "codecs/clipboard_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string Levels =
    "000000 800000 008000 808000 000080 800080 008080 C0C0C0 808080 FF0000 00FF00 FFFF00 0000FF FF00FF "
    "00FFFF FFFFFF";

TEST(ClipboardText, RoundTripsAndTakesWhatPeopleTypeToo) {
  ClipCells clip;
  ASSERT_TRUE(ReadClipboardText("Tesselyn 3 x 2\n0A.\nF9c\n" + Levels + "\n", clip));
  EXPECT_EQ(clip.width, 3);
  EXPECT_EQ(clip.cells, (std::vector<int8_t>{0, 15, 10, 9, -1, 12}));
  EXPECT_EQ(clip.palette.entry[9].level, (std::array<int32_t, 3>{255, 0, 0}));
  EXPECT_EQ(ClipboardText(clip), "Tesselyn 3 x 2\n0A.\nF9C\n" + Levels + "\n");
  ClipCells again;
  EXPECT_TRUE(ReadClipboardText("  Tesselyn 3 x 2\r\n0A.\r\nF9C \r\n\r\n" + Levels + "\r\n\r\n", again));
  EXPECT_EQ(again.cells, clip.cells);
}

TEST(ClipboardText, AnythingElseIsRefused) {
  for (const std::string& text :
       {std::string(""), std::string("Tesselyn 1 x 1\n0\n"), "Tesselyn 0 x 1\n\n" + Levels,
        "Tesselyn 33 x 1\n" + std::string(33, '0') + "\n" + Levels, "Tesselyn 2 x 1\n0\n" + Levels,
        "Tesselyn 2 x 1\n0G\n" + Levels, "Tesselyn 2 x 1\n00\n" + Levels + " 000000",
        "Tesselyn 2 x 1\n00\n00000 " + Levels, "Tesselyn 2 x 1 more\n00\n" + Levels,
        "Tesselyn 1 x 2\n0\n" + Levels}) {
    ClipCells clip;
    EXPECT_FALSE(ReadClipboardText(text, clip)) << text;
  }
}

TEST(ClipboardText, LevelsOutOfRangeAreWrittenClampedAndColoursMapToTheNearest) {
  ClipCells clip{1, 1, {3}, {}};
  clip.palette.entry[0].level = {300, -4, 17};
  EXPECT_EQ(ClipboardText(clip).substr(17, 6), "FF0011");
  Palette to;
  to.entry[5].level = {10, 20, 30};
  clip.palette.entry[3].level = {12, 20, 29};
  MapColours(clip, to);
  EXPECT_EQ(clip.cells[0], 5);
}

}  // namespace
