// Placeholder until this module is written.
#include "render/palette_panel.h"
void DrawPalettePanel(Editor&) {}
void DrawMixer(Editor&) {}
