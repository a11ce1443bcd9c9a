#pragma once
// Quit, reached from the menu, Esc and the window's close button.
#include "model/editor.h"
#include "model/flow.h"

// Asks, then ends the program (End) or declines (Head, redraw skipped).
Flow QuitCommand(Editor& ed);
