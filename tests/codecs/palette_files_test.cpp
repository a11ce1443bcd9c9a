#include "codecs/palette_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Colours = std::vector<PaletteColour>;

bool Read(const std::string& text, Colours& colours, std::string& problem) {
  return ReadPaletteFile({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, colours, problem);
}

TEST(PaletteFiles, EachFormatIsReadTolerantly) {
  struct Case {
    const char* label;
    std::string text;
    Colours colours;
  };
  const Colours two = {{0, 0, 0}, {255, 128, 7}};
  const Case cases[] = {
      {"GIMP", "GIMP Palette\nName: Two\nColumns: 2\n#\n  0   0   0\tBlack\n255 128   7\tOrange\n", two},
      {"GIMP with CRLF, tabs and comments",
       "GIMP Palette\r\n# made by hand\r\n\r\n0\t0\t0\r\n255\t128\t7 Orange\r\n", two},
      {"GIMP in a .pal name (read by its first line)", "GIMP Palette\n0 0 0\n255 128 7\n", two},
      {"JASC-PAL", "JASC-PAL\r\n0100\r\n2\r\n0 0 0\r\n255 128 7\r\n", two},
      {"JASC-PAL with LF and extra lines past its count", "JASC-PAL\n0100\n2\n0 0 0\n255 128 7\n1 2 3\n",
       two},
      {"hex", "000000\nff8007\n", two},
      {"hex with #, capitals, blanks and CRLF", "  #000000\r\n\r\n\t#FF8007  \r\n", two},
      {"a byte-order mark",
       "\xEF\xBB\xBF"
       "000000\nFF8007",
       two},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Colours colours;
    std::string problem;
    ASSERT_TRUE(Read(c.text, colours, problem)) << problem;
    EXPECT_EQ(colours, c.colours);
  }
}

TEST(PaletteFiles, BrokenFilesAreRefusedWithTheReason) {
  struct Case {
    const char* label;
    std::string text;
    const char* problem;
  };
  const Case cases[] = {
      {"empty", "", "no colours"},
      {"GIMP header only", "GIMP Palette\nName: none\n", "no colours"},
      {"GIMP level past 255", "GIMP Palette\n0 0 0\n256 0 0\n", "line 3: not a colour"},
      {"GIMP two levels", "GIMP Palette\n10 20\n", "line 2: not a colour"},
      {"GIMP negative level", "GIMP Palette\n-1 0 0\n", "line 2: not a colour"},
      {"JASC-PAL without version", "JASC-PAL\n2\n0 0 0\n", "no version 0100 and colour count"},
      {"JASC-PAL short of its count", "JASC-PAL\n0100\n3\n0 0 0\n1 1 1\n", "fewer colours than its count"},
      {"JASC-PAL bad colour", "JASC-PAL\n0100\n1\nred\n", "line 4: not a colour"},
      {"hex of five digits", "000000\nff800\n", "line 2: not an RRGGBB colour"},
      {"hex with a letter past f", "00g000\n", "line 1: not an RRGGBB colour"},
      {"an icon", std::string("\0\0\1\0\1\0", 6), "line 1: not an RRGGBB colour"},
      // Leading blank lines count: the line named is the one an editor shows.
      {"GIMP after blank lines", "\n \r\nGIMP Palette\n0 0 0\n256 0 0\n", "line 5: not a colour"},
      {"JASC-PAL after blank lines", "\n\nJASC-PAL\n0100\n1\n\nred\n", "line 7: not a colour"},
      {"hex after blank lines", "\r\n\n\t\n000000\nff800\n", "line 5: not an RRGGBB colour"},
      {"hex, the first filled line bad", "\n\nxyz\n", "line 3: not an RRGGBB colour"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Colours colours;
    std::string problem;
    EXPECT_FALSE(Read(c.text, colours, problem));
    EXPECT_EQ(problem, c.problem);
  }
}

TEST(PaletteFiles, SavedFilesHoldTheSixteenLevelsAndReadBack) {
  Palette palette;
  for (size_t i = 0; i < 16; ++i) palette.entry[i].level = {int32_t(i * 17), 255 - int32_t(i), int32_t(i)};
  palette.entry[2].level = {300, -4, 9};  // a keyboard edit not yet clamped
  for (const char* name : {"a.gpl", "B.PAL", "c.Hex"}) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> bytes = PaletteFileBytes(palette, name);
    Colours colours;
    std::string problem;
    ASSERT_TRUE(ReadPaletteFile({bytes.data(), bytes.size()}, colours, problem)) << problem;
    ASSERT_EQ(colours.size(), 16u);
    for (size_t i = 0; i < 16; ++i) {
      const auto& l = palette.entry[i].level;
      PaletteColour want = {uint8_t(std::clamp(l[0], 0, 255)), uint8_t(std::clamp(l[1], 0, 255)),
                            uint8_t(std::clamp(l[2], 0, 255))};
      EXPECT_EQ(colours[i], want) << i;
    }
  }
  auto text = [&](const char* name) {
    std::vector<uint8_t> b = PaletteFileBytes(palette, name);
    return std::string(b.begin(), b.end());
  };
  auto starts = [](const std::string& s, const std::string& start) {
    return s.compare(0, start.size(), start) == 0;
  };
  EXPECT_PRED2(starts, text("x.hex"), "00ff00\n11fe01\nff0009\n");
  EXPECT_PRED2(starts, text("x.pal"), "JASC-PAL\r\n0100\r\n16\r\n0 255 0\r\n");
  EXPECT_PRED2(starts, text("x.gpl"), "GIMP Palette\n");
}

TEST(PaletteFiles, NamesAreKnownByTheirEndingInAnyCase) {
  for (const char* name : {"a.gpl", "A.GPL", "b.pal", "c.Hex", "dir.ico\\x.pal"})
    EXPECT_TRUE(IsPaletteFileName(name));
  for (const char* name : {"a.ico", "gpl", "a.gpl.ico", "a.hexx", ".pa"})
    EXPECT_FALSE(IsPaletteFileName(name)) << name;
}

// The shipped palettes: 16 colours each.
TEST(PaletteFiles, TheShippedPalettesLoad) {
  for (const char* name : {"tesselyn-default.gpl", "pico-8.gpl"}) {
    SCOPED_TRACE(name);
    std::ifstream in(std::string(TESSELYN_SOURCE_DIR) + "/data/palettes/" + name, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Colours colours;
    std::string problem;
    ASSERT_TRUE(Read(text, colours, problem)) << problem;
    EXPECT_EQ(colours.size(), 16u);
  }
}

}  // namespace
