#include "codecs/png_hot_spot.h"

#include <string>

namespace {

// A keyword is followed by one zero byte, then the text.
const std::string Keyword = std::string("Tesselyn hot spot") + '\0';

// A number 0..255 of one to three digits up to `end`, from pos on.
bool ReadByteValue(const std::string& s, size_t& pos, char end, int& value) {
  size_t start = pos;
  value = 0;
  while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' && pos - start < 3)
    value = value * 10 + (s[pos++] - '0');
  bool ended = end == '\0' ? pos == s.size() : pos < s.size() && s[pos] == end;
  if (pos == start || !ended || value > 255) return false;
  ++pos;
  return true;
}

}  // namespace

std::vector<uint8_t> HotSpotText(int hotSpotX, int hotSpotY) {
  std::string text = Keyword + std::to_string(hotSpotX & 0xFF) + "," + std::to_string(hotSpotY & 0xFF);
  return {text.begin(), text.end()};
}

bool ReadHotSpot(ByteSpan text, int& hotSpotX, int& hotSpotY) {
  std::string s(reinterpret_cast<const char*>(text.data), text.size);
  if (s.compare(0, Keyword.size(), Keyword) != 0) return false;
  size_t pos = Keyword.size();
  int x = 0, y = 0;
  if (!ReadByteValue(s, pos, ',', x) || !ReadByteValue(s, pos, '\0', y)) return false;
  hotSpotX = x;
  hotSpotY = y;
  return true;
}
