#pragma once
// Redrawing what a change of the picture touched, no more.
#include "model/editor.h"
#include "model/picture_state.h"

// Leaves the screen as a full redraw of the new state would show it.
void RedrawPictureChanges(Editor& ed, const PictureChanges& changes);

// The Sketch Pad drawn afresh with the strokes it holds, as they were drawn.
void RedrawSketchPad(Editor& ed);
// One stroke over the pad.
void DrawSketchStroke(Editor& ed, const SketchStroke& stroke);
