#pragma once
// A PNG reader for 32 x 32 pictures of any colour type and depth.
#include <array>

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

// A decoded file with what it holds beside the colours.
struct PngPicture {
  RgbaPicture rgba;
  bool indexed = false;                             // colour type 3
  std::array<std::array<uint8_t, 32>, 32> index{};  // index[y][x], for an indexed file
  std::array<Rgba, 256> palette{};                  // PLTE with tRNS alpha
  size_t paletteSize = 0;
  bool hasHotSpot = false;
  int hotSpotX = 0, hotSpotY = 0;
};
PngOutcome DecodePng(ByteSpan file, PngPicture& out);
