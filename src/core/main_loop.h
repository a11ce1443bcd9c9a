#pragma once
// The editor's only control loop.
#include "core/editor.h"
#include "core/flow.h"

// Runs the loop from its head until a command ends the program.
void MainLoop(Editor& ed);
// The loop head: help page if requested, the redraw decision.
void LoopHead(Editor& ed);
// One pass of the loop body (key, pointer, hover, buttons or release).
// Returns Continue for the next pass, Head to go through the head first, or End.
Flow LoopPass(Editor& ed);
// The seven one-time click tests of a new press, in order. Called by LoopPass.
void ClickActions(Editor& ed);
