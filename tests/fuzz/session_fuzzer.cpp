// libFuzzer target: arbitrary bytes as a session of keys, mouse moves and
// presses through the real main loop on the headless platform, undo, redo,
// the picture commands, saves and loads among them. Afterwards everything is undone and
// redone again, which must give back the session's last picture exactly,
// with the history inside its bounds. Built and run by scripts/fuzz.sh.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/main_loop.h"
#include "model/coords.h"
#include "model/picture_state.h"
#include "support/memory_files.h"
#include "support/picture_equality.h"

namespace {

const std::string Keys[] = {
    "\x1a",
    "\x19",
    CtrlShiftZKey,
    std::string("\0=", 2),
    std::string("\0>", 2),
    std::string("\0?", 2),
    std::string("\0@", 2),
    std::string("\0A", 2),
    std::string("\0B", 2),
    std::string("\0C", 2),
    std::string("\0D", 2),
    "r",
    "g",
    "b",
    "7",
    "+",
    "-",
    "\b",
    std::string("\0S", 2),
    "\r",
    "\x1b",
    " ",
    "\x0c",
    "\x13",
    "a",
    "\x07",
};

struct World : MemoryWorld {
  // One pass, through the head when the last one asked for it; false once
  // the editor has ended.
  bool atHead = true;
  bool Pass() {
    if (atHead) LoopHead(ed);
    Flow f = LoopPass(ed);
    atHead = f == Flow::Head;
    return f != Flow::End;
  }
  bool Key(const std::string& k) {
    hp.QueueKey(k);
    return Pass();
  }
};

// Walks the whole history back and forth; traps where it does not return.
void CheckHistory(World& w) {
  const History& h = w.ed.history;
  if (h.done > h.steps.size() || h.steps.size() > HistoryCapacity || h.bytes > HistoryByteBudget)
    __builtin_trap();
  // A channel chosen during an entry takes the first Esc.
  for (int i = 0; i < 2 && !w.ed.state.EntryMode.empty(); ++i)
    if (!w.Key("\x1b")) return;
  const PictureState last = CapturePicture(w.ed);
  const size_t done = h.done;
  // On the Sketch Pad, undo and redo take its strokes back and give them
  // again before they reach the history.
  for (size_t presses = done + w.ed.sketch.shown.size(); presses > 0 && h.done > 0; --presses)
    if (!w.Key("\x1a")) return;
  if (h.done != 0) __builtin_trap();
  for (size_t presses = done + w.ed.sketch.undone.size(); presses > 0 && h.done < done; --presses)
    if (!w.Key("\x19")) return;
  if (h.done != done || CapturePicture(w.ed) != last) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World w;
  int x = 320, y = 240, buttons = 0;
  for (size_t i = 0; i + 1 < size; i += 2) {
    const uint8_t op = data[i], arg = data[i + 1];
    switch (op % 4) {
      case 0:
        w.hp.QueueKey(Keys[arg % std::size(Keys)]);
        break;
      case 1:  // a cell of the grid, mostly
        x = ToPixelX(w.ed, (arg % 34) - 1 + 0.5);
        y = ToPixelY(w.ed, (arg / 34 % 8) * 4 + (op >> 2) % 4 + 0.5);
        break;
      case 2:  // the arrows, the menu, the palette and mixer
        x = arg * 5 / 2;
        y = (op >> 2) * 8;
        break;
      default:
        buttons = arg % 4;
        w.hp.time += (op >> 2) / 32.0;
    }
    w.hp.SetMouse(x, y, buttons);
    if (!w.Pass()) return 0;
  }
  w.hp.SetMouse(x, y, 0);
  if (w.Pass()) CheckHistory(w);
  return 0;
}
