#pragma once
// A PNG reader for 32 x 32 pictures of any colour type and depth.
#include "imagefiles/byte_span.h"
#include "imagefiles/rgba_picture.h"

enum class PngOutcome { Decoded, NotPng, WrongSize, Broken };

// The eight-byte signature.
bool HasPngSignature(ByteSpan file);
// The IHDR check alone: NotPng, Broken (no valid header), WrongSize or
// Decoded (a 32 x 32 header). bitsPerPixel is set for a 32 x 32 header.
PngOutcome PngHeader(ByteSpan file, int& bitsPerPixel);
// The whole file. The unpacked data is limited to what a 32 x 32 picture of
// the header's type needs, so nothing is allocated past a few kilobytes.
PngOutcome DecodePng(ByteSpan file, RgbaPicture& out);
