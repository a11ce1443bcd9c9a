#pragma once
// Both builds' zlib behind the two calls the image code makes.
#include <cstddef>
#include <cstdint>
#include <vector>

// Unpacks the zlib stream in[0..size) into out, which ends up holding exactly
// the unpacked bytes. False for any broken stream, a wrong checksum, or one
// that would unpack to more than `limit` bytes; out is then unusable. Bytes
// after the end of the stream are ignored.
bool InflateZlib(const uint8_t* in, size_t size, size_t limit, std::vector<uint8_t>& out);

// zlib's ways of choosing matches (Z_DEFAULT_STRATEGY, Z_FILTERED, ...).
enum class DeflateStrategy { Default, Filtered, HuffmanOnly, Rle };

// A zlib stream of in[0..size) at a level 0..9; empty if zlib fails.
std::vector<uint8_t> DeflateZlib(const uint8_t* in, size_t size, int level,
                                 DeflateStrategy strategy = DeflateStrategy::Default);
