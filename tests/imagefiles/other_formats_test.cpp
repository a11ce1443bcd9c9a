// Icons, cursors and PNG files other than the single-image 4-bit icon,
// through LoadIcon: which image is chosen, how its colours come in, and
// that every refusal changes nothing and reads nothing outside the file.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>
#include <string>

#include "codecs/checksums.h"
#include "codecs/png_encoder.h"
#include "codecs/rgba_picture.h"
#include "codecs/zlib_stream.h"
#include "imagefiles/icon_reader.h"
#include "render/palette_programming.h"
#include "support/file_fixture.h"
#include "support/png_chunks.h"
#include "support/rig.h"
#include "support/started_editor.h"

namespace {

void Put16(Bytes& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
void Put32(Bytes& b, size_t at, uint32_t v) {
  Put16(b, at, v);
  Put16(b, at + 2, v >> 16);
}

using Pixel = std::function<uint32_t(size_t x, size_t y)>;  // index, 0xRRGGBB or 0xAARRGGBB
using Mask = std::function<bool(size_t x, size_t y)>;
const Mask NoMask = [](size_t, size_t) { return false; };

// An icon entry's bitmap: header, table, colour rows and mask, bottom row
// first, `side` pixels wide and `high` (else `side`) high.
Bytes Dib(int bits, const Pixel& pixel, const Mask& mask = NoMask, const std::vector<uint32_t>& table = {},
          size_t side = 32, size_t high = 0) {
  size_t width = side;
  side = high ? high : side;
  size_t rowBytes = (width * size_t(bits) + 31) / 32 * 4, maskRow = (width + 31) / 32 * 4;
  size_t tableAt = 40, pixelsAt = tableAt + 4 * table.size(), maskAt = pixelsAt + side * rowBytes;
  Bytes b(maskAt + side * maskRow, 0);
  Put32(b, 0, 40);
  Put32(b, 4, uint32_t(width));
  Put32(b, 8, uint32_t(2 * side));
  Put16(b, 12, 1);
  Put16(b, 14, uint32_t(bits));
  Put32(b, 32, uint32_t(table.size()));
  for (size_t i = 0; i < table.size(); ++i) Put32(b, tableAt + 4 * i, table[i]);
  for (size_t y = 0; y < side; ++y) {
    uint8_t* row = &b[pixelsAt + (side - 1 - y) * rowBytes];
    uint8_t* m = &b[maskAt + (side - 1 - y) * maskRow];
    for (size_t x = 0; x < width; ++x) {
      uint32_t v = pixel(x, y);
      if (bits >= 16) {
        for (size_t k = 0; k < size_t(bits) / 8; ++k) row[x * size_t(bits) / 8 + k] = uint8_t(v >> (8 * k));
      } else {
        size_t bit = x * size_t(bits);
        row[bit / 8] |= uint8_t(v << (8 - size_t(bits) - bit % 8));
      }
      if (mask(x, y)) m[x / 8] |= uint8_t(0x80 >> (x % 8));
    }
  }
  return b;
}

struct Entry {
  uint8_t width = 32, height = 32;
  uint16_t field4 = 1, field6 = 32;  // planes and bit count, or a cursor's hot spot
  Bytes data;
};

Bytes IconFile(const std::vector<Entry>& entries, uint16_t type = 1) {
  Bytes b(6 + 16 * entries.size(), 0);
  Put16(b, 2, type);
  Put16(b, 4, uint32_t(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    size_t at = 6 + 16 * i;
    b[at] = entries[i].width;
    b[at + 1] = entries[i].height;
    Put16(b, at + 4, entries[i].field4);
    Put16(b, at + 6, entries[i].field6);
    Put32(b, at + 8, uint32_t(entries[i].data.size()));
    Put32(b, at + 12, uint32_t(b.size()));
    b.insert(b.end(), entries[i].data.begin(), entries[i].data.end());
  }
  return b;
}

// An 8-bit indexed PNG: entries as 0xAARRGGBB, the index of each cell, and
// any more chunks (type, data) before the pixels.
Bytes IndexedPng(const std::vector<uint32_t>& entries,
                 const std::function<uint8_t(size_t x, size_t y)>& index,
                 const std::vector<std::pair<std::string, std::string>>& extra = {}, uint32_t side = 32) {
  Bytes png = PngSignature();
  auto chunk = [&](const std::string& type, const Bytes& data) { PutPngChunk(png, type, data); };
  Bytes header, colours, alpha, rows;
  PutBig32(header, side);
  PutBig32(header, side);
  header.insert(header.end(), {8, 3, 0, 0, 0});
  for (uint32_t e : entries) {
    colours.insert(colours.end(), {uint8_t(e >> 16), uint8_t(e >> 8), uint8_t(e)});
    alpha.push_back(uint8_t(e >> 24));
  }
  for (size_t y = 0; y < side; ++y) {
    rows.push_back(0);
    for (size_t x = 0; x < side; ++x) rows.push_back(index(x, y));
  }
  chunk("IHDR", header);
  chunk("PLTE", colours);
  chunk("tRNS", alpha);
  for (const auto& [type, data] : extra) chunk(type, Bytes(data.begin(), data.end()));
  chunk("IDAT", DeflateZlib(rows.data(), rows.size(), 9));
  chunk("IEND", {});
  return png;
}

constexpr uint32_t Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF, White = 0xFFFFFF;

// Passes every call on; notes a read that starts anywhere but the file's
// first byte and runs past its end (the first bytes are read whatever the
// length, to tell the kinds of file apart).
class BoundedFiles : public CountingFiles {
 public:
  using CountingFiles::CountingFiles;
  void ReadAt(int handle, int64_t offset, uint8_t* out, size_t count) override {
    if (offset != 0 && offset + int64_t(count) > Length(handle)) outside = true;
    CountingFiles::ReadAt(handle, offset, out, count);
  }
  bool outside = false;
};

struct OtherFormatsTest : ::testing::Test {
  Rig rig;
  TempFolder folder;
  BoundedFiles files{rig.hp.files};
  EditorState& s = rig.ed.state;

  void SetUp() override {
    ASSERT_TRUE(folder.ok());
    StartUp(rig.ed);
    rig.ed.io.files = &files;
    for (auto& column : rig.ed.icon.cell) column.fill(9);
    for (int i = 0; i < 16; ++i) SetPaletteEntry(rig.ed, i, 1, 2, 3);
    s.HotSpotX = s.HotSpotY = 7;
  }
  std::string Load(const Bytes& bytes) {
    WriteFile(folder / "file.ico", bytes);
    s.FileName = folder / "file.ico";
    std::string message = LoadIcon(rig.ed);
    EXPECT_EQ(files.open, 0) << "a file was left open";
    EXPECT_FALSE(files.outside) << "a read past the end of the file";
    EXPECT_LE(message.size(), 38u) << message;
    return message;
  }
  uint32_t ColourOf(size_t x, size_t y) const {
    int cell = rig.ed.icon.cell[x][y];
    if (cell < 0) return 0xFF000000u;  // transparent
    const auto& l = rig.ed.palette.entry[size_t(cell)].level;
    return uint32_t(l[0]) << 16 | uint32_t(l[1]) << 8 | uint32_t(l[2]);
  }
};

// Which image of a directory is taken, and the message that says so.
TEST_F(OtherFormatsTest, TheThirtyTwoSquareImageIsChosen) {
  auto plain = [](uint32_t c) { return [c](size_t, size_t) { return c; }; };
  const Entry small{16, 16, 1, 32, Dib(32, plain(Red), NoMask, {}, 16)};
  const Entry large{48, 48, 1, 32, Dib(32, plain(Red), NoMask, {}, 48)};
  const Entry eight{32, 32, 1, 8, Dib(8, plain(1), NoMask, {White, Green})};
  const Entry four{32, 32, 1, 4, Dib(4, plain(1), NoMask, {Red, Blue})};
  const Entry deep{32, 32, 1, 32, Dib(32, plain(0xFF000000 | Green))};
  Entry seven{32, 32, 1, 7, Dib(8, plain(0))};
  Put16(seven.data, 14, 7);  // 7 bits per pixel
  struct Case {
    const char* label;
    std::vector<Entry> entries;
    const char* message;
    uint32_t colour;  // of every cell
  };
  const Case cases[] = {
      {"4-bit before any other", {small, eight, four, deep}, "Icon loaded (32x32 of 4 images)", Blue},
      {"else the most bits", {large, eight, deep, small}, "Icon loaded, converted from 32-bit", Green},
      {"8-bit", {eight}, "Icon loaded, converted from 8-bit", Green},
      {"a single 4-bit image read by its directory", {four}, "Icon loaded successfully", Blue},
      {"a depth that cannot be read is passed over", {seven, small}, "Icon loaded, scaled from 16x16", Red},
      {"no 32 x 32 image: the larger one", {small, large}, "Icon loaded, scaled from 48x48", Red},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string message = Load(IconFile(c.entries));
    EXPECT_EQ(message, c.message);
    if (!LoadSucceeded(message)) continue;
    EXPECT_EQ(ColourOf(0, 0), c.colour);
    EXPECT_EQ(ColourOf(31, 31), c.colour);
  }
}

TEST_F(OtherFormatsTest, AFourBitImageKeepsItsTableOrder) {
  std::vector<uint32_t> table;
  for (uint32_t i = 0; i < 16; ++i) table.push_back(i * 0x0F0F0F);
  Bytes dib = Dib(
      4, [](size_t x, size_t y) { return uint32_t(x + y) % 16; }, [](size_t x, size_t) { return x == 3; },
      table);
  Bytes small = Dib(
      4, [](size_t, size_t) { return 1u; }, NoMask, table, 16);
  ASSERT_EQ(Load(IconFile({{16, 16, 1, 4, small}, {32, 32, 1, 4, dib}})), "Icon loaded (32x32 of 2 images)");
  for (size_t x = 0; x < 32; ++x)
    for (size_t y = 0; y < 32; ++y) ASSERT_EQ(rig.ed.icon.cell[x][y], x == 3 ? -1 : int(x + y) % 16);
  for (size_t i = 0; i < 16; ++i) EXPECT_EQ(rig.ed.palette.entry[i].level[0], int(i * 15));
  EXPECT_EQ(s.HotSpotX, 0);
  EXPECT_EQ(rig.hp.Shown(1).red, 15 / 4) << "the palette is programmed";
}

// White is 15; the others by first use from the bottom left; unused palette
// entries keep their values; a 17th colour (a 16th beside white) makes the
// colours reduced.
TEST_F(OtherFormatsTest, ConvertedColoursFollowTheImportersRule) {
  // The k-th pixel from the bottom left has its own colour for k < n, and
  // the first pixel's colour after that; white, if any, is the top-left one.
  auto colours = [](uint32_t n, bool white) {
    return [n, white](size_t x, size_t y) -> uint32_t {
      if (white && x == 0 && y == 0) return White;
      size_t k = (31 - y) * 32 + x;
      return 0x101010 * uint32_t(k < n ? k : 0) + 1;
    };
  };
  struct Case {
    uint32_t colours;
    bool white;
    bool loads;
  };
  const Case cases[] = {
      {3, false, true}, {16, false, true}, {15, true, true}, {17, false, false}, {16, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.colours << (c.white ? " and white" : ""));
    SetUp();
    std::string message = Load(IconFile({{32, 32, 1, 24, Dib(24, colours(c.colours, c.white))}}));
    if (!c.loads) {
      EXPECT_EQ(message, "Icon loaded, reduced to 16 colours");
      if (c.white) {
        EXPECT_EQ(rig.ed.icon.cell[0][0], 15);
      }
      continue;
    }
    EXPECT_EQ(message, "Icon loaded, converted from 24-bit");
    // The bottom row's first cells take colours 0, 1, 2, ... in turn.
    for (size_t x = 0; x < c.colours; ++x) EXPECT_EQ(rig.ed.icon.cell[x][31], int(x));
    if (c.white) {
      EXPECT_EQ(rig.ed.icon.cell[0][0], 15);
    }
    EXPECT_EQ(rig.ed.palette.entry[2].level, (std::array<int32_t, 3>{0x20, 0x20, 0x21}));
    if (c.colours < 14) {
      EXPECT_EQ(rig.ed.palette.entry[14].level, (std::array<int32_t, 3>{1, 2, 3})) << "unused";
    }
  }
}

TEST_F(OtherFormatsTest, TransparencyComesFromTheMaskOrTheAlpha) {
  auto alphaByColumn = [](size_t x, size_t) {
    return uint32_t(x == 0 ? 127 : x == 1 ? 128 : 255) << 24 | Red;
  };
  auto noAlpha = [](size_t, size_t) { return Red; };
  auto maskColumn2 = [](size_t x, size_t) { return x == 2; };
  struct Case {
    const char* label;
    Bytes dib;
    std::array<bool, 3> transparent;  // columns 0, 1, 2
  };
  const Case cases[] = {
      {"1-bit with its mask",
       Dib(1, [](size_t, size_t) { return 1u; }, maskColumn2, {0, Red}),
       {false, false, true}},
      {"32-bit: alpha below 128, the mask ignored",
       Dib(32, alphaByColumn, maskColumn2),
       {true, false, false}},
      {"32-bit without any alpha: the mask", Dib(32, noAlpha, maskColumn2), {false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(LoadSucceeded(Load(IconFile({{32, 32, 1, 32, c.dib}}))));
    for (size_t x = 0; x < 3; ++x) EXPECT_EQ(rig.ed.icon.cell[x][5] < 0, c.transparent[x]) << x;
    EXPECT_EQ(ColourOf(5, 5), Red);
  }
}

TEST_F(OtherFormatsTest, ACursorKeepsAHotSpotOnTheGrid) {
  Bytes dib = Dib(32, [](size_t, size_t) { return 0xFF000000 | Green; });
  struct Case {
    uint16_t type, x, y;
    int hotX, hotY;
    const char* message;
  };
  const Case cases[] = {
      {2, 5, 9, 5, 9, "Cursor loaded, converted from 32-bit"},
      {2, 31, 31, 31, 31, "Cursor loaded, converted from 32-bit"},
      {2, 32, 4, 0, 0, "Cursor loaded, converted from 32-bit"},
      {2, 4, 300, 0, 0, "Cursor loaded, converted from 32-bit"},
      {1, 1, 32, 0, 0, "Icon loaded, converted from 32-bit"},  // planes and bit count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << ": " << c.x << ", " << c.y);
    EXPECT_EQ(Load(IconFile({{32, 32, c.x, c.y, dib}}, c.type)), c.message);
    EXPECT_EQ(s.HotSpotX, c.hotX);
    EXPECT_EQ(s.HotSpotY, c.hotY);
  }
}

TEST_F(OtherFormatsTest, APngFileTheEditorSavedLoadsBackExactly) {
  for (bool transparent : {true, false}) {
    SCOPED_TRACE(transparent ? "8 bits, transparent cells" : "4 bits, opaque");
    SetUp();
    IconPicture saved;
    for (size_t x = 0; x < 32; ++x)
      for (size_t y = 0; y < 32; ++y)
        saved.icon.cell[x][y] = transparent && x < 2 ? -1 : int((x * y + y) % 16);
    for (int i = 0; i < 16; ++i)
      saved.palette.entry[size_t(i)].level = {i * 3, 250 - i, i == 4 ? 255 : i * 16};
    saved.HotSpotX = 5;
    saved.HotSpotY = transparent ? 31 : 0;
    ASSERT_EQ(Load(EncodePng(saved)), "PNG file loaded successfully");
    EXPECT_EQ(rig.ed.icon.cell, saved.icon.cell);
    for (size_t i = 0; i < 16; ++i)
      EXPECT_EQ(rig.ed.palette.entry[i].level, saved.palette.entry[i].level) << i;
    EXPECT_EQ(s.HotSpotX, saved.HotSpotX);
    EXPECT_EQ(s.HotSpotY, saved.HotSpotY);
  }
}

// An indexed PNG of at most 16 opaque entries in use keeps their order;
// anything else is numbered by first use, as every other PNG.
TEST_F(OtherFormatsTest, AnIndexedPngKeepsItsOrderWhereItFits) {
  const uint32_t Clear = 0x00000000, Opaque = 0xFF000000;
  const auto stripes = [](std::vector<uint8_t> used) {
    return [used](size_t x, size_t) { return used[x % used.size()]; };
  };
  auto entries = [&](uint32_t n) {
    std::vector<uint32_t> e;
    for (uint32_t i = 0; i < n; ++i) e.push_back(Opaque | (i + 1) * 0x0A0B0C);
    return e;
  };
  const std::vector<uint32_t> sixteen = entries(16), twenty = entries(20);
  std::vector<uint8_t> seventeenUsed;
  for (uint8_t i = 0; i < 17; ++i) seventeenUsed.push_back(i);
  struct Case {
    const char* label;
    std::vector<uint32_t> entries;
    std::vector<uint8_t> used;
    std::vector<int> cells;     // the cells of the used entries, in file order; empty: first use
    std::vector<uint32_t> set;  // palette entries 0, 1, ... as 0xRRGGBB
    const char* message;
  };
  const char* const loaded = "PNG file loaded successfully";
  const Case cases[] = {
      {"transparent entry first",
       {Clear, Opaque | Red, Opaque | Green, Opaque | Blue},
       {0, 3, 1},
       {-1, 2, 0},
       {Red, Green, Blue},
       loaded},
      {"unused entries keep their places",
       {Opaque | Blue, Opaque | Red, Opaque | White},
       {2},
       {2},
       {Blue, Red, White},
       loaded},
      {"sixteen entries, three used", sixteen, {15, 5, 9}, {15, 5, 9}, sixteen, loaded},
      {"twenty entries, three used",
       twenty,
       {19, 2, 7},
       {2, 0, 1},
       {twenty[2], twenty[7], twenty[19]},
       loaded},
      {"an unused half-transparent entry takes no colour",
       {Opaque | Red, 0x80000000 | Green, Opaque | Blue},
       {2, 0},
       {1, 0},
       {Red, Blue},
       loaded},
      {"a used entry half transparent", {Opaque | Red, 0x80000000 | Green}, {1, 0}, {}, {}, loaded},
      {"two transparent entries used",
       {Clear, Clear, Opaque | Red, Opaque | Green},
       {0, 1, 3, 2},
       {},
       {},
       loaded},
      {"seventeen used", twenty, seventeenUsed, {}, {}, "PNG file loaded, reduced to 16 colours"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    ASSERT_EQ(Load(IndexedPng(c.entries, stripes(c.used))), c.message);
    if (c.message != loaded) continue;
    if (c.cells.empty()) {
      // By first use: the first opaque cell from the bottom left is colour 0.
      size_t x = 0;
      while (c.entries[c.used[x % c.used.size()]] >> 24 < OpaqueAlpha) ++x;
      EXPECT_EQ(rig.ed.icon.cell[x][31], 0);
      EXPECT_EQ(ColourOf(x, 31), c.entries[c.used[x % c.used.size()]] & 0xFFFFFF);
      continue;
    }
    for (size_t x = 0; x < 32; ++x) ASSERT_EQ(rig.ed.icon.cell[x][7], c.cells[x % c.used.size()]) << x;
    for (size_t i = 0; i < 16; ++i) {
      uint32_t rgb = i < c.set.size() ? c.set[i] : 0x010203;  // as SetUp left it
      std::array<int32_t, 3> want = {int32_t(rgb >> 16 & 255), int32_t(rgb >> 8 & 255), int32_t(rgb & 255)};
      EXPECT_EQ(rig.ed.palette.entry[i].level, want) << i;
    }
  }
}

TEST_F(OtherFormatsTest, OnlyOurOwnWellFormedTextGivesAPngAHotSpot) {
  const std::string key = std::string("Tesselyn hot spot") + '\0';
  struct Case {
    const char* label;
    std::string text;
    int x, y;
  };
  const Case cases[] = {
      {"ours", key + "5,9", 5, 9},
      {"off the grid, as icons may have it", key + "255,40", 255, 40},
      {"past a byte", key + "256,1", 0, 0},
      {"no row", key + "5", 0, 0},
      {"a blank", key + "5, 9", 0, 0},
      {"more after", key + "5,9,1", 0, 0},
      {"another keyword", std::string("Comment") + '\0' + "5,9", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    Bytes png = IndexedPng({0xFF000000 | Red}, [](size_t, size_t) { return 0; }, {{"tEXt", c.text}});
    ASSERT_EQ(Load(png), "PNG file loaded successfully");
    EXPECT_EQ(s.HotSpotX, c.x);
    EXPECT_EQ(s.HotSpotY, c.y);
  }
}

// In a picture of another size the hot spot moves with the picture, or is
// dropped when it lies off it.
TEST_F(OtherFormatsTest, AFittedPngsHotSpotMovesWithIt) {
  const std::string key = std::string("Tesselyn hot spot") + '\0';
  struct Case {
    uint32_t side;
    std::string spot;
    const char* message;
    int x, y;
  };
  const Case cases[] = {{16, "5,9", "PNG file loaded, scaled from 16x16", 10, 18},
                        {24, "0,23", "PNG file loaded, scaled from 24x24", 4, 27},
                        {16, "16,0", "PNG file loaded, scaled from 16x16", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spot);
    SetUp();
    Bytes png = IndexedPng(
        {0xFF000000 | Red}, [](size_t, size_t) { return 0; }, {{"tEXt", key + c.spot}}, c.side);
    ASSERT_EQ(Load(png), c.message);
    EXPECT_EQ(s.HotSpotX, c.x);
    EXPECT_EQ(s.HotSpotY, c.y);
  }
}

// The colour table's length and the mask's place bound what is read.
TEST_F(OtherFormatsTest, ATableShortOfItsIndicesGivesBlackAndAShortMaskIsRefused) {
  // 8 bits, a table of two: index 2 would be the first pixel bytes.
  ASSERT_EQ(Load(IconFile({{32, 32, 1, 8, Dib(8, [](size_t, size_t) { return 2; }, NoMask, {Red, Green})}})),
            "Icon loaded, converted from 8-bit");
  EXPECT_EQ(ColourOf(0, 0), 0u);
  // 4 bits, a table of three: entry 3 on is black.
  SetUp();
  ASSERT_EQ(Load(IconFile({{32, 32, 1, 4,
                            Dib(4, [](size_t x, size_t) { return x % 4; }, NoMask, {Red, Green, Blue})}})),
            "Icon loaded successfully");
  EXPECT_EQ(ColourOf(3, 0), 0u);
  EXPECT_EQ(ColourOf(2, 0), Blue);
  // The mask's last byte must be in the entry (a 32-bit image may leave
  // the whole mask out: its alpha decides).
  for (size_t cut : {0, 1}) {
    SCOPED_TRACE(cut);
    SetUp();
    Bytes dib = Dib(24, [](size_t, size_t) { return 0x00FF00u; });
    dib.resize(dib.size() - cut);
    EXPECT_EQ(Load(IconFile({{32, 32, 1, 24, dib}})),
              cut == 0 ? "Icon loaded, converted from 24-bit" : "Not a recognized icon format");
  }
}

// Without a 32 x 32 image: the smallest larger one, else the largest
// smaller one, fitted to the grid. Each picture here is a grid of 2 x 2
// blocks of its own colours, so a whole factor of enlarging or reducing
// keeps its colours exact.
TEST_F(OtherFormatsTest, OtherSizesAreFittedToTheGrid) {
  auto blocks = [](size_t scale) {
    return [scale](size_t x, size_t y) {
      return 0xFF000000u | uint32_t((x / scale) % 4 * 0x40 + (y / scale) % 4);
    };
  };
  auto entry = [&](size_t w, size_t h, size_t scale) {
    return Entry{uint8_t(w), uint8_t(h), 1, 32, Dib(32, blocks(scale), NoMask, {}, w, h)};
  };
  struct Case {
    std::vector<Entry> entries;
    const char* message;
    size_t left, top, width, height;  // where the picture lands
    size_t scale;                     // cells a source block covers
  };
  const Case cases[] = {
      {{entry(1, 1, 1)}, "Icon loaded, scaled from 1x1", 0, 0, 32, 32, 32},
      {{entry(16, 16, 1), entry(8, 8, 1)}, "Icon loaded, scaled from 16x16", 0, 0, 32, 32, 2},
      {{entry(24, 24, 1)}, "Icon loaded, scaled from 24x24", 4, 4, 24, 24, 1},
      {{entry(31, 31, 1)}, "Icon loaded, scaled from 31x31", 0, 0, 31, 31, 1},
      {{entry(256, 256, 16), entry(64, 64, 4), entry(16, 16, 1)},
       "Icon loaded, scaled from 64x64",
       0,
       0,
       32,
       32,
       2},
      {{entry(48, 48, 3), entry(256, 256, 8)}, "Icon loaded, scaled from 48x48", 0, 0, 32, 32, 2},
      {{entry(16, 8, 1)}, "Icon loaded, scaled from 16x8", 0, 8, 32, 16, 2},
      {{entry(64, 32, 2)}, "Icon loaded, scaled from 64x32", 0, 8, 32, 16, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    SetUp();
    ASSERT_EQ(Load(IconFile(c.entries)), c.message);
    for (size_t y = 0; y < 32; ++y)
      for (size_t x = 0; x < 32; ++x) {
        bool inside = x >= c.left && x < c.left + c.width && y >= c.top && y < c.top + c.height;
        uint32_t expected = inside ? blocks(c.scale)(x - c.left, y - c.top) & 0xFFFFFF : 0xFF000000u;
        ASSERT_EQ(ColourOf(x, y), expected) << x << ", " << y;
      }
  }
}

// Sizes that do not divide: averaged colours, reduced to 16.
TEST_F(OtherFormatsTest, AveragedPicturesAreReduced) {
  auto stripes = [](size_t x, size_t y) {
    return 0xFF000000u | uint32_t(x * 5 % 256) << 16 | uint32_t(y * 3);
  };
  for (size_t side : {33, 40}) {
    SCOPED_TRACE(side);
    SetUp();
    ASSERT_EQ(Load(IconFile({{uint8_t(side), uint8_t(side), 1, 32, Dib(32, stripes, NoMask, {}, side)}})),
              "Icon loaded, scaled from " + std::to_string(side) + "x" + std::to_string(side));
    std::set<uint32_t> colours;
    for (size_t x = 0; x < 32; ++x)
      for (size_t y = 0; y < 32; ++y) colours.insert(ColourOf(x, y));
    EXPECT_EQ(colours.size(), 16u);
  }
}

TEST_F(OtherFormatsTest, ACursorsHotSpotMovesWithItsPicture) {
  struct Case {
    size_t side;
    uint16_t x, y;
    int hotX, hotY;
  };
  const Case cases[] = {{16, 3, 15, 6, 30}, {48, 47, 6, 31, 4}, {24, 24, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    Bytes dib = Dib(
        32, [](size_t, size_t) { return 0xFF00FF00u; }, NoMask, {}, c.side);
    ASSERT_TRUE(LoadSucceeded(Load(IconFile({{uint8_t(c.side), uint8_t(c.side), c.x, c.y, dib}}, 2))));
    EXPECT_EQ(s.HotSpotX, c.hotX);
    EXPECT_EQ(s.HotSpotY, c.hotY);
  }
}

// 16-bit images (5-5-5, or 5-6-5 by bit fields) and 32-bit ones without the
// mask that their height promises.
TEST_F(OtherFormatsTest, SixteenBitAndMasklessImagesLoad) {
  auto five = [](size_t x, size_t) { return uint32_t(x == 0 ? 0x7C00 : x == 1 ? 0x03E0 : 0x0421); };
  auto sixFive = [](size_t x, size_t) { return uint32_t(x == 0 ? 0xF800 : x == 1 ? 0x07E0 : 0x0020); };
  Bytes fields = Dib(16, sixFive);
  Put32(fields, 16, 3);
  const uint8_t masks[] = {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};
  fields.insert(fields.begin() + 40, std::begin(masks), std::end(masks));
  Bytes maskless = Dib(32, [](size_t x, size_t) { return x == 0 ? 0x00FF0000u : 0xFF0000FFu; });
  maskless.resize(40 + 32 * 32 * 4);
  struct Case {
    const char* label;
    Bytes dib;
    const char* message;
    std::array<uint32_t, 3> colours;  // of columns 0, 1, 2
  };
  const Case cases[] = {
      {"5-5-5", Dib(16, five), "Icon loaded, converted from 16-bit", {Red, Green, 0x080808}},
      {"5-6-5", fields, "Icon loaded, converted from 16-bit", {Red, Green, 0x000400}},
      {"32-bit, no mask", maskless, "Icon loaded, converted from 32-bit", {0xFF000000u, Blue, Blue}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    EXPECT_EQ(Load(IconFile({{32, 32, 1, 16, c.dib}})), c.message);
    for (size_t x = 0; x < 3; ++x) EXPECT_EQ(ColourOf(x, 9), c.colours[x]) << x;
  }
}

TEST_F(OtherFormatsTest, ManyColoursAreReducedInPngFilesAndIcons) {
  Bytes dib =
      Dib(32, [](size_t x, size_t y) { return 0xFF000000u | uint32_t(x * 8) << 8 | uint32_t(y * 8); });
  EXPECT_EQ(Load(IconFile({{32, 32, 1, 32, dib}})), "Icon loaded, reduced to 16 colours");
  EXPECT_EQ(Load(IconFile({{32, 32, 1, 32, dib}}, 2)), "Cursor loaded, reduced to 16 colours");
  std::set<uint32_t> colours;
  for (size_t x = 0; x < 32; ++x)
    for (size_t y = 0; y < 32; ++y) colours.insert(ColourOf(x, y));
  EXPECT_EQ(colours.size(), 16u);
}

// A PNG file's size limit leaves room for large metadata.
TEST_F(OtherFormatsTest, APngWithLargeMetadataLoads) {
  Rig source;
  StartUp(source.ed);
  Bytes png = EncodePng(PictureOf(source.ed));
  Bytes text = {0, 0, 0, 0, 't', 'E', 'X', 't', 'k', 0};
  text.resize(8 + (2u << 20), 'x');
  uint32_t length = uint32_t(text.size() - 8);
  for (size_t i = 0; i < 4; ++i) text[i] = uint8_t(length >> (24 - 8 * i));
  uint32_t crc = Crc32(text.data() + 4, text.size() - 4);
  for (size_t i = 0; i < 4; ++i) text.push_back(uint8_t(crc >> (24 - 8 * i)));
  png.insert(png.begin() + 33, text.begin(), text.end());  // after the header chunk
  EXPECT_EQ(Load(png), "PNG file loaded successfully");
}

// Other readers take an image whose directory entry understates its size
// (such as 1 x 4 cursors whose entries say 8 bytes for 80): so does the
// editor, where the image lies inside the file.
TEST_F(OtherFormatsTest, AnImageLargerThanItsEntrySaysIsReadInsideTheFile) {
  const auto red = [](size_t, size_t) { return 1u; };
  auto understated = [](Bytes file, size_t entry, uint32_t size) {
    Put32(file, 6 + 16 * entry + 8, size);
    return file;
  };
  const Bytes cursor = Dib(1, red, NoMask, {0, Red}, 1, 4);
  ASSERT_EQ(cursor.size(), 80u);
  const Bytes deep = Dib(32, [](size_t, size_t) { return 0xFF000000u | Red; });
  const Bytes redPng = IndexedPng({0xFF000000u | Red}, [](size_t, size_t) { return 0; });
  struct Case {
    const char* label;
    Bytes file;
    const char* message;
  };
  const Case cases[] = {
      {"a 1 x 4 cursor said to be 8 bytes", understated(IconFile({{1, 4, 0, 3, cursor}}, 2), 0, 8),
       "Cursor loaded, scaled from 1x4"},
      {"no byte of the header inside the entry", understated(IconFile({{1, 4, 0, 3, cursor}}, 2), 0, 1),
       "Cursor loaded, scaled from 1x4"},
      {"32-bit, 1000 of its bytes said",
       understated(IconFile({{32, 32, 1, 32, deep}, {1, 4, 0, 0, cursor}}), 0, 1000),
       "Icon loaded, converted from 32-bit"},
      {"the second of two", understated(IconFile({{1, 4, 0, 0, cursor}, {32, 32, 1, 32, deep}}), 1, 40),
       "Icon loaded, converted from 32-bit"},
      {"a PNG image said to be 8 bytes", understated(IconFile({{32, 32, 1, 32, redPng}}), 0, 8),
       "Icon loaded, converted from PNG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    ASSERT_EQ(Load(c.file), c.message);
    EXPECT_EQ(ColourOf(15, 0), Red);  // a 1 x 4 picture is enlarged to 8 x 32 in the middle
    EXPECT_EQ(ColourOf(15, 31), Red);
  }
}

// The whole file is never read, only its directory and the images tried:
// a file of any length loads, an image of more than 16 MiB does not.
TEST_F(OtherFormatsTest, OnlyAnImageOverSixteenMebibytesIsTooBig) {
  const size_t Limit = size_t(1) << 24;
  Bytes small = IconFile({{32, 32, 1, 32, Dib(32, [](size_t, size_t) { return 0xFF000000u | Green; })}});
  Bytes longFile = small;
  longFile.resize(Limit + 1);
  Bytes bigImage = small;
  Put32(bigImage, 14, uint32_t(Limit + 1));
  bigImage.resize(22 + Limit + 1);
  Bytes limitImage = small;
  Put32(limitImage, 14, uint32_t(Limit));
  limitImage.resize(22 + Limit);
  EXPECT_EQ(Load(longFile), "Icon loaded, converted from 32-bit");
  EXPECT_EQ(Load(limitImage), "Icon loaded, converted from 32-bit");
  SetUp();
  EXPECT_EQ(Load(bigImage), "The picture is too big to open");
  EXPECT_EQ(rig.ed.icon.cell[0][0], 9) << "nothing changed";
}

// Bitmaps at the size limits: the picture's size counts, not the header's
// height, which counts the mask too.
TEST_F(OtherFormatsTest, BitmapsAtTheSizeLimitsLoad) {
  const auto one = [](size_t, size_t) { return 1u; };
  struct Case {
    size_t width, height;
    const char* message;
  };
  const Case cases[] = {{4096, 8, "Icon loaded, scaled from 4096x8"},
                        {2048, 2048, "Icon loaded, scaled from 2048x2048"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    SetUp();
    EXPECT_EQ(Load(IconFile({{0, 0, 1, 1, Dib(1, one, NoMask, {0, Red}, c.width, c.height)}})), c.message);
    EXPECT_EQ(ColourOf(0, 15), Red);
  }
}

// Broken files: refused with nothing changed, not even what is shown.
TEST_F(OtherFormatsTest, BrokenFilesChangeNothing) {
  const Bytes good = IconFile({{32, 32, 1, 32, Dib(32, [](size_t, size_t) { return 0xFF00FF00u; })}});
  auto withEntry = [&](size_t at, uint32_t v) {
    Bytes b = good;
    Put32(b, at, v);
    return b;
  };
  Rig source;
  StartUp(source.ed);
  const Bytes png = EncodePng(PictureOf(source.ed));
  Bytes pngIcon = IconFile({{32, 32, 1, 32, png}});
  pngIcon.resize(pngIcon.size() - 20);
  Bytes pngIconEntry = IconFile({{32, 32, 1, 32, Bytes(png.begin(), png.end() - 20)}});
  Bytes pngBadCrc = IconFile({{32, 32, 1, 32, png}});
  pngBadCrc[22 + 29] ^= 1;
  Bytes hugeCount = good;
  Put16(hugeCount, 4, 0xFFFF);
  Bytes reserved = good;
  reserved[0] = 1;
  // The entry understates the image, which runs one byte past the file.
  Bytes shortOfFile = IconFile({{32, 32, 1, 24, Dib(24, [](size_t, size_t) { return 0x00FF00u; })}});
  Put32(shortOfFile, 14, 1000);
  shortOfFile.pop_back();
  const auto one = [](size_t, size_t) { return 1u; };
  Bytes bomb = IconFile({{0, 0, 1, 1, Bytes(40, 0)}});
  Put32(bomb, 22, 40);
  Put32(bomb, 26, 100000);
  Put32(bomb, 30, 200000);
  Put16(bomb, 36, 1);
  std::string text;
  while (text.size() < 800) text += "Plain words are not a picture. ";
  text.resize(800);
  struct Case {
    const char* label;
    Bytes file;
    const char* message;
  };
  const Case cases[] = {
      {"directory past the end", hugeCount, "Not a recognized icon format"},
      {"no images", IconFile({}), "Not a recognized icon format"},
      {"resource type 3", IconFile({{32, 32, 1, 32, good}}, 3), "Not a recognized icon format"},
      {"reserved bytes not zero", reserved, "Not a recognized icon format"},
      {"image offset past the end", withEntry(18, uint32_t(good.size())), "Not a recognized icon format"},
      {"negative image offset", withEntry(18, 0x80000016u), "Not a recognized icon format"},
      {"huge image size", withEntry(14, 0xFFFFFFFFu), "Not a recognized icon format"},
      {"image size one byte too many", withEntry(14, uint32_t(good.size() - 22 + 1)),
       "Not a recognized icon format"},
      {"image shorter than its rows and the file", shortOfFile, "Not a recognized icon format"},
      {"truncated PNG entry", pngIconEntry, "Not a recognized icon format"},
      {"truncated PNG-compressed icon", pngIcon, "Not a recognized icon format"},
      {"truncated PNG file", Bytes(png.begin(), png.begin() + 100), "Not a recognized icon format"},
      {"PNG signature alone", Bytes(png.begin(), png.begin() + 8), "Not a recognized icon format"},
      {"text of 800 bytes", Bytes(text.begin(), text.end()), "Not a recognized icon format"},
      {"empty file", Bytes{}, "Not a recognized icon format"},
      {"a 12-byte bitmap header", withEntry(22, 12), "Not a recognized icon format"},
      {"a PNG entry whose header CRC is wrong", pngBadCrc, "Not a recognized icon format"},
      {"a bitmap header of 100000 x 100000 alone", bomb, "The picture is too big to open"},
      {"a bitmap 4097 wide", IconFile({{0, 8, 1, 1, Dib(1, one, NoMask, {0, Red}, 4097, 8)}}),
       "The picture is too big to open"},
      {"a bitmap of 2049 x 2048", IconFile({{0, 0, 1, 1, Dib(1, one, NoMask, {0, Red}, 2049, 2048)}}),
       "The picture is too big to open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    Raster before = rig.hp.screen;
    size_t writes = rig.hp.registerWrites.size();
    EXPECT_EQ(Load(c.file), c.message);
    for (const auto& column : rig.ed.icon.cell)
      for (int v : column) ASSERT_EQ(v, 9);
    for (const auto& e : rig.ed.palette.entry) ASSERT_EQ(e.level, (std::array<int32_t, 3>{1, 2, 3}));
    EXPECT_EQ(s.HotSpotX, 7);
    EXPECT_EQ(s.HotSpotY, 7);
    EXPECT_EQ(rig.hp.registerWrites.size(), writes) << "no palette programmed";
    EXPECT_TRUE(rig.hp.screen.pixels == before.pixels) << "nothing drawn";
  }
}

}  // namespace
