#include "platform/changed_area.h"

#include <algorithm>

namespace {

PixelBox Union(const PixelBox& a, const PixelBox& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// The pixels the union of two boxes adds to both of them.
int64_t Waste(const PixelBox& a, const PixelBox& b) { return Union(a, b).Area() - a.Area() - b.Area(); }

}  // namespace

void ChangedArea::MarkElsewhere(int left, int top, int right, int bottom) {
  const PixelBox box{left, top, right, bottom};
  // Most marks repeat or touch the last one (a cell, its outline, the pointer).
  for (int i = count_ - 1; i >= 0; --i) {
    PixelBox& b = boxes_[i];
    if (box.left >= b.left && box.right <= b.right && box.top >= b.top && box.bottom <= b.bottom) {
      hot_ = i;
      return;
    }
    if (Waste(b, box) <= MergeSlack) {
      b = Union(b, box);
      hot_ = i;
      return;
    }
  }
  if (count_ == MaxBoxes) MergeCheapestPair();
  hot_ = count_;
  boxes_[count_++] = box;
}

void ChangedArea::MergeCheapestPair() {
  int bestA = 0, bestB = 1;
  int64_t best = INT64_MAX;
  for (int a = 0; a < count_; ++a)
    for (int b = a + 1; b < count_; ++b) {
      int64_t w = Waste(boxes_[a], boxes_[b]);
      if (w < best) best = w, bestA = a, bestB = b;
    }
  boxes_[bestA] = Union(boxes_[bestA], boxes_[bestB]);
  boxes_[bestB] = boxes_[--count_];
}
