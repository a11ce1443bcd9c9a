#pragma once
// Writing 8-bit RGB or RGBA pictures as PNG files (libpng), for the screen
// dumps of the headless platform and the application icon.
#include <cstdint>
#include <string>
#include <vector>

// Writes `pixels` (rows top first, `channels` 3 or 4 bytes a pixel) to path.
// Returns false when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, int channels,
              const std::vector<uint8_t>& pixels);
