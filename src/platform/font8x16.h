#pragma once
// The 8 x 16 character set of the graphics screen: printable ASCII, Latin-1
// 160..255, and the triangles at 16 (right) and 17 (left); other codes blank.
#include <cstdint>

constexpr int GlyphWidth = 8;
constexpr int GlyphHeight = 16;

// The 16 rows of a code's glyph, top row first, bit 7 the leftmost pixel.
// Used by RasterGlyph and by the tests that read text back off the screen.
const uint8_t* GlyphRows(uint8_t code);
