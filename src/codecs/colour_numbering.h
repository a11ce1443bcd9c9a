#pragma once
// How pictures of more than 4 bits (and bitmaps) take the editor's 16
// colours: white is always colour 15; the others are numbered 0, 1, 2, ...
// in the order the picture first uses them, from the bottom row up and left
// to right; a 17th colour (a 16th beside white) is refused.
#include "codecs/rgba_picture.h"
#include "model/picture.h"

constexpr int NoColour = -1;

struct ColourNumbering {
  int limit = 15;  // the highest number first use may give; 14 beside white
  int assigned = 0;
};

// A colour the picture's table holds: white takes colour 15 at once (and
// palette entry 15); any other colour has none until it is first used.
int TableColour(ColourNumbering& n, Palette& palette, int red, int green, int blue);
// The number for a colour used for the first time, its palette entry set;
// NoColour when no number is left.
int NumberFirstUse(ColourNumbering& n, Palette& palette, int red, int green, int blue);
// A decoded picture into cells and palette entries by that rule, colour by
// colour value; alpha below OpaqueAlpha gives a transparent cell. False when
// the picture has too many colours; cells and palette are then partly set.
bool NumberPicture(const RgbaPicture& picture, IconImage& icon, Palette& palette);
