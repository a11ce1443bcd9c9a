#include "imagefiles/inflate.h"

#include <array>

#include "imagefiles/checksums.h"

namespace {

constexpr int MaxBits = 15;
constexpr size_t LiteralCodes = 288, DistanceCodes = 30;

// Base lengths and extra bits of length symbols 257..285, and the same for
// the 30 distance symbols.
constexpr std::array<uint16_t, 29> LengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                 15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> LengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<uint16_t, 30> DistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> DistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                   6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which code-length code lengths are stored.
constexpr std::array<uint8_t, 19> LengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                 11, 4,  12, 3, 13, 2, 14, 1, 15};

struct BitReader {
  const uint8_t* in;
  size_t size;
  size_t pos = 0;
  uint32_t buffer = 0;
  int count = 0;
  bool overrun = false;

  // n bits (0..16), least significant first; 0 and `overrun` past the end.
  uint32_t Bits(int n) {
    while (count < n) {
      if (pos >= size) {
        overrun = true;
        return 0;
      }
      buffer |= uint32_t(in[pos++]) << count;
      count += 8;
    }
    uint32_t v = buffer & ((1u << n) - 1);
    buffer >>= n;
    count -= n;
    return v;
  }
  // Drops the bits left in the current byte (fewer than 8 are ever held).
  void Align() { buffer = count = 0; }
};

// A canonical Huffman code: how many codes of each length, and the symbols
// in code order.
struct Huffman {
  std::array<uint16_t, MaxBits + 1> count{};
  std::array<uint16_t, LiteralCodes> symbol{};
};

// False for an over-subscribed set of lengths. Incomplete codes are allowed:
// a code that is not assigned fails when it is met.
bool Build(Huffman& h, const uint8_t* lengths, size_t n) {
  h.count.fill(0);
  for (size_t s = 0; s < n; ++s) ++h.count[lengths[s]];
  int left = 1;
  for (int len = 1; len <= MaxBits; ++len) {
    left = 2 * left - h.count[size_t(len)];
    if (left < 0) return false;
  }
  std::array<uint16_t, MaxBits + 2> next{};
  for (size_t len = 1; len <= MaxBits; ++len) next[len + 1] = uint16_t(next[len] + h.count[len]);
  for (size_t s = 0; s < n; ++s)
    if (lengths[s] != 0) h.symbol[next[lengths[s]]++] = uint16_t(s);
  return true;
}

// The next symbol, or -1 for an unassigned code or the end of the input.
int Decode(BitReader& br, const Huffman& h) {
  int code = 0, first = 0, index = 0;
  for (size_t len = 1; len <= MaxBits; ++len) {
    code |= int(br.Bits(1));
    if (br.overrun) return -1;
    int n = h.count[len];
    if (code - first < n) return h.symbol[size_t(index + code - first)];
    index += n;
    first = (first + n) << 1;
    code <<= 1;
  }
  return -1;
}

struct Inflater {
  BitReader br;
  size_t limit;
  std::vector<uint8_t>& out;

  bool Stored() {
    br.Align();
    if (br.size - br.pos < 4) return false;
    const uint8_t* p = br.in + br.pos;
    size_t len = size_t(p[0] | p[1] << 8), nlen = size_t(p[2] | p[3] << 8);
    br.pos += 4;
    if (len != (~nlen & 0xFFFF) || br.size - br.pos < len || limit - out.size() < len) return false;
    out.insert(out.end(), br.in + br.pos, br.in + br.pos + len);
    br.pos += len;
    return true;
  }

  bool Codes(const Huffman& literals, const Huffman& distances) {
    for (;;) {
      int sym = Decode(br, literals);
      if (sym < 0) return false;
      if (sym < 256) {
        if (out.size() >= limit) return false;
        out.push_back(uint8_t(sym));
        continue;
      }
      if (sym == 256) return true;
      if (!Copy(size_t(sym - 257), distances)) return false;
    }
  }

  bool Copy(size_t lengthCode, const Huffman& distances) {
    if (lengthCode >= LengthBase.size()) return false;
    size_t len = LengthBase[lengthCode] + br.Bits(LengthExtra[lengthCode]);
    int d = Decode(br, distances);
    if (d < 0 || size_t(d) >= DistanceCodes) return false;
    size_t distance = DistanceBase[size_t(d)] + br.Bits(DistanceExtra[size_t(d)]);
    if (br.overrun || distance > out.size() || limit - out.size() < len) return false;
    size_t from = out.size() - distance;
    for (size_t i = 0; i < len; ++i) out.push_back(out[from + i]);
    return true;
  }

  bool Fixed() {
    static const std::array<Huffman, 2> codes = [] {
      std::array<uint8_t, LiteralCodes> lengths{};
      for (size_t s = 0; s < LiteralCodes; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
      std::array<Huffman, 2> h;
      Build(h[0], lengths.data(), LiteralCodes);
      lengths.fill(5);
      Build(h[1], lengths.data(), DistanceCodes);
      return h;
    }();
    return Codes(codes[0], codes[1]);
  }

  bool Dynamic() {
    size_t nlen = br.Bits(5) + 257, ndist = br.Bits(5) + 1, ncode = br.Bits(4) + 4;
    if (nlen > 286 || ndist > DistanceCodes) return false;
    std::array<uint8_t, 19> codeLengths{};
    for (size_t i = 0; i < ncode; ++i) codeLengths[LengthOrder[i]] = uint8_t(br.Bits(3));
    Huffman lengthCode;
    if (br.overrun || !Build(lengthCode, codeLengths.data(), codeLengths.size())) return false;
    std::array<uint8_t, 286 + DistanceCodes> lengths{};
    if (!ReadLengths(lengthCode, lengths.data(), nlen + ndist) || lengths[256] == 0) return false;
    Huffman literals, distances;
    if (!Build(literals, lengths.data(), nlen) || !Build(distances, lengths.data() + nlen, ndist))
      return false;
    return Codes(literals, distances);
  }

  bool ReadLengths(const Huffman& lengthCode, uint8_t* lengths, size_t total) {
    size_t i = 0;
    while (i < total) {
      int sym = Decode(br, lengthCode);
      if (sym < 0) return false;
      if (sym < 16) {
        lengths[i++] = uint8_t(sym);
        continue;
      }
      uint8_t value = 0;
      size_t repeat = 0;
      if (sym == 16) {
        if (i == 0) return false;
        value = lengths[i - 1];
        repeat = 3 + br.Bits(2);
      } else {
        repeat = sym == 17 ? 3 + br.Bits(3) : 11 + br.Bits(7);
      }
      if (br.overrun || total - i < repeat) return false;
      while (repeat-- > 0) lengths[i++] = value;
    }
    return true;
  }

  bool Blocks() {
    for (bool last = false; !last;) {
      last = br.Bits(1) != 0;
      uint32_t type = br.Bits(2);
      if (br.overrun) return false;
      bool ok = type == 0 ? Stored() : type == 1 ? Fixed() : type == 2 ? Dynamic() : false;
      if (!ok) return false;
    }
    return true;
  }
};

}  // namespace

bool InflateZlib(const uint8_t* in, size_t size, size_t limit, std::vector<uint8_t>& out) {
  out.clear();
  // Method 8 with a window of at most 32 KiB, a valid check, no preset dictionary.
  if (size < 6 || (in[0] & 15) != 8 || (in[0] >> 4) > 7 || (in[0] << 8 | in[1]) % 31 != 0 || (in[1] & 0x20))
    return false;
  Inflater inflater{BitReader{in + 2, size - 2}, limit, out};
  if (!inflater.Blocks()) return false;
  BitReader& br = inflater.br;
  br.Align();
  if (br.size - br.pos < 4) return false;
  const uint8_t* a = br.in + br.pos;
  uint32_t adler = uint32_t(a[0]) << 24 | uint32_t(a[1]) << 16 | uint32_t(a[2]) << 8 | a[3];
  return adler == Adler32(out.data(), out.size());
}
