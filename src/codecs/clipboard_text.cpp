#include "codecs/clipboard_text.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

constexpr size_t LongestText = 64 * 1024;
const char Digits[] = "0123456789ABCDEF";

std::string Trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    line = Trimmed(line);
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool ReadHeader(const std::string& line, int& w, int& h) {
  char rest = 0;
  if (std::sscanf(line.c_str(), "Tesselyn %d x %d%c", &w, &h, &rest) != 2) return false;
  return w >= 1 && w <= 32 && h >= 1 && h <= 32;
}

bool ReadLevels(const std::string& line, Palette& palette) {
  std::istringstream in(line);
  std::string word;
  for (PaletteEntry& e : palette.entry) {
    if (!(in >> word) || word.size() != 6) return false;
    for (size_t c = 0; c < 3; ++c) {
      const int hi = HexValue(word[2 * c]), lo = HexValue(word[2 * c + 1]);
      if (hi < 0 || lo < 0) return false;
      e.level[c] = hi * 16 + lo;
    }
  }
  return !(in >> word);
}

long Distance(const PaletteEntry& a, const PaletteEntry& b) {
  long d = 0;
  for (size_t c = 0; c < 3; ++c) d += long(a.level[c] - b.level[c]) * (a.level[c] - b.level[c]);
  return d;
}

}  // namespace

std::string ClipboardText(const ClipCells& clip) {
  std::string text = "Tesselyn " + std::to_string(clip.width) + " x " + std::to_string(clip.height) + "\n";
  for (int j = 0; j < clip.height; ++j) {
    for (int i = 0; i < clip.width; ++i) {
      const int v = clip.cells[size_t(i * clip.height + j)];
      text += v >= 0 && v < 16 ? Digits[v] : '.';
    }
    text += '\n';
  }
  for (size_t k = 0; k < clip.palette.entry.size(); ++k) {
    char word[8];
    const auto& l = clip.palette.entry[k].level;
    auto level = [&](size_t c) { return std::clamp(int(l[c]), 0, 255); };
    std::snprintf(word, sizeof word, "%02X%02X%02X", level(0), level(1), level(2));
    text += (k ? " " : "") + std::string(word);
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
      if (c != '.' && HexValue(c) < 0) return false;
      clip.cells[size_t(i * clip.height + j)] = int8_t(c == '.' ? -1 : HexValue(c));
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
