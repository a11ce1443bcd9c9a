#pragma once
// A PNG reader for pictures of any colour type and depth, up to the
// decoders' size limits.
#include <cstddef>

#include "imagefiles/byte_span.h"
#include "imagefiles/rgba_picture.h"

enum class PngOutcome { Decoded, NotPng, WrongSize, Broken, TooBig };

struct PngSize {
  size_t width = 0, height = 0;
  int bitsPerPixel = 0;
};

// The eight-byte signature.
bool HasPngSignature(ByteSpan file);
// The IHDR check alone: NotPng, Broken (no valid header), TooBig (past the
// size limits) or Decoded, with `size` set.
PngOutcome PngHeader(ByteSpan file, PngSize& size);
// The whole file, which must hold a 32 x 32 picture (else WrongSize).
PngOutcome DecodePng(ByteSpan file, RgbaPicture& out);
// The whole file at its own size. The unpacked data is limited to what the
// header's size and type need.
PngOutcome DecodePngImage(ByteSpan file, RgbaImage& out);
