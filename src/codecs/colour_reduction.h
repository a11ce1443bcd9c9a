#pragma once
// Pictures of more colours than the editor's 16 brought down to 16 without
// dithering: the opaque pixels' colours are clustered by k-means (started
// from a variance-splitting cut and from a farthest-point choice, refined
// point by point until no move lowers the squared error), white is kept as
// it is when the picture uses it, and every pixel takes the nearest of the
// resulting colours. The same picture always gives the same colours.
#include <cstddef>

#include "codecs/rgba_picture.h"

// True when the opaque pixels use more colours than the editor can number:
// more than 16, white counted.
bool HasTooManyColours(const RgbaPicture& picture);
// Replaces each opaque pixel's colour by its cluster's; false, with the
// picture unchanged, when it has few enough colours already.
bool ReduceColours(RgbaPicture& picture);
