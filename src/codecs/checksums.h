#pragma once
// The checksums of PNG chunks and zlib streams.
#include <cstddef>
#include <cstdint>

// CRC-32 (ISO 3309), continued from crc (0 to start).
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
// Adler-32, continued from adler (1 to start).
uint32_t Adler32(const uint8_t* data, size_t size, uint32_t adler = 1);
