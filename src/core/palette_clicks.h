#pragma once
// Palette and colour-mixer clicks.
#include "model/editor.h"

// Click test 5: choose the painting colour, transparency, or (right button)
// the colour transparent pixels show in the preview.
void PaletteClick(Editor& ed);
// Click test 6: select a channel, step a level, or clear the selection.
void MixerClick(Editor& ed);
