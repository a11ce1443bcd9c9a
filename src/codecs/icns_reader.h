#pragma once
// The macOS icon file (ICNS) reader: PNG entries and the older 24-bit
// run-length entries with their 8-bit masks; JPEG 2000 entries are passed
// over.
#include <cstddef>

#include "codecs/byte_span.h"
#include "codecs/png_decoder.h"

// The first four bytes.
bool HasIcnsSignature(ByteSpan file);

enum class IcnsOutcome { Decoded, Broken, TooBig };

struct IcnsImage {
  PngPicture picture;  // a run-length entry gives only `rgba`
  size_t images = 0;   // entries that could be decoded
};

// The best image (32 x 32, else the smallest larger, else the largest
// smaller; a PNG before a run-length image of its side), or the next when
// it turns out broken. Every entry must lie inside the file.
IcnsOutcome DecodeIcns(ByteSpan file, IcnsImage& out);
