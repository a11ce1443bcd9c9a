// Placeholder until this module is written.
#include "imagefiles/bitmap_importer.h"
int32_t LittleEndianValue(const uint8_t* b) { return b[0] + 256 * b[1] + 65536 * b[2]; }
std::string ImportBitmap(Editor&, int) { return "No file!"; }
