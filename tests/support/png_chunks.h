#pragma once
// Building PNG files byte by byte, for tests that need files no encoder
// writes.
#include <cstdint>
#include <string>
#include <vector>

#include "codecs/checksums.h"

inline void PutBig32(std::vector<uint8_t>& b, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(uint8_t(v >> shift));
}

// The signature, to which the chunks are added.
inline std::vector<uint8_t> PngSignature() { return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}; }

inline void PutPngChunk(std::vector<uint8_t>& png, const std::string& type,
                        const std::vector<uint8_t>& data) {
  PutBig32(png, uint32_t(data.size()));
  size_t start = png.size();
  png.insert(png.end(), type.begin(), type.end());
  png.insert(png.end(), data.begin(), data.end());
  PutBig32(png, Crc32(png.data() + start, png.size() - start));
}
