#include "platform/button_latch.h"

namespace {

int Slot(int bit) { return bit == 2 ? 1 : bit == 1 ? 0 : -1; }

}  // namespace

void ButtonLatch::Press(int bit) {
  int slot = Slot(bit);
  if (slot < 0) return;
  Button& b = buttons_[slot];
  if (b.down) return;
  b.down = true;
  if (++b.pending > MaxPending) b.pending -= 2;
}

void ButtonLatch::Release(int bit) {
  int slot = Slot(bit);
  if (slot < 0) return;
  Button& b = buttons_[slot];
  if (!b.down) return;
  b.down = false;
  if (++b.pending > MaxPending) b.pending -= 2;
}

bool ButtonLatch::Pending() const { return buttons_[0].pending > 0 || buttons_[1].pending > 0; }

int ButtonLatch::Read() {
  int mask = 0;
  for (int slot = 0; slot < 2; ++slot) {
    Button& b = buttons_[slot];
    if (b.pending > 0) {
      b.reported = !b.reported;
      --b.pending;
    } else {
      b.reported = b.down;
    }
    if (b.reported) mask |= 1 << slot;
  }
  return mask;
}

void ButtonLatch::Forget() {
  for (Button& b : buttons_) {
    b.pending = 0;
    b.reported = b.down;
  }
}
