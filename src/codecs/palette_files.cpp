#include "codecs/palette_files.h"

#include <algorithm>
#include <string>

#include "codecs/name_endings.h"

namespace {

std::string Trim(const std::string& s) {
  size_t start = s.find_first_not_of(" \t\r"), end = s.find_last_not_of(" \t\r");
  return start == std::string::npos ? "" : s.substr(start, end - start + 1);
}

// The file's lines, trimmed, with a UTF-8 byte-order mark dropped. (No
// iostreams: they would double the size of the page's code.)
std::vector<std::string> Lines(ByteSpan file) {
  std::string text(reinterpret_cast<const char*>(file.data), file.size);
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(Trim(text.substr(start, end - start)));
    start = end + 1;
  }
  return lines;
}

// The words of a line, as blanks and tabs separate them.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  for (size_t start = line.find_first_not_of(" \t"); start != std::string::npos;
       start = line.find_first_not_of(" \t", start)) {
    size_t end = std::min(line.find_first_of(" \t", start), line.size());
    words.push_back(line.substr(start, end - start));
    start = end;
  }
  return words;
}

std::string LineProblem(size_t index, const char* what) {
  return "line " + std::to_string(index + 1) + ": " + what;
}

// "R G B" and anything after (a GIMP colour's name); each 0..255.
bool ReadLevels(const std::string& line, PaletteColour& colour) {
  std::vector<std::string> words = Words(line);
  if (words.size() < 3) return false;
  for (size_t i = 0; i < 3; ++i) {
    const std::string& word = words[i];
    if (word.empty() || word.size() > 3 || word.find_first_not_of("0123456789") != std::string::npos)
      return false;
    int v = std::stoi(word);
    if (v > 255) return false;
    colour[i] = uint8_t(v);
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = char(c | 0x20);
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

bool ReadHex(std::string word, PaletteColour& colour) {
  if (!word.empty() && word[0] == '#') word.erase(0, 1);
  if (word.size() != 6) return false;
  for (size_t i = 0; i < 3; ++i) {
    int high = HexDigit(word[2 * i]), low = HexDigit(word[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    colour[i] = uint8_t(high << 4 | low);
  }
  return true;
}

bool ReadGimp(const std::vector<std::string>& lines, std::vector<PaletteColour>& colours,
              std::string& problem) {
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty() || line[0] == '#' || line.compare(0, 5, "Name:") == 0 ||
        line.compare(0, 8, "Columns:") == 0)
      continue;
    PaletteColour c{};
    if (!ReadLevels(line, c)) {
      problem = LineProblem(i, "not a colour");
      return false;
    }
    colours.push_back(c);
  }
  return true;
}

bool ReadJasc(const std::vector<std::string>& lines, std::vector<PaletteColour>& colours,
              std::string& problem) {
  if (lines.size() < 3 || lines[1] != "0100" || lines[2].empty() || lines[2].size() > 4 ||
      lines[2].find_first_not_of("0123456789") != std::string::npos) {
    problem = "no version 0100 and colour count";
    return false;
  }
  size_t count = size_t(std::stoi(lines[2]));
  for (size_t i = 3; i < lines.size() && colours.size() < count; ++i) {
    PaletteColour c{};
    if (lines[i].empty()) continue;
    if (!ReadLevels(lines[i], c)) {
      problem = LineProblem(i, "not a colour");
      return false;
    }
    colours.push_back(c);
  }
  if (colours.size() < count) {
    problem = "fewer colours than its count";
    return false;
  }
  return true;
}

bool ReadHexList(const std::vector<std::string>& lines, std::vector<PaletteColour>& colours,
                 std::string& problem) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    PaletteColour c{};
    if (!ReadHex(lines[i], c)) {
      problem = LineProblem(i, "not an RRGGBB colour");
      return false;
    }
    colours.push_back(c);
  }
  return true;
}

uint8_t Level(int32_t v) { return uint8_t(std::clamp<int32_t>(v, 0, 255)); }

// Levels and numbers are small and never negative. (No printf: in the
// browser it would bring its whole floating-point formatting along.)
std::string Decimal(int v, size_t width = 0) {
  std::string digits = std::to_string(v);
  return std::string(width > digits.size() ? width - digits.size() : 0, ' ') + digits;
}

std::string Hex2(int v) {
  const char* digits = "0123456789abcdef";
  return {digits[(v >> 4) & 15], digits[v & 15]};
}

}  // namespace

bool IsPaletteFileName(const std::string& name) {
  return NameEndsWith(name, ".gpl") || NameEndsWith(name, ".pal") || NameEndsWith(name, ".hex");
}

bool ReadPaletteFile(ByteSpan file, std::vector<PaletteColour>& colours, std::string& problem) {
  colours.clear();
  std::vector<std::string> lines = Lines(file);
  size_t first = 0;
  while (first < lines.size() && lines[first].empty()) ++first;
  lines.erase(lines.begin(), lines.begin() + long(first));
  bool ok = lines.empty()                ? true
            : lines[0] == "GIMP Palette" ? ReadGimp(lines, colours, problem)
            : lines[0] == "JASC-PAL"     ? ReadJasc(lines, colours, problem)
                                         : ReadHexList(lines, colours, problem);
  if (ok && colours.empty()) {
    problem = "no colours";
    ok = false;
  }
  return ok;
}

std::vector<uint8_t> PaletteFileBytes(const Palette& palette, const std::string& name) {
  std::string text;
  if (NameEndsWith(name, ".gpl")) text = "GIMP Palette\nName: Tesselyn\nColumns: 16\n#\n";
  if (NameEndsWith(name, ".pal")) text = "JASC-PAL\r\n0100\r\n16\r\n";
  for (size_t i = 0; i < palette.entry.size(); ++i) {
    const auto& l = palette.entry[i].level;
    int r = Level(l[0]), g = Level(l[1]), b = Level(l[2]);
    if (NameEndsWith(name, ".gpl"))
      text += Decimal(r, 3) + " " + Decimal(g, 3) + " " + Decimal(b, 3) + "\tColour " + Decimal(int(i)) + "\n";
    else if (NameEndsWith(name, ".pal"))
      text += Decimal(r) + " " + Decimal(g) + " " + Decimal(b) + "\r\n";
    else
      text += Hex2(r) + Hex2(g) + Hex2(b) + "\n";
  }
  return {text.begin(), text.end()};
}
