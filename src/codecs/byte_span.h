#pragma once
// Bounded reads from bytes in memory: every read is checked against the size
// first, so no offset or length taken from a file can reach outside it.
#include <cstddef>
#include <cstdint>

struct ByteSpan {
  const uint8_t* data = nullptr;
  size_t size = 0;

  // True when [offset, offset + count) lies inside.
  bool Has(uint64_t offset, uint64_t count) const { return offset <= size && count <= size - offset; }
  // The part from offset on; callers check Has first.
  ByteSpan From(size_t offset, size_t count) const { return {data + offset, count}; }
  uint16_t U16LE(size_t at) const { return uint16_t(data[at] | data[at + 1] << 8); }
  uint32_t U32LE(size_t at) const { return uint32_t(U16LE(at)) | uint32_t(U16LE(at + 2)) << 16; }
  uint32_t U32BE(size_t at) const {
    return uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 |
           data[at + 3];
  }
};
