#pragma once
// A PNG reader for pictures of any colour type and depth, up to the
// decoders' size limits.
#include <array>
#include <cstddef>
#include <vector>

#include "codecs/byte_span.h"
#include "codecs/rgba_picture.h"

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

// A decoded file with what it holds beside the colours.
struct PngPicture {
  RgbaImage rgba;
  bool indexed = false;        // colour type 3
  std::vector<uint8_t> index;  // row by row from the top, for an indexed file
  std::array<Rgba, 256> palette{};  // PLTE with tRNS alpha
  size_t paletteSize = 0;
  bool hasHotSpot = false;
  int hotSpotX = 0, hotSpotY = 0;
};
// The whole file at its own size. The unpacked data is limited to what the
// header's size and type need.
PngOutcome DecodePng(ByteSpan file, PngPicture& out);
