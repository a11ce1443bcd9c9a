#include "support/loop_driver.h"

#include "core/main_loop.h"

void LoopDriver::Passes(int n) {
  for (int i = 0; i < n && !ended; ++i) {
    if (atHead) {
      LoopHead(ed);
      atHead = false;
    }
    Flow f = LoopPass(ed);
    if (f == Flow::Head) atHead = true;
    if (f == Flow::End) ended = true;
  }
}
