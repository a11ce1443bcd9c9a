#pragma once
// A 32 x 32 picture of 8-bit red, green, blue and alpha, as decoded from a
// file before its colours are numbered for the editor; and a decoded image
// of any size, before it is fitted to the grid.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct Rgba {
  uint8_t red = 0, green = 0, blue = 0, alpha = 0;
  bool operator==(const Rgba& o) const {
    return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
  }
};

// Alpha below this shows as a transparent cell.
constexpr uint8_t OpaqueAlpha = 128;

struct RgbaPicture {
  std::array<std::array<Rgba, 32>, 32> pixel{};  // pixel[y][x], y 0 at the top
};

// No decoder makes an image of more pixels than this, nor wider or higher
// than LargestSide: 4 megapixels need 16 MiB, more memory than the biggest
// icon needs by far.
constexpr size_t LargestPixels = size_t(1) << 22, LargestSide = 4096;

struct RgbaImage {
  size_t width = 0, height = 0;
  std::vector<Rgba> pixels;  // rows from the top, each left to right

  void Resize(size_t w, size_t h) {
    width = w;
    height = h;
    pixels.assign(w * h, Rgba{});
  }
  Rgba& At(size_t x, size_t y) { return pixels[y * width + x]; }
  const Rgba& At(size_t x, size_t y) const { return pixels[y * width + x]; }
};

// True for a size the decoders take.
inline bool SizeWithinLimits(uint64_t width, uint64_t height) {
  return width > 0 && height > 0 && width <= LargestSide && height <= LargestSide &&
         width * height <= LargestPixels;
}
