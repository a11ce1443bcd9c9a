// Placeholder until this module is written.
#include "core/main_loop.h"
void MainLoop(Editor&) {}
void LoopHead(Editor&) {}
Flow LoopPass(Editor&) { return Flow::End; }
void ClickActions(Editor&) {}
