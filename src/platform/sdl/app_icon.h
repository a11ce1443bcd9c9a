#pragma once
// The application icon (data/tesselyn.ico) as 32 x 32 pixels 0xAARRGGBB,
// row by row from the top; made at build time by tools/ico_to_pixels.
#include <cstdint>

constexpr int AppIconSize = 32;
extern const uint32_t AppIconPixels[AppIconSize * AppIconSize];
