#pragma once
// The bitmap importer for 32 x 32, 4- and 8-bit uncompressed files.
#include <cstdint>
#include <string>

#include "model/editor.h"

// b0 + 256 b1 + 65536 b2.
int32_t LittleEndianValue(const uint8_t* bytes);
// Imports the file open as `handle` (LoadIcon opened it); closes it on every
// path and returns the result message.
std::string ImportBitmap(Editor& ed, int handle);
