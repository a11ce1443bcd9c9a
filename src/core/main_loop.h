#pragma once
// The editor's only control loop.
#include "model/catch_all.h"
#include "model/editor.h"
#include "model/flow.h"

// Runs the loop from its head until a command ends the program. Start-up.
void MainLoop(Editor& ed);
// The loop head: help page if requested, the redraw decision. From here on
// every step of the loop runs under CatchAllHandler. MainLoop, LoopDriver.
void LoopHead(Editor& ed);
// One pass of the loop body (key, pointer, hover, buttons or release).
// Returns Continue for the next pass, Head to go through the head first, or End.
Flow LoopPass(Editor& ed);
// The seven one-time click tests of a new press, in order, none stopping the
// later ones. Called by LoopPass in the first pass of a press.
void ClickActions(Editor& ed);
