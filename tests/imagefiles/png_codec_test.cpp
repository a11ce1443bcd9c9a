#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imagefiles/checksums.h"
#include "imagefiles/inflate.h"
#include "imagefiles/png_decoder.h"
#include "imagefiles/png_encoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes FromHex(const std::string& hex) {
  Bytes b;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    b.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return b;
}

const std::string Words =
    "tesselyn mask tesselyn mask save cursor colour colour colour cursor save palette grid icon tesselyn "
    "palette save cell mask colour";

// Streams as zlib itself writes them, one per kind of block.
struct Stream {
  const char* label;
  const char* hex;
  std::string text;
};
const Stream Streams[] = {
    {"stored", "7801010300fcff616263024d0127", "abc"},
    {"fixed codes", "78dacb48cdc9c957c8402701680308b1", "hello hello hello hello"},
    {"dynamic codes",
     "78da65cc510a80300c03d0abf46aa50619ababb49de0ed058b88f81542c24b4440cf411b47a7fcb4e00324d3c39cc4d4e62f6ab"
     "b7f3b2b3"
     "241abb7859ad878b1672a0faac517720194ce3130",
     Words},
};

TEST(Inflate, EachKindOfBlockUnpacks) {
  for (const Stream& s : Streams) {
    SCOPED_TRACE(s.label);
    Bytes in = FromHex(s.hex), out;
    ASSERT_TRUE(InflateZlib(in.data(), in.size(), 1000, out));
    EXPECT_EQ(std::string(out.begin(), out.end()), s.text);
  }
}

TEST(Inflate, BrokenStreamsAndOverlongOutputAreRefused) {
  struct Case {
    const char* label;
    const Stream& stream;
    size_t cut;    // bytes dropped from the end
    int flip;      // byte whose low bit is flipped, or -1
    size_t limit;  // bytes the output may take
  };
  const Case cases[] = {
      {"truncated stored block", Streams[0], 6, -1, 1000},
      {"truncated codes", Streams[2], 20, -1, 1000},
      {"checksum missing", Streams[1], 4, -1, 1000},
      {"checksum wrong", Streams[1], 0, 15, 1000},
      {"header check wrong", Streams[1], 0, 1, 1000},
      {"stored length and its complement differ", Streams[0], 0, 5, 1000},
      {"dynamic code lengths damaged", Streams[2], 0, 4, 1000},
      {"one byte over the limit", Streams[2], 0, -1, Words.size() - 1},
      {"stored block over the limit", Streams[0], 0, -1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Bytes in = FromHex(c.stream.hex), out;
    in.resize(in.size() - c.cut);
    if (c.flip >= 0) in[size_t(c.flip)] ^= 1;
    EXPECT_FALSE(InflateZlib(in.data(), in.size(), c.limit, out));
  }
}

TEST(Inflate, ACopyMayNotReachBeforeTheStart) {
  // Fixed codes: literal 'a', then length 3 at distance 1 (or 2, where only
  // one byte exists), then the end. Bits from the first: 1 (last block),
  // 10 (fixed), 'a' = 10010001, length 257 = 0000001, distance code 0 = 00000
  // (1 = 00001), end = 0000000; then the checksum of "aaaa".
  Bytes in = {0x78, 0x01, 0x4B, 0x04, 0x02, 0x00, 0x03, 0xCE, 0x01, 0x85};
  Bytes out;
  ASSERT_TRUE(InflateZlib(in.data(), in.size(), 1000, out));
  EXPECT_EQ(std::string(out.begin(), out.end()), "aaaa");
  in[4] = 0x42;
  EXPECT_FALSE(InflateZlib(in.data(), in.size(), 1000, out));
}

// A PNG of the given header with `raw` (filter bytes included) packed in
// one stored block.
Bytes Png(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType, const Bytes& raw,
          const std::vector<std::pair<std::string, Bytes>>& extra = {}) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto put32 = [](Bytes& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
  };
  auto chunk = [&](const std::string& type, const Bytes& data) {
    put32(png, uint32_t(data.size()));
    size_t start = png.size();
    png.insert(png.end(), type.begin(), type.end());
    png.insert(png.end(), data.begin(), data.end());
    put32(png, Crc32(png.data() + start, png.size() - start));
  };
  Bytes header;
  put32(header, width);
  put32(header, height);
  header.insert(header.end(), {depth, colourType, 0, 0, 0});
  chunk("IHDR", header);
  for (const auto& [type, data] : extra) chunk(type, data);
  Bytes z = {0x78,
             0x01,
             0x01,
             uint8_t(raw.size()),
             uint8_t(raw.size() >> 8),
             uint8_t(~raw.size()),
             uint8_t(~raw.size() >> 8)};
  z.insert(z.end(), raw.begin(), raw.end());
  put32(z, Adler32(raw.data(), raw.size()));
  chunk("IDAT", z);
  chunk("IEND", {});
  return png;
}

TEST(PngDecoder, TwoBitPaletteWithTransparency) {
  // Row 0 holds indices 0 1 2 3 repeated; every later row is filtered "Up"
  // with zero bytes, so it repeats the row above. (The other filters come
  // in the files Pillow and ImageMagick write, in the interop tests.)
  Bytes raw;
  for (size_t y = 0; y < 32; ++y) {
    raw.push_back(y == 0 ? 0 : 2);
    for (size_t i = 0; i < 8; ++i) raw.push_back(y == 0 ? 0x1B : 0);
  }
  Bytes png =
      Png(32, 32, 2, 3, raw, {{"PLTE", {10, 20, 30, 40, 50, 60, 70, 80, 90, 255, 255, 255}}, {"tRNS", {0}}});
  RgbaPicture p;
  ASSERT_EQ(DecodePng({png.data(), png.size()}, p), PngOutcome::Decoded);
  for (size_t y = 0; y < 32; ++y) {
    EXPECT_EQ(p.pixel[y][0].alpha, 0) << "index 0 is transparent";
    EXPECT_EQ(p.pixel[y][1], (Rgba{40, 50, 60, 255}));
    EXPECT_EQ(p.pixel[y][31], (Rgba{255, 255, 255, 255}));
  }
}

TEST(PngDecoder, BrokenOrWrongSizedFilesAreRefused) {
  Bytes rgba(32 * 129, 0);
  for (size_t y = 0; y < 32; ++y) rgba[y * 129] = 0;
  const Bytes good = Png(32, 32, 8, 6, rgba);
  Bytes badFilter = rgba;
  badFilter[129] = 5;
  Bytes shortData(rgba.begin(), rgba.end() - 1);
  Bytes badCrc = good;
  badCrc[40] ^= 1;  // inside the IDAT data
  struct Case {
    const char* label;
    Bytes file;
    PngOutcome outcome;
  };
  const Case cases[] = {
      {"good", good, PngOutcome::Decoded},
      {"1 x 1", Png(1, 1, 8, 6, {0, 1, 2, 3, 4}), PngOutcome::WrongSize},
      {"100000 x 1", Png(100000, 1, 8, 6, {0}), PngOutcome::WrongSize},
      {"0 x 32", Png(0, 32, 8, 6, {0}), PngOutcome::Broken},
      {"depth 3", Png(32, 32, 3, 0, rgba), PngOutcome::Broken},
      {"16-bit palette", Png(32, 32, 16, 3, rgba), PngOutcome::Broken},
      {"palette missing", Png(32, 32, 8, 3, Bytes(32 * 33, 0)), PngOutcome::Broken},
      {"index past the palette", Png(32, 32, 8, 3, Bytes(32 * 33, 1), {{"PLTE", {1, 2, 3}}}),
       PngOutcome::Broken},
      {"unknown filter", Png(32, 32, 8, 6, badFilter), PngOutcome::Broken},
      {"a byte of data short", Png(32, 32, 8, 6, shortData), PngOutcome::Broken},
      {"a row of data more", Png(32, 32, 8, 6, Bytes(33 * 129, 0)), PngOutcome::Broken},
      {"unknown critical chunk", Png(32, 32, 8, 6, rgba, {{"ABCD", {}}}), PngOutcome::Broken},
      {"CRC wrong", badCrc, PngOutcome::Broken},
      {"truncated", Bytes(good.begin(), good.begin() + long(good.size() / 2)), PngOutcome::Broken},
      {"no IEND", Bytes(good.begin(), good.end() - 12), PngOutcome::Broken},
      {"signature only", Bytes(good.begin(), good.begin() + 8), PngOutcome::Broken},
      {"not a PNG", Bytes(100, 'x'), PngOutcome::NotPng},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RgbaPicture p;
    EXPECT_EQ(DecodePng({c.file.data(), c.file.size()}, p), c.outcome);
  }
}

TEST(PngEncoder, WritesEveryCellAndDecodesBack) {
  IconPicture picture;
  for (size_t x = 0; x < 32; ++x)
    for (size_t y = 0; y < 32; ++y) picture.icon.cell[x][y] = int((x + 3 * y) % 17) - 1;
  for (int i = 0; i < 16; ++i) picture.palette.entry[size_t(i)].level = {i * 16, 255 - i, i == 3 ? 300 : i};
  Bytes png = EncodePng(picture);
  RgbaPicture p;
  ASSERT_EQ(DecodePng({png.data(), png.size()}, p), PngOutcome::Decoded);
  for (size_t x = 0; x < 32; ++x)
    for (size_t y = 0; y < 32; ++y) {
      int cell = picture.icon.cell[x][y];
      Rgba want{};
      if (cell >= 0) {
        const auto& l = picture.palette.entry[size_t(cell)].level;
        want = {uint8_t(l[0]), uint8_t(l[1]), uint8_t(std::min(l[2], 255)), 255};
      }
      ASSERT_EQ(p.pixel[y][x], want) << x << ", " << y;
    }
}

}  // namespace
