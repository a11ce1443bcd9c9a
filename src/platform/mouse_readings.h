#pragma once
// What the window's and the browser's mouse readings share: the buttons
// latched between polls, the ranges readings are confined to, and the last
// reading, which tells a waiting platform whether anything changed.
#include "platform/button_latch.h"
#include "platform/display.h"
#include "platform/mouse.h"

class MouseReadings {
 public:
  ButtonLatch latch;

  void SetHorizontalRange(int minimum, int maximum);
  void SetVerticalRange(int minimum, int maximum);
  // Whether a reading with the pointer at this screen pixel would differ
  // from the last one.
  bool WouldChange(int x, int y) const;
  // The reading with the pointer at this screen pixel, its buttons from the latch.
  MouseReading Take(int x, int y);
  bool AnyTaken() const { return taken_; }

 private:
  MouseReading last_;
  bool taken_ = false;
  int hMin_ = 0, hMax_ = ScreenWidth - 1, vMin_ = 0, vMax_ = ScreenHeight - 1;
};
