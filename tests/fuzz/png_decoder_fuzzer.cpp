// libFuzzer target: arbitrary bytes as a PNG file. A decoded picture has
// the size its header states, within the decoders' limits, and a 32 x 32
// one decodes the same through both entry points.
#include <cstddef>
#include <cstdint>

#include "codecs/png_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ByteSpan file{data, size};
  PngPicture picture;
  const PngOutcome outcome = DecodePng(file, picture);
  PngSize header;
  const PngOutcome headerOutcome = PngHeader(file, header);
  if (outcome == PngOutcome::NotPng && HasPngSignature(file)) __builtin_trap();
  if (outcome != PngOutcome::Decoded) return 0;
  const RgbaImage& image = picture.rgba;
  if (headerOutcome != PngOutcome::Decoded || header.width != image.width || header.height != image.height ||
      !SizeWithinLimits(image.width, image.height) || image.pixels.size() != image.width * image.height)
    __builtin_trap();
  if (picture.indexed && picture.index.size() != image.pixels.size()) __builtin_trap();

  RgbaPicture small;
  const PngOutcome smallOutcome = DecodePng(file, small);
  const bool square = image.width == 32 && image.height == 32;
  if (smallOutcome != (square ? PngOutcome::Decoded : PngOutcome::WrongSize)) __builtin_trap();
  if (square)
    for (size_t y = 0; y < 32; ++y)
      for (size_t x = 0; x < 32; ++x)
        if (!(small.pixel[y][x] == image.At(x, y))) __builtin_trap();
  return 0;
}
