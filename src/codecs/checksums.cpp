#include "codecs/checksums.h"

#include <zlib.h>

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) { return uint32_t(crc32_z(crc, data, size)); }

uint32_t Adler32(const uint8_t* data, size_t size, uint32_t adler) {
  return uint32_t(adler32_z(adler, data, size));
}
