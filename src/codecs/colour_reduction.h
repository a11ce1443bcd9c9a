#pragma once
// Pictures of more colours than the editor's 16 brought down to 16 without
// dithering: the opaque pixels' colours are clustered by k-means (started
// from a variance-splitting cut, a farthest-point choice and, as far as a
// fixed amount of work allows, greedy k-means++ choices from a fixed random
// sequence; each refined point by point until no move lowers the squared
// error, then improved on whole levels by moving one centre at a time to
// the worst-served colour), white is kept as it is when the picture uses
// it, and every pixel takes the nearest of the resulting colours. The same
// picture always gives the same colours.
#include <cstddef>

#include "codecs/rgba_picture.h"

// True when the opaque pixels use more colours than the editor can number:
// more than 16, white counted.
bool HasTooManyColours(const RgbaPicture& picture);
// Replaces each opaque pixel's colour by its cluster's; false, with the
// picture unchanged, when it has few enough colours already.
bool ReduceColours(RgbaPicture& picture);
