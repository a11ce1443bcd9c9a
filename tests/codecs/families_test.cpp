// The exporter's codecs: the scaling rules, icon and cursor families, ICNS
// files both ways, and the names that choose a format.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "codecs/export_files.h"
#include "codecs/icns_reader.h"
#include "codecs/icns_writer.h"
#include "codecs/icon_family.h"
#include "codecs/icon_file.h"
#include "codecs/png_decoder.h"
#include "codecs/png_encoder.h"
#include "codecs/scaled_image.h"
#include "support/random_picture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Rows of cell values from the top: '.' transparent, '0'..'9' indices.
IconImage ImageOf(const std::vector<std::string>& rows) {
  IconImage icon;
  for (auto& column : icon.cell) column.fill(-1);
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x) icon.cell[x][y] = rows[y][x] == '.' ? -1 : rows[y][x] - '0';
  return icon;
}

std::string RowOf(const ScaledImage& image, size_t y, size_t width) {
  std::string row;
  for (size_t x = 0; x < width; ++x) row += image.At(x, y) < 0 ? '.' : char('0' + image.At(x, y));
  return row;
}

TEST(Scaling, MultiplesOfThirtyTwoAreExactBlocks) {
  const IconPicture p = RandomPicture(1);
  for (size_t side : {32u, 64u, 96u, 256u, 1024u}) {
    ScaledImage image = ScaleIcon(p.icon, side);
    ASSERT_EQ(image.side, side);
    size_t k = side / 32, wrong = 0;
    for (size_t y = 0; y < side; ++y)
      for (size_t x = 0; x < side; ++x) wrong += image.At(x, y) != p.icon.cell[x / k][y / k];
    EXPECT_EQ(wrong, 0u) << side;
  }
}

TEST(Scaling, SixteenTakesEachBlocksMostCommonValue) {
  // Each pair of characters of the two rows is one block: 3 the most common;
  // transparent the most common; 7 ties with transparency and wins; 2 and 9
  // tie and 2 wins; transparency beats two single colours; 1 and 4 tie.
  const IconImage icon = ImageOf({
      "335.77924.41",
      "3.....291.14",
  });
  EXPECT_EQ(RowOf(ScaleIcon(icon, 16), 0, 6), "3.72.1");
}

TEST(Scaling, FortyEightAndTwentyFourSampleTheCellUnderEachPixel) {
  const IconImage icon = ImageOf({"0123456789"});
  EXPECT_EQ(RowOf(ScaleIcon(icon, 48), 0, 15), "011233455677899");
  EXPECT_EQ(RowOf(ScaleIcon(icon, 24), 0, 7), "0234678");
  EXPECT_EQ(RowOf(ScaleIcon(icon, 48), 1, 3), "...") << "row 0 is one pixel high";
}

TEST(Scaling, EverySideUsesOnlyThePicturesOwnValues) {
  IconPicture p = RandomPicture(2);
  for (auto& column : p.icon.cell)
    for (int& v : column)
      if (v == 4 || v == 11) v = 2;
  for (size_t side = 1; side <= 200; ++side) {
    const ScaledImage image = ScaleIcon(p.icon, side);
    const std::set<int> values(image.cell.begin(), image.cell.end());
    EXPECT_EQ(values.count(4) + values.count(11), 0u) << side;
  }
}

TEST(Scaling, TheTouchIconIsCentredOnATransparentSquare) {
  ScaledImage centred = CentredOn(ScaleIcon(RandomPicture(3).icon, 160), 180);
  ScaledImage inner = ScaleIcon(RandomPicture(3).icon, 160);
  ASSERT_EQ(centred.side, 180u);
  EXPECT_EQ(centred.At(9, 90), -1);
  EXPECT_EQ(centred.At(170, 90), -1);
  EXPECT_EQ(centred.At(10, 10), inner.At(0, 0));
  EXPECT_EQ(centred.At(169, 169), inner.At(159, 159));
}

TEST(IconFamilies, TheClassicImageComesFirstWithItsOwnBytes) {
  IconPicture p = RandomPicture(4);
  p.HotSpotX = 5;
  p.HotSpotY = 9;
  const auto classic = EncodeIcon(p);
  const Bytes family = EncodeIconFamily(p, DefaultFamilySizes(), false);
  ByteSpan f{family.data(), family.size()};
  ASSERT_EQ(f.U16LE(4), 7u);
  const size_t data = 6 + 16 * 7;
  EXPECT_EQ(f.U32LE(18), data);
  EXPECT_EQ(Bytes(family.begin() + 6, family.begin() + 18), Bytes(classic.begin() + 6, classic.begin() + 18));
  EXPECT_EQ(Bytes(family.begin() + data, family.begin() + data + 744),
            Bytes(classic.begin() + 22, classic.end()));
  // Then 16, 24, 48, 64, 128 as 32-bit bitmaps and 256 (width byte 0) as PNG.
  const size_t sides[] = {16, 24, 48, 64, 128, 256};
  for (size_t i = 0; i < 6; ++i) {
    const size_t e = 6 + 16 * (i + 1), side = sides[i], offset = f.U32LE(e + 12);
    SCOPED_TRACE(side);
    EXPECT_EQ(family[e], side & 0xFF);
    EXPECT_EQ(f.U16LE(e + 4), 1u);
    EXPECT_EQ(f.U16LE(e + 6), 32u);
    ASSERT_TRUE(f.Has(offset, f.U32LE(e + 8)));
    if (side == 256) {
      PngPicture png;
      ASSERT_EQ(DecodePng(f.From(offset, f.U32LE(e + 8)), png), PngOutcome::Decoded);
      EXPECT_EQ(png.rgba.width, 256u);
      EXPECT_FALSE(png.indexed);
      continue;
    }
    EXPECT_EQ(f.U32LE(offset + 4), side);
    EXPECT_EQ(f.U32LE(offset + 8), 2 * side);
    EXPECT_EQ(f.U16LE(offset + 14), 32u);
    EXPECT_EQ(f.U32LE(e + 8), 40 + side * side * 4 + side * ((side + 31) / 32 * 4));
  }
  EXPECT_EQ(f.U32LE(6 + 16 * 6 + 12) + f.U32LE(6 + 16 * 6 + 8), family.size());
}

TEST(IconFamilies, ACursorFamilyScalesItsHotSpot) {
  IconPicture p = RandomPicture(5);
  p.HotSpotX = 5;
  p.HotSpotY = 31;
  const Bytes family = EncodeIconFamily(p, {16, 32, 48, 64, 16}, true);
  ByteSpan f{family.data(), family.size()};
  ASSERT_EQ(f.U16LE(2), 2u);
  ASSERT_EQ(f.U16LE(4), 4u) << "the repeated 16 is dropped";
  const uint32_t expected[][3] = {{32, 5, 31}, {16, 2, 15}, {48, 7, 46}, {64, 10, 62}};
  for (size_t i = 0; i < 4; ++i) {
    const size_t e = 6 + 16 * i;
    EXPECT_EQ(family[e], expected[i][0]);
    EXPECT_EQ(f.U16LE(e + 4), expected[i][1]) << expected[i][0];
    EXPECT_EQ(f.U16LE(e + 6), expected[i][2]) << expected[i][0];
  }
}

Bytes Icns(const std::vector<std::pair<std::string, Bytes>>& entries) {
  Bytes out = {'i', 'c', 'n', 's', 0, 0, 0, 0};
  auto put32 = [&](size_t at, size_t v) {
    for (size_t i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (24 - 8 * i));
  };
  for (const auto& [type, data] : entries) {
    size_t at = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), 4, 0);
    out.insert(out.end(), data.begin(), data.end());
    put32(at + 4, data.size() + 8);
  }
  put32(4, out.size());
  return out;
}

IcnsOutcome Decode(const Bytes& file, IcnsImage& image) {
  return DecodeIcns({file.data(), file.size()}, image);
}

TEST(IcnsFiles, WrittenEntriesAreThePngTypesInOrder) {
  const Bytes file = EncodeIcns(RandomPicture(7), {16, 64, 1024, 48});
  ByteSpan f{file.data(), file.size()};
  ASSERT_EQ(f.U32BE(4), file.size());
  size_t at = 8;
  for (const char* type : {"icp4", "icp6", "ic10"}) {
    ASSERT_TRUE(f.Has(at, 16));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()) + at, 4), type);
    EXPECT_TRUE(HasPngSignature(f.From(at + 8, 8)));
    at += f.U32BE(at + 4);
  }
  EXPECT_EQ(at, file.size()) << "48 has no ICNS type";
}

TEST(IcnsFiles, TheBestImageIsChosenAndABrokenOneSkipped) {
  IconPicture p = RandomPicture(8);
  const Bytes png16 = EncodeScaledPng(p, 16), png64 = EncodeScaledPng(p, 64), png32 = EncodePng(p);
  Bytes broken32 = png32;
  broken32.resize(60);
  struct Case {
    std::vector<std::pair<std::string, Bytes>> entries;
    size_t side;
  };
  const Case cases[] = {
      {{{"icp4", png16}, {"icp5", png32}, {"icp6", png64}}, 32},
      {{{"icp4", png16}, {"ic12", png64}}, 64},
      {{{"icp4", png16}, {"TOC ", {1, 2, 3}}}, 16},
      {{{"icp5", broken32}, {"icp4", png16}, {"icp6", png64}}, 64},
  };
  for (const Case& c : cases) {
    IcnsImage image;
    ASSERT_EQ(Decode(Icns(c.entries), image), IcnsOutcome::Decoded);
    EXPECT_EQ(image.picture.rgba.width, c.side);
  }
}

TEST(IcnsFiles, RunLengthEntriesTakeTheirMask) {
  // 16 x 16: each channel one run of 256 as two runs of 128, then a literal.
  Bytes runs;
  for (uint8_t level : {200, 100, 50}) runs.insert(runs.end(), {0xFD, level, 0xFC, level, 0x00, level});
  Bytes mask(256, 255);
  mask[0] = 0;
  IcnsImage image;
  ASSERT_EQ(Decode(Icns({{"is32", runs}, {"s8mk", mask}}), image), IcnsOutcome::Decoded);
  ASSERT_EQ(image.picture.rgba.width, 16u);
  EXPECT_EQ(image.picture.rgba.At(0, 0).alpha, 0);
  EXPECT_EQ(image.picture.rgba.At(15, 15), (Rgba{200, 100, 50, 255}));
}

TEST(IcnsFiles, BrokenFilesAreRefused) {
  const Bytes png = EncodePng(RandomPicture(9));
  Bytes good = Icns({{"icp5", png}});
  auto with = [&](size_t at, uint8_t v) {
    Bytes b = good;
    b[at] = v;
    return b;
  };
  Bytes cut = good;
  cut.resize(good.size() - 1);
  Bytes runsTooLong = Icns({{"is32", Bytes{0xFF, 1, 0xFF, 1, 0xFF, 1}}});
  const Bytes cases[] = {
      Bytes{'i', 'c', 'n', 's'},                             // no length
      cut,                                                   // the file shorter than it says
      with(11, 7),                                           // an entry shorter than its header
      with(10, 0x10),                                        // an entry past the end
      Icns({{"ic07", {0x00, 0x00, 0x00, 0x0C, 'j', 'P'}}}),  // JPEG 2000 only
      Icns({{"is32", Bytes{0x05, 1, 2}}}),                   // runs past the entry
      runsTooLong,
      Icns({}),
  };
  for (const Bytes& c : cases) {
    IcnsImage image;
    EXPECT_EQ(Decode(c, image), IcnsOutcome::Broken);
  }
}

TEST(ExportNames, TheEndingChoosesTheFormat) {
  struct Case {
    const char* name;
    ExportFormat format;
    size_t scale;
  };
  const Case cases[] = {
      {"ship.ICO", ExportFormat::Ico, 1},     {"a\\ship.cur", ExportFormat::Cur, 1},
      {"ship.icns", ExportFormat::Icns, 1},   {"ship.png", ExportFormat::Png, 1},
      {"ship@8x.png", ExportFormat::Png, 8},  {"ship@32X.PNG", ExportFormat::Png, 32},
      {"me@homex.png", ExportFormat::Png, 1}, {"ship@33x.png", ExportFormat::None, 0},
      {"ship@0x.png", ExportFormat::None, 0}, {"ship@99999999999x.png", ExportFormat::None, 0},
      {"site\\", ExportFormat::Favicon, 1},   {"site/", ExportFormat::Favicon, 1},
      {"ship.bmp", ExportFormat::None, 1},    {"ship", ExportFormat::None, 1},
  };
  for (const Case& c : cases) {
    ExportRequest r = RequestOfName(c.name);
    EXPECT_EQ(r.format, c.format) << c.name;
    if (c.format != ExportFormat::None) {
      EXPECT_EQ(r.scale, c.scale) << c.name;
    }
  }
}

TEST(ExportNames, AnExportBesideItsSource) {
  ExportRequest r;
  const std::pair<ExportFormat, const char*> cases[] = {
      {ExportFormat::Ico, "art\\ship-family.ico"},    {ExportFormat::Cur, "art\\ship-family.cur"},
      {ExportFormat::Icns, "art\\ship.icns"},         {ExportFormat::Png, "art\\ship@4x.png"},
      {ExportFormat::Favicon, "art\\ship-favicon\\"},
  };
  r.scale = 4;
  for (const auto& [format, name] : cases) {
    r.format = format;
    EXPECT_EQ(ExportNameFor("art\\ship.ico", r), name);
  }
  r.format = ExportFormat::Ico;
  EXPECT_EQ(ExportNameFor("my.art\\ship", r), "my.art\\ship-family.ico");
}

TEST(FaviconSet, TheFilesAndTheirSizes) {
  const std::vector<NamedBytes> files = ExportFiles(RandomPicture(11), "site\\", RequestOfName("site\\"));
  const std::pair<const char*, size_t> expected[] = {
      {"site\\favicon.ico", 0},      {"site\\icon-192.png", 192},
      {"site\\icon-512.png", 512},   {"site\\apple-touch-icon.png", 180},
      {"site\\site.webmanifest", 0}, {"site\\favicon.html", 0}};
  ASSERT_EQ(files.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(files[i].name, expected[i].first);
    if (expected[i].second == 0) continue;
    PngPicture png;
    ASSERT_EQ(DecodePng({files[i].bytes.data(), files[i].bytes.size()}, png), PngOutcome::Decoded);
    EXPECT_EQ(png.rgba.width, expected[i].second);
    EXPECT_TRUE(png.indexed);
  }
  ByteSpan ico{files[0].bytes.data(), files[0].bytes.size()};
  EXPECT_EQ(ico.U16LE(4), 3u);
}

}  // namespace
