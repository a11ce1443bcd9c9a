#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/font8x16.h"

namespace {

bool Blank(int code) {
  const uint8_t* rows = GlyphRows(uint8_t(code));
  for (int j = 0; j < GlyphHeight; ++j)
    if (rows[j]) return false;
  return true;
}

std::string RowsOf(int code) {
  return std::string(reinterpret_cast<const char*>(GlyphRows(uint8_t(code))), 16);
}

TEST(Font, CoversAsciiLatin1AndTheTriangles) {
  for (int code = 0; code < 256; ++code) {
    const bool drawn = (code >= 33 && code <= 126) || (code >= 161 && code <= 255 && code != 173) ||
                       code == 16 || code == 17;
    const bool blank = code < 16 || (code > 17 && code <= 32) || (code >= 127 && code <= 160);
    if (drawn || blank) {
      EXPECT_EQ(Blank(code), blank) << code;
    }
  }
}

TEST(Font, PrintableAsciiGlyphsAreDistinct) {
  // Screen text is read back by glyph; two equal glyphs would be ambiguous.
  std::set<std::string> seen;
  for (int code = 32; code <= 126; ++code) EXPECT_TRUE(seen.insert(RowsOf(code)).second) << char(code);
  EXPECT_TRUE(seen.insert(RowsOf(16)).second);
  EXPECT_TRUE(seen.insert(RowsOf(17)).second);
  EXPECT_NE(RowsOf('e'), RowsOf(0xE9));
}

TEST(Font, TrianglesPointRightAndLeft) {
  // The right-pointing glyph is the left-pointing one mirrored.
  for (int j = 0; j < GlyphHeight; ++j) {
    uint8_t left = GlyphRows(17)[j], mirrored = 0;
    for (int i = 0; i < 8; ++i)
      if (left & (1 << i)) mirrored |= uint8_t(0x80 >> i);
    EXPECT_EQ(GlyphRows(16)[j], mirrored) << j;
  }
}

}  // namespace
