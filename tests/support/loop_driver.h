#pragma once
// Drives the real main loop from tests, pass by pass, as MainLoop does.
#include "model/editor.h"
#include "model/flow.h"

struct LoopDriver {
  Editor& ed;
  bool atHead = true;  // the next pass goes through the loop head first
  bool ended = false;  // a command ended the program

  explicit LoopDriver(Editor& e) : ed(e) {}
  // Runs up to n passes of the loop body, through the head where a step
  // asked for it. Stops early when the program ends.
  void Passes(int n);
};
