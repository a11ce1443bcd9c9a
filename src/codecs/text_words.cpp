#include "codecs/text_words.h"

#include <algorithm>

std::string Trimmed(const std::string& s) {
  const size_t start = s.find_first_not_of(" \t\r");
  if (start == std::string::npos) return "";
  return s.substr(start, s.find_last_not_of(" \t\r") - start + 1);
}

std::vector<std::string> Words(const std::string& line, size_t most) {
  std::vector<std::string> words;
  for (size_t start = line.find_first_not_of(" \t"); start != std::string::npos && words.size() < most;
       start = line.find_first_not_of(" \t", start)) {
    const size_t end = std::min(line.find_first_of(" \t", start), line.size());
    words.push_back(line.substr(start, end - start));
    start = end;
  }
  return words;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = char(c | 0x20);
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}
