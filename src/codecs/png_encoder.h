#pragma once
// Pictures as PNG files: the 32 x 32 picture, or any scaled image of it.
#include <cstdint>
#include <vector>

#include "codecs/scaled_image.h"
#include "model/picture.h"

// PLTE holds the 16 palette entries in order (levels clamped to 0..255);
// transparent cells take a 17th entry that tRNS makes fully transparent, so
// the depth is 8 with transparent cells and 4 without. A hot spot other than
// 0, 0 is kept in a tEXt chunk. Of the row filters and zlib settings tried,
// the smallest result is written.
std::vector<uint8_t> EncodePng(const IconPicture& picture);
// The same for an image of any side.
std::vector<uint8_t> EncodeIndexedPng(const ScaledImage& image, const Palette& palette, int hotSpotX,
                                      int hotSpotY);
// 8-bit red, green, blue and alpha (transparent pixels all zero): the only
// kind icon files may hold as PNG images.
std::vector<uint8_t> EncodeRgbaPng(const ScaledImage& image, const Palette& palette);
// The picture scaled to `side` as an indexed PNG, with the hot spot scaled
// to the first pixel of its block when that lies on the image and within
// the 0..255 a hot spot text holds; otherwise without one.
std::vector<uint8_t> EncodeScaledPng(const IconPicture& picture, size_t side);
