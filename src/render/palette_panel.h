#pragma once
// The palette panel and the colour mixer.
#include "model/editor.h"

// Draws the right region; popping in clears SelectedChannel.
void DrawPalettePanel(Editor& ed);
// The swatch, the R/G/B readout and the channel arrows; clamps the current
// entry to 0..255. Does nothing while the panel is in.
void DrawMixer(Editor& ed);
