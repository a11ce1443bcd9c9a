#pragma once
// Painting, colour picking and Sketch Pad drawing on the central panel.
#include "model/editor.h"

// Paints, picks (with the double right press that moves the hot spot) or
// draws on the Sketch Pad, when the pointer is on the grid and the matrix is
// out. Called by the main loop while a button is down.
void PaintStep(Editor& ed);
// Ends the left press of a tool when the buttons come up: a shape is made.
// Called by the main loop in the first pass with no button down.
void ReleaseStep(Editor& ed);
