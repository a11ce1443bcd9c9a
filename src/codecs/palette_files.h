#pragma once
// Palette files as people keep them: GIMP (.gpl), JASC-PAL (.pal) and plain
// lists of RRGGBB lines (.hex).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "codecs/byte_span.h"
#include "model/picture.h"

using PaletteColour = std::array<uint8_t, 3>;

// A name ending in .gpl, .pal or .hex, in any case.
bool IsPaletteFileName(const std::string& name);

// The colours of a palette file, known by its first line ("GIMP Palette",
// "JASC-PAL", else a list of hex colours), whatever its name. Blanks and tabs
// separate, CRLF ends lines as well as LF, and a "#" may stand before a hex
// colour. False when the file is broken; `problem` then says where.
bool ReadPaletteFile(ByteSpan file, std::vector<PaletteColour>& colours, std::string& problem);

// The 16 levels (clamped to 0..255) in the format the name's ending names.
std::vector<uint8_t> PaletteFileBytes(const Palette& palette, const std::string& name);
