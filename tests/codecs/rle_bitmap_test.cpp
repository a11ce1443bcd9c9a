// Run-length bitmap data: each kind of code, and data that runs off the
// picture or never ends.
#include "codecs/rle_bitmap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(RunLength, EachCodeFillsItsPixels) {
  // A picture 4 wide and 3 high; rows in file order.
  struct Case {
    const char* label;
    int bits;
    Bytes data;
    Bytes pixels;
  };
  const Case cases[] = {
      {"runs and ends of row",
       8,
       {4, 7, 0, 0, 2, 1, 2, 2, 0, 0, 4, 3, 0, 1},
       {7, 7, 7, 7, 1, 1, 2, 2, 3, 3, 3, 3}},
      {"a literal padded to a word", 8, {0, 3, 5, 6, 7, 0, 1, 8, 0, 1}, {5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"a jump leaves zeros", 8, {1, 9, 0, 2, 2, 1, 1, 4, 0, 1}, {9, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0}},
      {"an early end leaves zeros", 8, {2, 5, 0, 1}, {5, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"4-bit runs alternate", 4, {3, 0x12, 0, 0, 4, 0x33, 0, 1}, {1, 2, 1, 0, 3, 3, 3, 3, 0, 0, 0, 0}},
      {"a 4-bit literal of three", 4, {0, 3, 0x45, 0x60, 0, 1}, {4, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<uint8_t> out;
    ASSERT_TRUE(DecodeRle({c.data.data(), c.data.size()}, c.bits, 4, 3, out));
    EXPECT_EQ(out, c.pixels);
  }
}

TEST(RunLength, BrokenDataIsRefused) {
  const std::pair<const char*, Bytes> cases[] = {
      {"no end of picture", {4, 1, 0, 0}},
      {"a run past the row", {5, 1, 0, 1}},
      {"a literal past the row", {2, 1, 0, 3, 1, 2, 3, 0, 0, 1}},
      {"a literal past the data", {0, 4, 1, 2}},
      {"a jump past the right edge", {0, 2, 5, 0, 0, 1}},
      {"a jump below the picture", {0, 2, 0, 4, 0, 1}},
      {"a jump cut short", {0, 2, 1}},
      {"rows past the last", {0, 0, 0, 0, 0, 0, 1, 1, 0, 1}},
      {"an odd byte", {0}},
  };
  for (const auto& [label, data] : cases) {
    SCOPED_TRACE(label);
    std::vector<uint8_t> out;
    EXPECT_FALSE(DecodeRle({data.data(), data.size()}, 8, 4, 3, out));
  }
}

}  // namespace
