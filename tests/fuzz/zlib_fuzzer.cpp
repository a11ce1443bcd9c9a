// libFuzzer target: the zlib interface both ways. Arbitrary bytes inflate
// to at most the limit asked; deflated at any level and strategy, they
// inflate back unchanged.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "codecs/zlib_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t limit = size_t(data[0]) << 8;
  std::vector<uint8_t> out;
  if (InflateZlib(data + 1, size - 1, limit, out) && out.size() > limit) __builtin_trap();

  const int level = data[0] % 10;
  const auto strategy = DeflateStrategy(data[0] / 10 % 4);
  const std::vector<uint8_t> packed = DeflateZlib(data + 1, size - 1, level, strategy);
  std::vector<uint8_t> back;
  if (packed.empty() || !InflateZlib(packed.data(), packed.size(), size - 1, back) ||
      back != std::vector<uint8_t>(data + 1, data + size))
    __builtin_trap();
  return 0;
}
