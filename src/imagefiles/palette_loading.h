#pragma once
// A palette file taken into the editor's 16 levels.
#include <string>

#include "model/editor.h"

// Sets the first levels from the palette file `name` (all 16, or as many as
// it holds) and programs them; the picture, the hot spot, FileName and the
// mode stay. Returns the result message, "Palette loaded (16 colours)" and
// the like; after a refusal nothing has changed.
std::string LoadPaletteFile(Editor& ed, const std::string& name);
