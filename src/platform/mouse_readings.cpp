#include "platform/mouse_readings.h"

#include <algorithm>
#include <utility>

void MouseReadings::SetHorizontalRange(int minimum, int maximum) {
  if (minimum > maximum) std::swap(minimum, maximum);
  hMin_ = std::clamp(minimum, 0, ScreenWidth - 1);
  hMax_ = std::clamp(maximum, 0, ScreenWidth - 1);
}

void MouseReadings::SetVerticalRange(int minimum, int maximum) {
  if (minimum > maximum) std::swap(minimum, maximum);
  vMin_ = std::clamp(minimum, 0, ScreenHeight - 1);
  vMax_ = std::clamp(maximum, 0, ScreenHeight - 1);
}

bool MouseReadings::WouldChange(int x, int y) const {
  return latch.Pending() || std::clamp(x, hMin_, hMax_) != last_.x || std::clamp(y, vMin_, vMax_) != last_.y;
}

MouseReading MouseReadings::Take(int x, int y) {
  last_ = {latch.Read(), std::clamp(x, hMin_, hMax_), std::clamp(y, vMin_, vMax_)};
  taken_ = true;
  return last_;
}
