#pragma once
// The hot spot in a PNG file: a tEXt chunk of our own keyword whose text is
// the column and the row, "5,9".
#include <cstdint>
#include <vector>

#include "codecs/byte_span.h"

// The tEXt chunk's data for a hot spot (each value as one byte, as the
// icon file keeps it).
std::vector<uint8_t> HotSpotText(int hotSpotX, int hotSpotY);
// True when the tEXt data is our hot spot, which is then stored.
bool ReadHotSpot(ByteSpan text, int& hotSpotX, int& hotSpotY);
