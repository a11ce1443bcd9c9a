#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codecs/checksums.h"
#include "codecs/png_decoder.h"
#include "codecs/png_encoder.h"
#include "codecs/zlib_stream.h"
#include "support/png_chunks.h"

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

TEST(Deflate, EveryLevelAndStrategyUnpacksToTheInput) {
  Bytes rows;
  for (size_t i = 0; i < 1056; ++i) rows.push_back(uint8_t(i % 33 == 0 ? 0 : (i / 7) % 17));
  for (int level : {0, 1, 6, 9})
    for (DeflateStrategy strategy : {DeflateStrategy::Default, DeflateStrategy::Filtered,
                                     DeflateStrategy::HuffmanOnly, DeflateStrategy::Rle}) {
      SCOPED_TRACE(testing::Message() << "level " << level << ", strategy " << int(strategy));
      Bytes z = DeflateZlib(rows.data(), rows.size(), level, strategy), out;
      ASSERT_TRUE(InflateZlib(z.data(), z.size(), rows.size(), out));
      EXPECT_EQ(out, rows);
      if (level == 9 && strategy == DeflateStrategy::Default) {
        EXPECT_LT(z.size(), rows.size() / 4);
      }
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
  Bytes png = PngSignature();
  auto chunk = [&](const std::string& type, const Bytes& data) { PutPngChunk(png, type, data); };
  Bytes header;
  PutBig32(header, width);
  PutBig32(header, height);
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
  PutBig32(z, Adler32(raw.data(), raw.size()));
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
      {"100000 x 1", Png(100000, 1, 8, 6, {0}), PngOutcome::TooBig},
      {"2048 x 2049: more pixels than taken", Png(2048, 2049, 8, 6, {0}), PngOutcome::TooBig},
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

// Tiny files made once and kept as bytes. The RGB ones show one picture,
// Base below: every row under one filter (written with Python's zlib and
// checked against Pillow and ImageMagick), and Adam7 as ImageMagick writes
// it (Sub and Paeth rows). Red stays above 200, so the Average of two
// neighbours overflows a byte, and 3 bytes a pixel tell the left pixel from
// the left byte.
const char* const SubRows =
    "89504e470d0a1a0a0000000d4948445200000020000000200802000000fc18eda3000000b14944415478dab5d3210c825014"
    "85e1f382c3663412894623d14834128946a3d168241a8d4623110a63a350748ca2c160242a374372fbb7976ef8cf5ef85ca1"
    "ef6caef17b4c1dffb8bb523d571feeaed687abdb0f1abdb8ba0ddcd572751be8d470751b78aae2ea36f056ced56da050463b"
    "b8d10eaeb4830bede04c3b48690727dac1917670a01dec69073bda41423b8869075bda41443bd8d00e42dac19a76b0a21d04"
    "b4039f76b0a41d2c68071eeae00702e9c6b19e8e1f160000000049454e44ae426082";
const char* const UpRows =
    "89504e470d0a1a0a0000000d4948445200000020000000200802000000fc18eda3000000b24944415478daed932108023118"
    "468f8303a3d168341a8d46a3d168341a8d46a3d168341a8dc69581accc30c19521ac18af3d1104d1bb243730fcf0a72fbc57"
    "fe97ab0cddc2b4b11d5c17df23f48903d4103dc28cb113dc143f23cc890bd412bdc2acb11bdc16bf23ec8907d411ad3027ec"
    "1977c5df087762495e6465f52e75e36f7b9e945e5405cdd2bf058dd33f0429e86f4122fa4b908efe1424a517b56f2a1d4807"
    "d28174201d4807d28174f08f1d3c000233880d7ccb81570000000049454e44ae426082";
const char* const AverageRows =
    "89504e470d0a1a0a0000000d4948445200000020000000200802000000fc18eda3000000f24944415478dab5d3a10ec23014"
    "85e19b6c241308c4040231814020101313131308c4c4924d201008044d9a664d97a602711e8f97e04d48805a702427692aae"
    "f88ffa92bbbc54063d8759c0e6704bf81542817e0db581dec2ec604bb80abe4668d0efa10ed02d4c073bc01de14f0867f417"
    "a82bb486196127b8007f4300122561963ebfdee3e7f2f73dd132f1ea9f3f3132f2ea71c08ae6d5e380932baf1e07bc5c78f5"
    "3810e4ccabc7815e4ebc7a1c5072643b18d80e3ab68396ede0c076b0673b68d80e6ab6838aeda0643bd8b11d6cd90e366c07"
    "6bb68382ed60c576b0643bc8d90e166c0773b6838ced20653b10aa8337f25f75db6b899ec20000000049454e44ae426082";
const char* const PaethRows =
    "89504e470d0a1a0a0000000d4948445200000020000000200802000000fc18eda3000000634944415478da6339c1f09f9583"
    "0113ddc5264886380b2bc30f56060634741743846c712c1650d174564c0ba86b3aba0554371dc5025a988eb08046a6432da0"
    "9de9200bee624ba654f4d3683e18cd07a3f960341f8ce683d17c309a0f46f3c110c907003d58a06b12cea224000000004945"
    "4e44ae426082";
const char* const Adam7Rows =
    "89504e470d0a1a0a0000000d49484452000000200000002008020000018b1fdd35000000d14944415448c7ed92b10e823010"
    "86bf2625213775e803f4517c74471716668984994436471c0a8810a4a2c4c13697e6bfbf77f75f7b55275a0e78d370a45fcb"
    "8e3abb0d395c6a87754cf6a7a8f17aff40e5a69d0b5887b694355898ecbaa69cb396df66a89cab18c45019a4b717585bca0a"
    "042c08ace2aea790508fff524165691bf2fc03d64223a31aabb84b088c169f101e2da0abbea5409d7887788705ac326e49ca"
    "c48a19b399d74293c06005242023e643fe21f0f5d2ded542b353e94ec0ffa33d4a7b3ece20ce20ce20ce2080bf03448f0cce"
    "c9094d710000000049454e44ae426082";
const char* const KeyedRgb16 =
    "89504e470d0a1a0a0000000d4948445200000020000000201002000000ac8831e00000000674524e53123456789abc89e44e"
    "e6000000664944415478daedd3b10d80201086d17f0667d15598455761169d4d0936b47692bce642f89a2bee6559cb5ecf3e"
    "af368ff6defacf5d52f3ff9a19971e6b665c7aac99f778de9a798fe7ad811862882186186288218618628821861862882186"
    "18628821fe5e1f26165743a9e003dd0000000049454e44ae426082";

Rgba Base(size_t x, size_t y) {
  return {uint8_t(200 + (x + y) % 8 * 5), uint8_t(x * 8 % 256), uint8_t(255 - y * 8), 255};
}

TEST(PngDecoder, EveryFilterAndInterlacingGiveThePicture) {
  struct Case {
    const char* label;
    const char* hex;
  };
  const Case cases[] = {
      {"Sub", SubRows}, {"Up", UpRows}, {"Average", AverageRows}, {"Paeth", PaethRows}, {"Adam7", Adam7Rows}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Bytes png = FromHex(c.hex);
    RgbaPicture p;
    ASSERT_EQ(DecodePng({png.data(), png.size()}, p), PngOutcome::Decoded);
    for (size_t y = 0; y < 32; ++y)
      for (size_t x = 0; x < 32; ++x) ASSERT_EQ(p.pixel[y][x], Base(x, y)) << x << ", " << y;
  }
}

// Grey, every row Paeth, three rows of 0, 5, 10 and 20 and then zeros: where
// two predictions are equally near, the left one wins over the one above,
// and that over the upper left (ImageMagick reads the same rows).
const char* const PaethTies =
    "89504e470d0a1a0a0000000d4948445200000020000000200800000000561125280000005f4944415478daed8ca112c0300c"
    "421189c1d4ecffbfb0a6068319dd3e6072a6c9dde3205cea9ad7a47a8890c385061507634ca084c538102bf48ba67b07dd2c"
    "1acac6ba0df3a1d9898c1c2a5f22d8e250e19b483b54e1634ee1144ee197c20da8a92eb475aa38ec0000000049454e44ae42"
    "6082";
const char* const PaethTiesRows =
    "140014000a0005140a14140a05140a1405050a0a140a000a0a0a0505140000000a00050a140a0a141414050505140505"
    "05050a05050a0a050a14140514050a14140505000a000014140500050014000a050a050500000a0a000a14001405000a";

TEST(PngDecoder, PaethPrefersLeftThenAboveOnATie) {
  Bytes png = FromHex(PaethTies), rows = FromHex(PaethTiesRows);
  RgbaPicture p;
  ASSERT_EQ(DecodePng({png.data(), png.size()}, p), PngOutcome::Decoded);
  for (size_t y = 0; y < 32; ++y)
    for (size_t x = 0; x < 32; ++x) {
      uint8_t v = y < 3 ? rows[32 * y + x] : 0;
      ASSERT_EQ(p.pixel[y][x], (Rgba{v, v, v, 255})) << x << ", " << y;
    }
}

TEST(PngDecoder, SixteenBitSamplesTakeTheHighByteAndTheKeyAllSixteenBits) {
  // Colours by (x + 2y) % 5: the key 1234 5678 9abc, the key with the low
  // byte of blue, green or red one more, and 12ff 5600 9a00.
  Bytes png = FromHex(KeyedRgb16);
  RgbaPicture p;
  ASSERT_EQ(DecodePng({png.data(), png.size()}, p), PngOutcome::Decoded);
  const Rgba keyed{0x12, 0x56, 0x9A, 255};
  const Rgba shown[5] = {{}, keyed, keyed, keyed, keyed};
  for (size_t y = 0; y < 32; ++y)
    for (size_t x = 0; x < 32; ++x) {
      size_t colour = (x + 2 * y) % 5;
      if (colour == 0)
        ASSERT_EQ(p.pixel[y][x].alpha, 0) << x << ", " << y;
      else
        ASSERT_EQ(p.pixel[y][x], shown[colour]) << x << ", " << y;
    }
}

TEST(PngDecoder, AWrongCrcInAnyChunkIsRefused) {
  const Bytes good = FromHex(PaethRows);
  // The last CRC byte of IHDR, IDAT and IEND; the data before each is intact.
  const size_t ihdrCrc = 8 + 8 + 13 + 3, idatCrc = good.size() - 12 - 1, iendCrc = good.size() - 1;
  for (size_t at : {ihdrCrc, idatCrc, iendCrc}) {
    SCOPED_TRACE(at);
    Bytes bad = good;
    bad[at] ^= 0x01;
    RgbaPicture p;
    EXPECT_EQ(DecodePng({bad.data(), bad.size()}, p), PngOutcome::Broken);
  }
  RgbaPicture p;
  EXPECT_EQ(DecodePng({good.data(), good.size()}, p), PngOutcome::Decoded);
}

TEST(PngDecoder, AnIndexMustLieInsideThePalette) {
  // 8-bit indices, every row the index under test; a palette of two.
  for (uint8_t index : {0, 1, 2, 255}) {
    SCOPED_TRACE(int(index));
    Bytes raw;
    for (size_t y = 0; y < 32; ++y) {
      raw.push_back(0);
      raw.insert(raw.end(), 32, index);
    }
    Bytes png = Png(32, 32, 8, 3, raw, {{"PLTE", {1, 2, 3, 4, 5, 6}}});
    RgbaPicture p;
    EXPECT_EQ(DecodePng({png.data(), png.size()}, p), index < 2 ? PngOutcome::Decoded : PngOutcome::Broken);
  }
}

}  // namespace
