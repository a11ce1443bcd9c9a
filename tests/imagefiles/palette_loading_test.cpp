// Palette files taken into the editor's levels: the size the reader takes.
#include "imagefiles/palette_loading.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "support/file_fixture.h"
#include "support/rig.h"
#include "support/started_editor.h"

namespace {

// Palettes with long names and comments run past 64 KiB (Inkscape's
// MunsellChart.gpl has 70 KB); files up to 16 MiB, the picture files'
// limit, are read.
TEST(PaletteLoading, FilesUpToSixteenMebibytesLoad) {
  Rig rig;
  StartUp(rig.ed);
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  // A chart of 1,400 named colours, about 70 KB.
  std::string chart = "GIMP Palette\nName: Munsell-like chart\nColumns: 10\n#\n";
  for (int i = 0; i < 1400; ++i)
    chart += std::to_string(i % 256) + " " + std::to_string(i / 256 * 40) + " 7\tMunsell 5PB " +
             std::to_string(i) + "/" + std::to_string(i % 14) + " (hue 5PB, value, chroma)\n";
  ASSERT_GT(chart.size(), size_t(64) << 10);
  const size_t Limit = size_t(1) << 24;
  auto padded = [](size_t size) {
    std::string text = "102030\n";
    return text + std::string(size - text.size(), '\n');  // blank lines, the worst case for memory
  };
  std::string manyWords = "GIMP Palette\n16 32 48";
  while (manyWords.size() + 2 < Limit) manyWords += " x";
  struct Case {
    const char* label;
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"a 70 KB chart", chart, "Palette loaded (16 of 1400 colours)"},
      {"16 MiB", padded(Limit), "Palette loaded (1 colour)"},
      {"one byte more", padded(Limit + 1), "Not a palette file (too long)"},
      {"a name of eight million words", manyWords, "Palette loaded (1 colour)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile(folder / "big.gpl", Bytes(c.text.begin(), c.text.end()));
    EXPECT_EQ(LoadPaletteFile(rig.ed, folder / "big.gpl"), c.message);
  }
  EXPECT_EQ(rig.ed.palette.entry[0].level, (std::array<int32_t, 3>{16, 32, 48}));
  EXPECT_EQ(rig.ed.palette.entry[1].level, (std::array<int32_t, 3>{1, 0, 7})) << "from the chart";
}

}  // namespace
