#include "platform/changed_area.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

bool Covers(const ChangedArea& a, const PixelBox& box) {
  for (const PixelBox& b : a)
    if (box.left >= b.left && box.right <= b.right && box.top >= b.top && box.bottom <= b.bottom) return true;
  return false;
}

TEST(ChangedArea, MergesNearMarksAndKeepsDistantOnesApart) {
  struct Case {
    const char* name;
    std::vector<PixelBox> marks;
    int boxes;
  };
  const Case cases[] = {
      {"one pixel", {{5, 5, 5, 5}}, 1},
      {"inside an earlier one", {{0, 0, 99, 99}, {10, 10, 20, 20}}, 1},
      {"a cell and its outline", {{100, 100, 110, 110}, {99, 99, 111, 111}}, 1},
      {"neighbours", {{0, 0, 31, 31}, {32, 0, 63, 31}}, 1},
      {"the preview and a far cell", {{10, 10, 12, 12}, {400, 300, 410, 310}}, 2},
      {"two rows far apart", {{0, 0, 639, 0}, {0, 479, 639, 479}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChangedArea a;
    for (const PixelBox& m : c.marks) a.Mark(m.left, m.top, m.right, m.bottom);
    EXPECT_EQ(a.Count(), c.boxes);
    for (const PixelBox& m : c.marks) EXPECT_TRUE(Covers(a, m));
  }
}

TEST(ChangedArea, ManyDistantMarksStayFewAndCovered) {
  ChangedArea a;
  std::vector<PixelBox> marks;
  for (int i = 0; i < 40; ++i)
    marks.push_back({(i * 97) % 600, (i * 61) % 440, (i * 97) % 600 + 3, (i * 61) % 440 + 3});
  for (const PixelBox& m : marks) a.Mark(m.left, m.top, m.right, m.bottom);
  EXPECT_LE(a.Count(), ChangedArea::MaxBoxes);
  for (const PixelBox& m : marks) EXPECT_TRUE(Covers(a, m)) << m.left << "," << m.top;
}

// A mark reaching one pixel past an edge of a box it might fall into is
// not inside it: whether that box is the last one marked or an older one.
TEST(ChangedArea, AMarkOnePixelPastABoxIsStillCovered) {
  const PixelBox box{100, 100, 109, 109};
  const PixelBox far{600, 400, 609, 409};
  const PixelBox past[] = {
      {99, 100, 109, 109}, {100, 99, 109, 109}, {100, 100, 110, 109}, {100, 100, 109, 110}};
  for (bool older : {false, true}) {
    for (const PixelBox& m : past) {
      SCOPED_TRACE(testing::Message() << (older ? "older box, " : "last box, ") << m.left << "," << m.top
                                      << "," << m.right << "," << m.bottom);
      ChangedArea a;
      a.Mark(box.left, box.top, box.right, box.bottom);
      if (older) a.Mark(far.left, far.top, far.right, far.bottom);
      a.Mark(m.left, m.top, m.right, m.bottom);
      EXPECT_TRUE(Covers(a, m));
    }
  }
}

TEST(ChangedArea, ColoursAndClear) {
  ChangedArea a;
  EXPECT_TRUE(a.Empty());
  a.MarkColours();
  EXPECT_FALSE(a.Empty());
  EXPECT_TRUE(a.ColoursChanged());
  a.Mark(1, 1, 2, 2);
  a.Clear();
  EXPECT_TRUE(a.Empty());
  EXPECT_EQ(a.Count(), 0);
  EXPECT_FALSE(a.ColoursChanged());
  // A mark where a cleared box was is a new change.
  a.Mark(1, 1, 2, 2);
  EXPECT_EQ(a.Count(), 1);
}

}  // namespace
