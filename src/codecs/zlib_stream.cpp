#include "codecs/zlib_stream.h"

#include <zlib.h>

#include <climits>

namespace {

// A zlib header: method 8, a window of at most 32 KiB, a valid check and no
// preset dictionary.
bool GoodHeader(const uint8_t* in, size_t size) {
  return size >= 2 && (in[0] & 15) == 8 && (in[0] >> 4) <= 7 && (in[0] << 8 | in[1]) % 31 == 0 &&
         !(in[1] & 0x20);
}

constexpr int Strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE};

}  // namespace

bool InflateZlib(const uint8_t* in, size_t size, size_t limit, std::vector<uint8_t>& out) {
  out.clear();
  if (size > UINT_MAX || limit >= UINT_MAX || !GoodHeader(in, size)) return false;
  int windowBits = 15;
#ifdef TESSELYN_FUZZING
  // Fuzzed data seldom ends in the right Adler-32: past the header the data
  // is read as raw deflate, so the fuzzer reaches the decoder's own checks.
  in += 2;
  size -= 2;
  windowBits = -15;
#endif
  z_stream s{};
  if (inflateInit2(&s, windowBits) != Z_OK) return false;
  // One byte of room past the limit tells a stream that is too long.
  out.resize(limit + 1);
  s.next_in = const_cast<Bytef*>(in);
  s.avail_in = uInt(size);
  s.next_out = out.data();
  s.avail_out = uInt(out.size());
  int status = inflate(&s, Z_FINISH);
  size_t produced = s.total_out;
  inflateEnd(&s);
  out.resize(produced);
  return status == Z_STREAM_END && produced <= limit;
}

std::vector<uint8_t> DeflateZlib(const uint8_t* in, size_t size, int level, DeflateStrategy strategy) {
  if (size > UINT_MAX) return {};
  z_stream s{};
  // zlib's usual memory level: 9 packed no icon smaller.
  if (deflateInit2(&s, level, Z_DEFLATED, 15, 8, Strategies[int(strategy)]) != Z_OK) return {};
  std::vector<uint8_t> out(deflateBound(&s, uLong(size)));
  s.next_in = const_cast<Bytef*>(in);
  s.avail_in = uInt(size);
  s.next_out = out.data();
  s.avail_out = uInt(out.size());
  int status = deflate(&s, Z_FINISH);
  out.resize(s.total_out);
  deflateEnd(&s);
  if (status != Z_STREAM_END) return {};
  return out;
}
