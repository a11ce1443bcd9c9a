#pragma once
// The editor's own icon file: one 32 x 32, 4-bit image with its mask, 766
// bytes, and the 4-bit single-image icons of other programs.
#include <array>
#include <cstdint>
#include <optional>

#include "codecs/byte_span.h"
#include "model/picture.h"

constexpr size_t IconFileSize = 766;

// The 766 bytes of the icon file for a picture, palette and hot spot.
std::array<uint8_t, IconFileSize> EncodeIcon(const IconPicture& picture);
// The picture of a file's first bytes when they hold one image with a
// 40-byte header, 32 wide, 4 bits per pixel (read at fixed offsets, the hot
// spot from bytes 10 and 12); nothing for every other file.
std::optional<IconPicture> DecodeIcon(ByteSpan bytes);
