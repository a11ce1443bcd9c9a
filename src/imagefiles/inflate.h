#pragma once
// A bounded zlib (deflate) decoder, enough for the pictures the editor opens.
#include <cstddef>
#include <cstdint>
#include <vector>

// Unpacks the zlib stream in[0..size) into out, which ends up holding exactly
// the unpacked bytes. False for any broken stream, a wrong checksum, or one
// that would unpack to more than `limit` bytes; out is then unusable.
bool InflateZlib(const uint8_t* in, size_t size, size_t limit, std::vector<uint8_t>& out);
