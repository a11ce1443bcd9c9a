#pragma once
// The palette table and its transfer to the display's colour registers.
#include "model/editor.h"

extern const Palette DefaultPalette;

// Stores red, green, blue into entry index (0..15); touches no hardware.
// Called by ResetPalette and the icon reader.
void SetPaletteEntry(Editor& ed, int index, int32_t red, int32_t green, int32_t blue);
// Loads the default palette and programs it. Start-up, New, failed loads, Quit.
void ResetPalette(Editor& ed);
// Writes all 16 entries to their colour registers as level / 4. Called after
// every palette change and after returning from the help page.
void ProgramPalette(Editor& ed);
