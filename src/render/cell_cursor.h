#pragma once
// The keyboard's cell cursor on the grid: a white ring around a black one
// inside the cell, two pixels in from its border, so that the cell's colour,
// the last-cell outline and the hot-spot mark all stay in sight.
#include "model/editor.h"

// Draws the ring at (CursorX, CursorY) while it is shown on the grid.
void DrawCellCursor(Editor& ed);
// Puts the cell's own pixels back where the ring was.
void EraseCellCursor(Editor& ed);
// The grid is out and shows cells (not the Sketch Pad).
bool GridShowsCells(const EditorState& s);
