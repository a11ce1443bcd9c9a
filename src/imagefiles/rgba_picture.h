#pragma once
// A 32 x 32 picture of 8-bit red, green, blue and alpha, as decoded from a
// file before its colours are numbered for the editor.
#include <array>
#include <cstdint>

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
