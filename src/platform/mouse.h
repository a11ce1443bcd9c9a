#pragma once
// The mouse driver: position in 640 x 480 pixels and a button mask.

struct MouseReading {
  int buttons = 0;  // bit 0 left, bit 1 right
  int x = 0;
  int y = 0;
  bool shift = false;  // Shift held at the reading
};

class Mouse {
 public:
  virtual ~Mouse() = default;
  // Reads the position and the buttons. A press that began and ended since
  // the last reading is still reported once as down.
  virtual MouseReading ReadMouse() = 0;
  // Confines later readings to these pixel ranges.
  virtual void SetHorizontalRange(int minimum, int maximum) = 0;
  virtual void SetVerticalRange(int minimum, int maximum) = 0;
};
