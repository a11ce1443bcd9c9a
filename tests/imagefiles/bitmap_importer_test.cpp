#include "imagefiles/bitmap_importer.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "imagefiles/icon_reader.h"
#include "render/file_name_display.h"
#include "render/palette_programming.h"
#include "support/file_fixture.h"
#include "support/rig.h"
#include "support/screen_text.h"
#include "support/started_editor.h"

namespace {

using Rgb = std::array<int, 3>;

// A bitmap file built byte by byte: `index[y][x]` with y = 0 the top row.
struct BitmapSpec {
  int bits = 8;
  std::vector<Rgb> table;
  std::array<std::array<int, 32>, 32> index{};
  uint32_t width = 32, height = 32;
  int64_t statedSize = -1, pixelOffset = -1;  // -1: the true values
};

void Put32(Bytes& b, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

Bytes BitmapBytes(const BitmapSpec& s) {
  size_t rowBytes = s.bits == 4 ? 16 : 32;
  size_t offset = s.pixelOffset >= 0 ? size_t(s.pixelOffset) : 54 + 4 * s.table.size();
  Bytes b(std::max(offset, 54 + 4 * s.table.size()) + 32 * rowBytes, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, s.statedSize >= 0 ? uint32_t(s.statedSize) : uint32_t(b.size()));
  Put32(b, 10, uint32_t(offset));
  Put32(b, 14, 40);
  Put32(b, 18, s.width);
  Put32(b, 22, s.height);
  b[26] = 1;
  b[28] = uint8_t(s.bits);
  Put32(b, 46, uint32_t(s.table.size()));
  for (size_t i = 0; i < s.table.size(); ++i) {
    b[54 + 4 * i] = uint8_t(s.table[i][2]);
    b[55 + 4 * i] = uint8_t(s.table[i][1]);
    b[56 + 4 * i] = uint8_t(s.table[i][0]);
  }
  for (size_t row = 0; row < 32; ++row) {
    size_t y = 31 - row;
    for (size_t x = 0; x < 32; ++x) {
      auto v = uint8_t(s.index[y][x]);
      if (s.bits == 4) {
        b[offset + row * 16 + x / 2] |= uint8_t((v & 15) << (x % 2 ? 0 : 4));
      } else {
        b[offset + row * 32 + x] = v;
      }
    }
  }
  return b;
}

// Table entry k is a colour no other entry has, and never white.
Rgb Distinct(int k) { return {10 + k, 250 - k, (7 * k) % 200}; }

// Pixel p in file order (bottom row first, left to right) is (x, y).
void ForFileOrder(const std::function<void(int p, int x, int y)>& f) {
  for (int p = 0; p < 1024; ++p) f(p, p % 32, 31 - p / 32);
}

struct BitmapImporterTest : ::testing::Test {
  Rig rig;
  TempFolder folder;
  CountingFiles files{rig.hp.files};
  EditorState& s = rig.ed.state;

  void SetUp() override {
    ASSERT_TRUE(folder.ok());
    StartUp(rig.ed);
    rig.ed.io.files = &files;
    Mark();
  }
  // A picture, palette, hot spot and screen that no import makes.
  void Mark() {
    for (auto& column : rig.ed.icon.cell) column.fill(-1);
    for (int i = 0; i < 16; ++i) SetPaletteEntry(rig.ed, i, 4, 8, 12);
    ProgramPalette(rig.ed);
    s.HotSpotX = s.HotSpotY = 5;
    std::fill(rig.hp.screen.pixels.begin(), rig.hp.screen.pixels.end(), uint8_t(5));
  }
  std::string Import(const Bytes& bytes) {
    WriteFile(folder / "picture.bmp", bytes);
    s.FileName = folder / "picture.bmp";
    std::string message = LoadIcon(rig.ed);
    EXPECT_EQ(files.open, 0) << "a file was left open";
    EXPECT_EQ(s.HotSpotX, 0);
    EXPECT_EQ(s.HotSpotY, 0);
    return message;
  }
  Rgb PaletteAt(int i) const {
    const auto& l = rig.ed.palette.entry[size_t(i)].level;
    return {l[0], l[1], l[2]};
  }
  Rgb ShownAt(int i) const {
    ColourRegister r = rig.hp.Shown(i);
    return {r.red, r.green, r.blue};
  }
  bool LineRedrawn() const { return rig.hp.screen.At(0, 470) != 5; }
  void ExpectUntouched() {
    for (const auto& column : rig.ed.icon.cell)
      for (int v : column) ASSERT_EQ(v, -1);
    for (int i = 0; i < 16; ++i) ASSERT_EQ(PaletteAt(i), (Rgb{4, 8, 12})) << i;
    EXPECT_FALSE(LineRedrawn());
  }
};

TEST_F(BitmapImporterTest, ColoursAreNumberedByFirstUseFromTheBottomLeft) {
  for (int bits : {4, 8}) {
    SCOPED_TRACE(bits);
    Mark();
    BitmapSpec b;
    b.bits = bits;
    for (int k = 0; k < 16; ++k) b.table.push_back(Distinct(k));
    // The bottom row uses the entries from the last one down.
    ForFileOrder([&](int p, int x, int y) { b.index[size_t(y)][size_t(x)] = 15 - (p + p / 32) % 16; });
    EXPECT_EQ(Import(BitmapBytes(b)), ".BMP file loaded successfully");
    for (int x = 0; x < 32; ++x)
      for (int y = 0; y < 32; ++y) {
        int entry = b.index[size_t(y)][size_t(x)];
        ASSERT_EQ(rig.ed.icon.cell[size_t(x)][size_t(y)], 15 - entry) << x << ", " << y;
      }
    for (int c = 0; c < 16; ++c) {
      EXPECT_EQ(PaletteAt(c), Distinct(15 - c)) << c;
      Rgb level = Distinct(15 - c);
      EXPECT_EQ(ShownAt(c), (Rgb{level[0] / 4, level[1] / 4, level[2] / 4})) << "programmed " << c;
    }
    std::string shown = ShortenedFileName(s.FileName);
    EXPECT_EQ(ReadScreenText(rig.hp.screen, 30, 1, int(shown.size())), shown);
  }
}

TEST_F(BitmapImporterTest, WhiteBecomesFifteenAndTheRestTakeZeroToFourteen) {
  BitmapSpec b;
  b.bits = 4;
  for (int k = 0; k < 16; ++k) b.table.push_back(k == 9 ? Rgb{255, 255, 255} : Distinct(k));
  ForFileOrder([&](int p, int x, int y) { b.index[size_t(y)][size_t(x)] = p % 16; });
  EXPECT_EQ(Import(BitmapBytes(b)), ".BMP file loaded successfully");
  EXPECT_EQ(rig.ed.icon.cell[9][31], 15);
  EXPECT_EQ(rig.ed.icon.cell[10][31], 9) << "the entry after white takes the next free number";
  EXPECT_EQ(rig.ed.icon.cell[15][31], 14);
  EXPECT_EQ(PaletteAt(15), (Rgb{255, 255, 255}));
  EXPECT_EQ(PaletteAt(9), Distinct(10));
}

TEST_F(BitmapImporterTest, SixteenColoursAtMost) {
  struct Case {
    const char* label;
    int used;        // distinct non-white entries the picture uses
    int white;       // table entry that is white, or -1
    bool whiteUsed;  // by the top-right pixel
    bool loads;
  };
  const Case cases[] = {
      {"16 entries, no white", 16, -1, false, true},
      {"a 17th entry", 17, -1, false, false},
      {"15 entries and white", 15, 0, true, true},
      {"a 16th entry beside white, which comes last", 16, 0, true, false},
      {"16 entries and white in the table, unused", 16, 200, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Mark();
    BitmapSpec b;
    for (int k = 0; k < 256; ++k) b.table.push_back(k == c.white ? Rgb{255, 255, 255} : Distinct(k));
    // Entry k + 1 first appears at pixel 37 k: the last new entry comes in
    // the middle of a row well up the picture.
    ForFileOrder(
        [&](int p, int x, int y) { b.index[size_t(y)][size_t(x)] = std::min(p / 37, c.used - 1) + 1; });
    if (c.whiteUsed) b.index[0][31] = c.white;
    std::string message = Import(BitmapBytes(b));
    int last = 37 * (c.used - 1);  // the pixel where the last entry comes in
    if (c.loads) {
      EXPECT_EQ(message, ".BMP file loaded successfully");
      EXPECT_TRUE(LineRedrawn());
      EXPECT_EQ(PaletteAt(15), (c.whiteUsed ? Rgb{255, 255, 255} : Distinct(16)));
      continue;
    }
    EXPECT_EQ(message, "Too many colours (16 max)");
    EXPECT_FALSE(LoadSucceeded(message));
    ForFileOrder([&](int p, int x, int y) {
      int expected = p < last ? std::min(p / 37, c.used - 1) : -1;
      ASSERT_EQ(rig.ed.icon.cell[size_t(x)][size_t(y)], expected) << "pixel " << p;
    });
    for (int i = 0; i < (c.whiteUsed ? 15 : 16); ++i) EXPECT_EQ(PaletteAt(i), Distinct(i + 1)) << i;
    if (c.whiteUsed) {
      EXPECT_EQ(PaletteAt(15), (Rgb{255, 255, 255})) << "set before the pixels";
    }
    EXPECT_EQ(ShownAt(3), (Rgb{1, 2, 3})) << "the display is not programmed";
    EXPECT_FALSE(LineRedrawn());
  }
}

TEST_F(BitmapImporterTest, UnusedWhiteTakesNoNumber) {
  BitmapSpec b;
  b.bits = 4;
  for (int k = 0; k < 16; ++k) b.table.push_back(k == 3 ? Rgb{255, 255, 255} : Distinct(k));
  EXPECT_EQ(Import(BitmapBytes(b)), ".BMP file loaded successfully");
  for (const auto& column : rig.ed.icon.cell)
    for (int v : column) ASSERT_EQ(v, 0);
  EXPECT_EQ(PaletteAt(0), Distinct(0));
  EXPECT_EQ(PaletteAt(15), (Rgb{4, 8, 12})) << "white is not used";
  EXPECT_EQ(PaletteAt(1), (Rgb{4, 8, 12})) << "unused numbers keep their colours";
}

// ImageMagick writes one entry per colour and alpha, so a colour can come
// twice; the picture's colours count, not its entries.
TEST_F(BitmapImporterTest, EntriesOfOneColourShareItsNumber) {
  BitmapSpec b;
  for (int k = 0; k < 32; ++k) b.table.push_back(k % 16 == 5 ? Rgb{255, 255, 255} : Distinct(k % 16));
  // All 32 entries used: 16 colours, white among them.
  ForFileOrder([&](int p, int x, int y) { b.index[size_t(y)][size_t(x)] = p % 32; });
  EXPECT_EQ(Import(BitmapBytes(b)), ".BMP file loaded successfully");
  ForFileOrder([&](int p, int x, int y) {
    int k = p % 16;
    ASSERT_EQ(rig.ed.icon.cell[size_t(x)][size_t(y)], k == 5 ? 15 : k < 5 ? k : k - 1) << p;
  });
  EXPECT_EQ(PaletteAt(0), Distinct(0));
  EXPECT_EQ(PaletteAt(14), Distinct(15));
}

TEST_F(BitmapImporterTest, AShortTableIsReadOnIntoThePixels) {
  // Two entries, so the 256-entry table runs on into the pixel data at 62:
  // its first three bytes (pixels 255, 255, 255) make entry 2 white (unused), and
  // entry 255 is the four pixels from byte 1012 of the pixel data.
  BitmapSpec b;
  b.table = {{200, 0, 0}, {0, 200, 0}};
  ForFileOrder([&](int p, int x, int y) {
    b.index[size_t(y)][size_t(x)] = p < 3 ? 255 : p >= 1012 && p < 1016 ? 1 : p % 2;
  });
  EXPECT_EQ(Import(BitmapBytes(b)), ".BMP file loaded successfully");
  EXPECT_EQ(PaletteAt(15), (Rgb{4, 8, 12})) << "entry 2, made of pixel bytes, is white but unused";
  EXPECT_EQ(rig.ed.icon.cell[0][31], 0);
  EXPECT_EQ(PaletteAt(0), (Rgb{1, 1, 1})) << "entry 255, made of pixel bytes";
  EXPECT_EQ(rig.ed.icon.cell[3][31], 1) << "entry 1";
  EXPECT_EQ(rig.ed.icon.cell[4][31], 2) << "entry 0";
  EXPECT_EQ(PaletteAt(1), (Rgb{0, 200, 0}));
  EXPECT_EQ(PaletteAt(2), (Rgb{200, 0, 0}));
}

TEST_F(BitmapImporterTest, TheHeaderIsCheckedInOrder) {
  auto Good = [] {
    BitmapSpec b;
    b.table = {{1, 2, 3}};
    return BitmapBytes(b);
  };
  struct Case {
    const char* label;
    std::function<void(Bytes&)> change;
    const char* message;
  };
  const Case cases[] = {
      {"the signature alone", [](Bytes& b) { b.resize(2); }, "Not a .BMP file"},
      {"stated size of 16 M or more", [](Bytes& b) { b[5] = 1; }, "Not a .BMP file"},
      {"a reserved byte", [](Bytes& b) { b[8] = 1; }, "Not a .BMP file"},
      {"pixel offset of 16 M or more", [](Bytes& b) { b[13] = 1; }, "Not a .BMP file"},
      {"a 12-byte header", [](Bytes& b) { Put32(b, 14, 12); }, "Not a .BMP file"},
      {"a 108-byte header", [](Bytes& b) { Put32(b, 14, 108); }, "Not a .BMP file"},
      {"width of 16 M or more", [](Bytes& b) { b[21] = 1; }, "Not a .BMP file"},
      {"two planes", [](Bytes& b) { b[26] = 2; }, "Not a .BMP file"},
      {"16 x 16",
       [](Bytes& b) {
         Put32(b, 18, 16);
         Put32(b, 22, 16);
       },
       "The picture is too big (must be 32x32)"},
      {"64 x 32", [](Bytes& b) { Put32(b, 18, 64); }, "The picture is too big (must be 32x32)"},
      {"16 x 16 and 24 bits: the size first",
       [](Bytes& b) {
         Put32(b, 18, 16);
         b[28] = 24;
       },
       "The picture is too big (must be 32x32)"},
      {"16 x 16 top-down",
       [](Bytes& b) {
         Put32(b, 18, 16);
         Put32(b, 22, uint32_t(-16));
       },
       "The picture is too big (must be 32x32)"},
      {"a height below -16 M", [](Bytes& b) { Put32(b, 22, 0xFEFFFFE0u); }, "Not a .BMP file"},
      {"RLE4 beside 8 bits", [](Bytes& b) { b[30] = 2; }, "Colour depth unsupported"},
      {"bit fields", [](Bytes& b) { b[30] = 3; }, "Colour depth unsupported"},
      {"JPEG data", [](Bytes& b) { b[30] = 4; }, "Colour depth unsupported"},
      {"a compression past 255", [](Bytes& b) { b[31] = 1; }, "Colour depth unsupported"},
      {"1 bit", [](Bytes& b) { b[28] = 1; }, "Colour depth unsupported"},
      {"24 bits", [](Bytes& b) { b[28] = 24; }, "Colour depth unsupported"},
      {"16 bits", [](Bytes& b) { b[28] = 16; }, "Not a .BMP file"},
      {"32 bits", [](Bytes& b) { b[28] = 32; }, "Not a .BMP file"},
      {"0 bits", [](Bytes& b) { b[28] = 0; }, "Not a .BMP file"},
      {"the depth's high byte is ignored", [](Bytes& b) { b[29] = 1; }, ".BMP file loaded successfully"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Mark();
    Bytes b = Good();
    c.change(b);
    std::string message = Import(b);
    EXPECT_EQ(message, c.message);
    if (!LoadSucceeded(message)) ExpectUntouched();
  }
}

// Run-length data for the pixels of `b`: each row as runs (RLE8) or as
// two-pixel runs (RLE4), then an end of row; an end of picture last.
Bytes RunLengthBytes(const BitmapSpec& b) {
  Bytes data;
  for (size_t row = 0; row < 32; ++row) {
    const auto& line = b.index[31 - row];
    for (size_t x = 0; x < 32;) {
      size_t n = b.bits == 8 ? 1 : 2;
      while (b.bits == 8 && x + n < 32 && line[x + n] == line[x]) ++n;
      data.push_back(uint8_t(n));
      data.push_back(uint8_t(b.bits == 8 ? line[x] : line[x] << 4 | line[x + 1]));
      x += n;
    }
    data.insert(data.end(), {0, 0});
  }
  data.insert(data.end(), {0, 1});
  return data;
}

Bytes Compressed(const BitmapSpec& b, const Bytes& data) {
  Bytes bytes = BitmapBytes(b);
  size_t at = 54 + 4 * b.table.size();
  bytes.resize(at);
  bytes.insert(bytes.end(), data.begin(), data.end());
  Put32(bytes, 2, uint32_t(bytes.size()));
  Put32(bytes, 30, b.bits == 8 ? 1 : 2);
  return bytes;
}

TEST_F(BitmapImporterTest, RunLengthAndTopDownPicturesLoad) {
  for (int bits : {4, 8}) {
    BitmapSpec b;
    b.bits = bits;
    for (int k = 0; k < 16; ++k) b.table.push_back(Distinct(k));
    ForFileOrder([&](int p, int x, int y) { b.index[size_t(y)][size_t(x)] = (p / 5 + y) % 16; });
    // Stored top row first: the same picture upside down in the file.
    BitmapSpec flipped = b;
    for (size_t y = 0; y < 32; ++y) flipped.index[y] = b.index[31 - y];
    Bytes topDownFile = BitmapBytes(flipped);
    Put32(topDownFile, 22, uint32_t(-32));
    const std::pair<const char*, Bytes> kinds[] = {{"run-length", Compressed(b, RunLengthBytes(b))},
                                                   {"top-down", topDownFile}};
    for (const auto& [label, bytes] : kinds) {
      SCOPED_TRACE(testing::Message() << bits << " bits, " << label);
      Mark();
      ASSERT_EQ(Import(bytes), ".BMP file loaded successfully");
      std::array<int, 16> number;
      number.fill(-1);
      int next = 0;
      ForFileOrder([&](int, int x, int y) {
        int entry = b.index[size_t(y)][size_t(x)];
        if (number[size_t(entry)] < 0) number[size_t(entry)] = next++;
        ASSERT_EQ(rig.ed.icon.cell[size_t(x)][size_t(y)], number[size_t(entry)]) << x << ", " << y;
      });
    }
  }
}

TEST_F(BitmapImporterTest, BrokenRunLengthDataIsRefused) {
  BitmapSpec b;
  b.table = {{1, 2, 3}, {4, 5, 6}};
  const std::pair<const char*, Bytes> cases[] = {
      {"no end of picture", {32, 1, 0, 0}},
      {"a run past the row's end", {33, 1, 0, 1}},
      {"a jump below the picture", {0, 2, 0, 40, 0, 1}},
      {"a literal past the data", {0, 5, 1, 1}},
      {"nothing", {}},
  };
  for (const auto& [label, data] : cases) {
    SCOPED_TRACE(label);
    Mark();
    EXPECT_EQ(Import(Compressed(b, data)), "Not a .BMP file");
    ExpectUntouched();
  }
}

TEST_F(BitmapImporterTest, AStatedSizeBelowThePixelOffsetReadsNoPixels) {
  BitmapSpec b;
  b.bits = 4;
  for (int k = 0; k < 16; ++k) b.table.push_back(k == 5 ? Rgb{255, 255, 255} : Distinct(k));
  b.statedSize = 0;
  EXPECT_EQ(Import(BitmapBytes(b)), ".BMP file loaded successfully");
  for (const auto& column : rig.ed.icon.cell)
    for (int v : column) ASSERT_EQ(v, -1);
  EXPECT_EQ(PaletteAt(0), (Rgb{4, 8, 12}));
  EXPECT_EQ(PaletteAt(15), (Rgb{4, 8, 12})) << "no pixel uses white";
  EXPECT_EQ(ShownAt(15), (Rgb{1, 2, 3})) << "programmed all the same";
  EXPECT_TRUE(LineRedrawn());
}

TEST_F(BitmapImporterTest, PixelsPastTheEndReadAsZero) {
  struct Case {
    const char* label;
    int64_t statedSize, pixelOffset;
  };
  const Case cases[] = {
      {"pixel data cut off", -1, -1},
      {"an offset of almost 16 M", 0xFFFFFF, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Mark();
    BitmapSpec b;
    b.table = {{9, 9, 9}, {200, 100, 50}};
    ForFileOrder([&](int, int x, int y) { b.index[size_t(y)][size_t(x)] = 1; });
    b.statedSize = c.statedSize;
    Bytes bytes = BitmapBytes(b);
    if (c.pixelOffset >= 0) {
      Put32(bytes, 10, uint32_t(c.pixelOffset));
    } else {
      bytes.resize(bytes.size() - 1024);
    }
    EXPECT_EQ(Import(bytes), ".BMP file loaded successfully");
    for (const auto& column : rig.ed.icon.cell)
      for (int v : column) ASSERT_EQ(v, 0);
    EXPECT_EQ(PaletteAt(0), (Rgb{9, 9, 9})) << "every pixel is entry 0";
  }
}

TEST(ImportBitmapTest, NoOpenFile) {
  Rig rig;
  EXPECT_EQ(ImportBitmap(rig.ed, -1), "No file!");
}

TEST(LittleEndianValueTest, TakesThreeBytes) {
  const uint8_t bytes[] = {0x01, 0x02, 0x03, 0xFF};
  EXPECT_EQ(LittleEndianValue(bytes), 0x030201);
  const uint8_t top[] = {0xFF, 0xFF, 0xFF};
  EXPECT_EQ(LittleEndianValue(top), 0xFFFFFF);
}

}  // namespace
