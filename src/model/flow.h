#pragma once
// Where control goes after a step of the main loop.
enum class Flow {
  Continue,  // on with the next pass of the loop body
  Head,      // back to the loop head (help page, redraw decision)
  End,       // end the program
};
