#pragma once
// The mode after a picture load: one rule for start-up, Load, New and Revert.
#include "model/editor.h"

// What a refused load does to the palette: the Load command puts the default
// back; start-up and Revert keep it as the load left it.
enum class RefusedLoadPalette { Reset, AsLeft };

// Takes StatusMessage as the load's result: the icon grid and its preview
// when the picture loaded, else the Sketch Pad, its palette as `palette`
// says. Draws nothing but the reset palette's colours.
void ModeAfterLoad(Editor& ed, RefusedLoadPalette palette);
