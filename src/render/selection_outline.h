#pragma once
// The selection's dashed outline on the grid lines around it.
#include "model/editor.h"

// Draws the outline of a selection that still holds, clipped to the grid.
void DrawSelectionOutline(Editor& ed);
// Puts plain grid lines back where the outline of that rectangle was; the
// marks that share them are the caller's to redraw.
void ClearSelectionOutline(Editor& ed, int x, int y, int width, int height);
