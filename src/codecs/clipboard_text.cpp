#include "codecs/clipboard_text.h"

#include <algorithm>

#include "codecs/text_words.h"

// No streams or printf here: in the browser they would cost more than the
// rest of the codec.
namespace {

constexpr size_t LongestText = 64 * 1024;
const char Digits[] = "0123456789ABCDEF";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at <= text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = Trimmed(text.substr(at, end - at));
    if (!line.empty()) lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

// 1..32 in plain digits, or 0.
int SideOf(const std::string& word) {
  if (word.empty() || word.size() > 2 || word[0] == '0') return 0;
  int v = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + (c - '0');
  }
  return v <= 32 ? v : 0;
}

bool ReadHeader(const std::string& line, int& w, int& h) {
  const std::vector<std::string> words = Words(line);
  if (words.size() != 4 || words[0] != "Tesselyn" || words[2] != "x") return false;
  w = SideOf(words[1]);
  h = SideOf(words[3]);
  return w > 0 && h > 0;
}

bool ReadLevels(const std::string& line, Palette& palette) {
  const std::vector<std::string> words = Words(line);
  if (words.size() != palette.entry.size()) return false;
  for (size_t k = 0; k < words.size(); ++k) {
    if (words[k].size() != 6) return false;
    for (size_t c = 0; c < 3; ++c) {
      const int hi = HexDigit(words[k][2 * c]), lo = HexDigit(words[k][2 * c + 1]);
      if (hi < 0 || lo < 0) return false;
      palette.entry[k].level[c] = hi * 16 + lo;
    }
  }
  return true;
}

long Distance(const PaletteEntry& a, const PaletteEntry& b) {
  long d = 0;
  for (size_t c = 0; c < 3; ++c) d += long(a.level[c] - b.level[c]) * (a.level[c] - b.level[c]);
  return d;
}

std::string Number(int v) {
  std::string s;
  do s.insert(s.begin(), char('0' + v % 10));
  while ((v /= 10) > 0);
  return s;
}

}  // namespace

std::string ClipboardText(const ClipCells& clip) {
  std::string text = "Tesselyn " + Number(clip.width) + " x " + Number(clip.height) + "\n";
  for (int j = 0; j < clip.height; ++j) {
    for (int i = 0; i < clip.width; ++i) {
      const int v = clip.cells[size_t(i * clip.height + j)];
      text += v >= 0 && v < 16 ? Digits[v] : '.';
    }
    text += '\n';
  }
  for (size_t k = 0; k < clip.palette.entry.size(); ++k) {
    if (k) text += ' ';
    for (int32_t level : clip.palette.entry[k].level) {
      const int v = std::clamp(int(level), 0, 255);
      text += Digits[v / 16];
      text += Digits[v % 16];
    }
  }
  return text + "\n";
}

bool ReadClipboardText(const std::string& text, ClipCells& out) {
  if (text.size() > LongestText) return false;
  const std::vector<std::string> lines = Lines(text);
  ClipCells clip;
  if (lines.empty() || !ReadHeader(lines[0], clip.width, clip.height)) return false;
  if (lines.size() != size_t(clip.height) + 2) return false;
  clip.cells.assign(size_t(clip.width * clip.height), -1);
  for (int j = 0; j < clip.height; ++j) {
    const std::string& row = lines[size_t(j) + 1];
    if (row.size() != size_t(clip.width)) return false;
    for (int i = 0; i < clip.width; ++i) {
      const char c = row[size_t(i)];
      if (c != '.' && HexDigit(c) < 0) return false;
      clip.cells[size_t(i * clip.height + j)] = int8_t(c == '.' ? -1 : HexDigit(c));
    }
  }
  if (!ReadLevels(lines.back(), clip.palette)) return false;
  out = std::move(clip);
  return true;
}

void MapColours(ClipCells& clip, const Palette& to) {
  int target[16];
  for (size_t k = 0; k < 16; ++k) {
    const PaletteEntry& from = clip.palette.entry[k];
    size_t best = k;
    for (size_t n = 0; n < 16; ++n)
      if (Distance(from, to.entry[n]) < Distance(from, to.entry[best])) best = n;
    target[k] = int(best);
  }
  for (int8_t& v : clip.cells)
    if (v >= 0) v = int8_t(target[v & 15]);
  clip.palette = to;
}
