#include "platform/display.h"

ColourRegister DefaultColourRegister(int reg) {
  auto level = [reg](int high_bit, int low_bit) {
    return uint8_t(((reg >> high_bit) & 1) * 42 + ((reg >> low_bit) & 1) * 21);
  };
  return ColourRegister{level(2, 5), level(1, 4), level(0, 3)};
}

bool RegisterChangesColours(const ColourRegister& before, const ColourRegister& after, int reg) {
  if (before.red == after.red && before.green == after.green && before.blue == after.blue) return false;
  for (int shown : ColourRegisterMap)
    if (shown == reg) return true;
  return false;
}
