#include "imagefiles/icon_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/host_files.h"
#include "render/file_name_display.h"
#include "render/palette_programming.h"
#include "support/file_fixture.h"
#include "support/rig.h"
#include "support/screen_text.h"
#include "support/started_editor.h"

namespace {

// What an icon file holds, written independently of the editor's writer.
struct IconContent {
  std::array<std::array<int, 32>, 32> colour{};    // [x][y], 0..15
  std::array<std::array<bool, 32>, 32> mask{};     // [x][y], true = transparent bit
  std::array<std::array<uint8_t, 4>, 16> table{};  // blue, green, red, reserved
  uint8_t hotX = 0, hotY = 0;
};

// The file with its blocks placed after a directory of n entries, cut to
// `size` bytes when that is given.
Bytes IconBytes(const IconContent& c, int n, size_t size = 0) {
  size_t tableAt = 46 + 16 * size_t(n), bitmapAt = 110 + 16 * size_t(n), maskAt = 622 + 16 * size_t(n);
  Bytes b(std::max(size_t(766), maskAt + 128), 0);
  b[2] = 1;
  b[4] = uint8_t(n);
  b[10] = c.hotX;
  b[12] = c.hotY;
  if (n == 1) {
    // The directory entry and bitmap header of a single 4-bit image.
    b[6] = b[7] = 32;
    b[8] = 16;
    b[14] = 0xE8, b[15] = 0x02;  // 744 bytes
    b[18] = 22;
    b[22] = 40, b[26] = 32, b[30] = 64, b[34] = 1, b[36] = 4;
  }
  for (size_t i = 0; i < 16; ++i)
    for (size_t j = 0; j < 4; ++j) b[tableAt + 4 * i + j] = c.table[i][j];
  for (size_t y = 0; y < 32; ++y)
    for (size_t x = 0; x < 32; ++x) {
      size_t row = 31 - y;
      b[bitmapAt + 16 * row + x / 2] |= uint8_t(c.colour[x][y] << (x % 2 ? 0 : 4));
      if (c.mask[x][y]) b[maskAt + 4 * row + x / 8] |= uint8_t(0x80 >> (x % 8));
    }
  if (size != 0) b.resize(size);
  return b;
}

// A picture that tells every cell and every colour-table byte apart.
IconContent Sample() {
  IconContent c;
  for (size_t x = 0; x < 32; ++x)
    for (size_t y = 0; y < 32; ++y) {
      c.colour[x][y] = int((x * 7 + y * 3) % 16);
      c.mask[x][y] = (x + 2 * y) % 5 == 0;
    }
  for (size_t i = 0; i < 16; ++i) c.table[i] = {uint8_t(10 + i), uint8_t(100 + i), uint8_t(200 + i), 0xEE};
  c.hotX = 1;
  c.hotY = 4;
  return c;
}

struct IconReaderTest : ::testing::Test {
  Rig rig;
  TempFolder folder;
  CountingFiles files{rig.hp.files};
  EditorState& s = rig.ed.state;

  void SetUp() override {
    ASSERT_TRUE(folder.ok());
    StartUp(rig.ed);
    rig.ed.io.files = &files;
  }
  // A picture, palette and hot spot that no file here holds.
  void MarkEditor() {
    for (auto& column : rig.ed.icon.cell) column.fill(9);
    for (int i = 0; i < 16; ++i) SetPaletteEntry(rig.ed, i, 1, 2, 3);
    s.HotSpotX = s.HotSpotY = 7;
  }
  std::string Load(const std::string& name) {
    s.FileName = name;
    std::string message = LoadIcon(rig.ed);
    EXPECT_EQ(files.open, 0) << "a file was left open";
    return message;
  }
  void ExpectPicture(const IconContent& c) {
    for (size_t x = 0; x < 32; ++x)
      for (size_t y = 0; y < 32; ++y)
        ASSERT_EQ(rig.ed.icon.cell[x][y], c.mask[x][y] ? -1 : c.colour[x][y]) << x << ", " << y;
    for (size_t i = 0; i < 16; ++i) {
      const auto& l = rig.ed.palette.entry[i].level;
      EXPECT_EQ(l[0], c.table[i][2]) << i;
      EXPECT_EQ(l[1], c.table[i][1]) << i;
      EXPECT_EQ(l[2], c.table[i][0]) << i;
      ColourRegister shown = rig.hp.Shown(int(i));
      EXPECT_EQ(shown.red, c.table[i][2] / 4) << "programmed " << i;
      EXPECT_EQ(shown.blue, c.table[i][0] / 4) << "programmed " << i;
    }
  }
  // A file that is not found resets the hot spot; a refused file keeps it.
  void ExpectUnchanged(int hotSpot = 0) {
    for (const auto& column : rig.ed.icon.cell)
      for (int v : column) ASSERT_EQ(v, 9);
    for (const auto& e : rig.ed.palette.entry) ASSERT_EQ(e.level, (std::array<int32_t, 3>{1, 2, 3}));
    EXPECT_EQ(s.HotSpotX, hotSpot);
    EXPECT_EQ(s.HotSpotY, hotSpot);
  }
};

TEST_F(IconReaderTest, AnEmptyNameGivesTheBlankIconWithoutTouchingAFile) {
  MarkEditor();
  std::fill(rig.hp.screen.pixels.begin(), rig.hp.screen.pixels.end(), uint8_t(5));
  EXPECT_EQ(Load(""), "");
  for (const auto& column : rig.ed.icon.cell)
    for (int v : column) ASSERT_EQ(v, -1);
  for (size_t i = 0; i < 16; ++i)
    EXPECT_EQ(rig.ed.palette.entry[i].level, DefaultPalette.entry[i].level) << i;
  EXPECT_EQ(rig.hp.Shown(6).green, 21) << "default palette programmed";
  EXPECT_EQ(s.HotSpotX, 0);
  EXPECT_EQ(s.HotSpotY, 0);
  EXPECT_EQ(s.FileName, "");
  EXPECT_EQ(rig.hp.screen.At(0, 470), 5) << "the file-name line is not redrawn";
}

TEST_F(IconReaderTest, DotlessNamesGainIcoOnlyWhenNoDotIsAnywhere) {
  ASSERT_TRUE(std::filesystem::create_directory(folder / "sub"));
  ASSERT_TRUE(std::filesystem::create_directory(folder / "set.v2"));
  WriteFile(folder / "sub/pic.ico", IconBytes(Sample(), 1));
  WriteFile(folder / "set.v2/pic", IconBytes(Sample(), 1));
  struct Case {
    const char *label, *name, *opened, *message;
  };
  const Case cases[] = {
      {"dotless", "sub/pic", "sub/pic.ico", "Loaded successfully"},
      {"dotless and missing", "sub/none", "sub/none.ico", "File not found"},
      {"dot in the folder name", "set.v2/pic", "set.v2/pic", "Loaded successfully"},
      {"parent-directory step", "sub/../set.v2/pic", "sub/../set.v2/pic", "Loaded successfully"},
      {"extension given", "sub/pic.ico", "sub/pic.ico", "Loaded successfully"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Load(folder / c.name), c.message);
    EXPECT_EQ(s.FileName, folder / c.opened) << "FileName keeps the name opened";
  }
}

TEST_F(IconReaderTest, FilesThatAreNotIconsLeaveThePictureAlone) {
  ASSERT_TRUE(std::filesystem::create_directory(folder / "folder.ico"));
  WriteFile(folder / "short.ico", IconBytes(Sample(), 1, 765));
  WriteFile(folder / "empty.ico", Bytes{});
  struct Case {
    const char *name, *message;
    int hotSpot;
  };
  const Case cases[] = {
      {"missing.ico", "File not found", 0},
      {"nofolder/x.ico", "File not found", 0},
      {"folder.ico", "File not found", 0},
      {"short.ico", "Not a recognized icon format", 7},
      {"empty.ico", "Not a recognized icon format", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MarkEditor();
    std::string message = Load(folder / c.name);
    EXPECT_EQ(message, c.message);
    EXPECT_FALSE(LoadSucceeded(message));
    ExpectUnchanged(c.hotSpot);
  }
}

TEST_F(IconReaderTest, AFullIconLoadsPictureMaskPaletteAndHotSpot) {
  IconContent c = Sample();
  WriteFile(folder / "full.ico", IconBytes(c, 1));
  MarkEditor();
  EXPECT_EQ(Load(folder / "full.ico"), "Loaded successfully");
  ExpectPicture(c);
  EXPECT_EQ(s.HotSpotX, 1) << "planes 1 of a foreign icon is the hot-spot column";
  EXPECT_EQ(s.HotSpotY, 4) << "bit count 4 is the hot-spot row";
  std::string shown = ShortenedFileName(s.FileName);
  std::string line = ReadScreenText(rig.hp.screen, 30, 1, int(shown.size()));
  EXPECT_EQ(line, shown) << "the file-name line shows the loaded name";
}

TEST_F(IconReaderTest, MaskedCellsAreTransparentWhateverTheirColourBits) {
  IconContent c;
  for (auto& column : c.colour) column.fill(0xC);
  for (auto& column : c.mask) column.fill(true);
  c.mask[5][6] = false;
  c.colour[7][8] = 0;
  c.mask[7][8] = false;
  WriteFile(folder / "inverted.ico", IconBytes(c, 1));
  ASSERT_EQ(Load(folder / "inverted.ico"), "Loaded successfully");
  ExpectPicture(c);
  EXPECT_EQ(rig.ed.icon.cell[5][6], 0xC);
  EXPECT_EQ(rig.ed.icon.cell[7][8], 0) << "an opaque cell of colour 0";
}

TEST_F(IconReaderTest, OnlyASingleImageIsReadAtFixedOffsets) {
  struct Case {
    int n;
    uint8_t byte5;
    const char* message;
  };
  const Case cases[] = {
      {1, 0, "Loaded successfully"},
      {1, 1, "Loaded successfully"},  // 257 images: only the low byte counts
      {0, 0, "Not a recognized icon format"},
      {2, 0, "Not a recognized icon format"},   // two entries that point nowhere
      {50, 0, "Not a recognized icon format"},  // a directory past the end
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.n);
    IconContent c = Sample();
    Bytes b = IconBytes(c, k.n);
    b[5] = k.byte5;
    WriteFile(folder / "layers.ico", b);
    MarkEditor();
    std::string message = Load(folder / "layers.ico");
    EXPECT_EQ(message, k.message);
    if (LoadSucceeded(message)) {
      ExpectPicture(c);
    } else {
      ExpectUnchanged(7);
    }
  }
}

TEST_F(IconReaderTest, TheFixedOffsetsNeedTheWholeFileAndATextFileIsRefused) {
  IconContent c = Sample();
  Bytes b = IconBytes(c, 1, 765);
  WriteFile(folder / "edge.ico", b);
  EXPECT_EQ(Load(folder / "edge.ico"), "Not a recognized icon format");
  b.push_back(IconBytes(c, 1)[765]);
  WriteFile(folder / "edge.ico", b);
  EXPECT_EQ(Load(folder / "edge.ico"), "Loaded successfully");
  ExpectPicture(c);

  std::string text;
  while (text.size() < 800) text += "Any text at all will do as an icon. ";
  text.resize(800);
  text[4] = 1;  // even with the count byte of one image
  WriteFile(folder / "notes.txt", text);
  MarkEditor();
  EXPECT_EQ(Load(folder / "notes.txt"), "Not a recognized icon format");
  ExpectUnchanged(7);
}

TEST_F(IconReaderTest, ABitmapSignatureGoesToTheImporterWhateverTheSize) {
  WriteFile(folder / "tiny.bmp", std::string("BM"));
  MarkEditor();
  EXPECT_EQ(Load(folder / "tiny.bmp"), "Not a .BMP file");
  ExpectUnchanged();
}

TEST_F(IconReaderTest, AFileThatCanOnlyBeReadLoads) {
  WriteFile(folder / "locked.ico", IconBytes(Sample(), 1));
  ASSERT_EQ(::chmod((folder / "locked.ico").c_str(), 0444), 0);
  EXPECT_EQ(Load(folder / "locked.ico"), "Loaded successfully");
}

TEST(LoadSucceededTest, EmptyOrLoadedInAnyCase) {
  struct Case {
    const char* message;
    bool success;
  };
  const Case cases[] = {
      {"", true},
      {"Loaded successfully", true},
      {".BMP file loaded successfully", true},
      {"Layers unsupported; loaded improperly", true},
      {"LOADED", true},
      {"xLoAdEdx", true},
      {"File not found", false},
      {"Not a recognized icon format", false},
      {"Too many colours (16 max)", false},
      {"load", false},
      {"loade", false},
      {"Save complete", false},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadSucceeded(c.message), c.success) << c.message;
}

#ifndef _WIN32
// A file that reports no length (a /proc file, or one being rewritten) but
// starts with a PNG signature is refused without reading into nothing.
TEST(ZeroLengthFileTest, APngSignatureWithNoLengthIsRefused) {
  struct NoLength : PosixFiles {
    int64_t Length(int) override { return 0; }
  } files;
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  WriteFile(folder / "grows.png", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13});
  Editor ed;
  ed.io.files = &files;
  ed.state.FileName = folder / "grows.png";
  for (auto& column : ed.icon.cell) column.fill(3);
  EXPECT_FALSE(LoadSucceeded(LoadIcon(ed)));
  EXPECT_EQ(ed.icon.cell[0][0], 3) << "the picture is unchanged";
}
#endif

}  // namespace
