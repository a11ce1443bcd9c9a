#pragma once
// Redrawing what a change of the picture touched, no more.
#include "core/editor.h"
#include "core/picture_state.h"

// Leaves the screen as a full redraw of the new state would show it.
void RedrawPictureChanges(Editor& ed, const PictureChanges& changes);
