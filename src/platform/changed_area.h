#pragma once
// What the drawing layer changed on a raster since the window last showed
// it: a few boxes of pixels, merged when close, and whether the colours shown
// for the indices changed. The window (SDL or the browser canvas) sends only
// these and then clears them. Marks may cover more than changed, never less.
#include <cstdint>

struct PixelBox {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive
  int64_t Area() const { return int64_t(right - left + 1) * (bottom - top + 1); }
};

class ChangedArea {
 public:
  // More boxes than this are merged with their cheapest neighbour.
  static constexpr int MaxBoxes = 8;
  // Two boxes become one when their union wastes at most this many pixels:
  // one more rectangle to send costs about as much as converting these.
  static constexpr int64_t MergeSlack = 4096;

  // A box already clipped to the raster (left <= right, top <= bottom).
  void Mark(int left, int top, int right, int bottom) {
    // Most marks fall inside the box the one before went to (a panel's
    // lines, a cell and its outline): that costs a redraw little.
    const PixelBox& h = boxes_[hot_];
    if (hot_ < count_ && left >= h.left && right <= h.right && top >= h.top && bottom <= h.bottom) return;
    MarkElsewhere(left, top, right, bottom);
  }
  void MarkColours() { colours_ = true; }

  bool Empty() const { return count_ == 0 && !colours_; }
  bool ColoursChanged() const { return colours_; }
  int Count() const { return count_; }
  const PixelBox* begin() const { return boxes_; }
  const PixelBox* end() const { return boxes_ + count_; }
  void Clear() {
    count_ = 0;
    colours_ = false;
  }

 private:
  void MarkElsewhere(int left, int top, int right, int bottom);
  void MergeCheapestPair();

  PixelBox boxes_[MaxBoxes];
  int count_ = 0;
  int hot_ = 0;  // the box the last mark went to
  bool colours_ = false;
};
