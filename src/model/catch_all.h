#pragma once
// The editor's policy for unexpected failures: a failing step is skipped and
// its caller goes on after it, so no fault ends the program or shows an error.

// A build without exceptions (the page's) has nothing to catch: a failure
// there ends the program.

// Runs one step. An unexpected failure inside it ends the step there; the
// editor neither stops nor reports it. Used around every step of the loop,
// each region of the full redraw and each step of a command.
template <typename Step>
void CatchAllHandler(Step&& step) noexcept {
#if defined(__cpp_exceptions)
  try {
    step();
  } catch (...) {
  }
#else
  step();
#endif
}

// Runs a step that yields a value; where the step fails, the fallback stands.
template <typename T, typename Step>
T CatchAllHandler(T fallback, Step&& step) noexcept {
#if defined(__cpp_exceptions)
  try {
    return step();
  } catch (...) {
    return fallback;
  }
#else
  (void)fallback;
  return step();
#endif
}
