#include "codecs/palette_files.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "codecs/name_endings.h"
#include "codecs/text_words.h"

namespace {

// The file's lines one at a time, trimmed, with a UTF-8 byte-order mark
// dropped: a file of millions of short lines costs no more memory than its
// bytes. (No iostreams: they would double the size of the page's code.)
struct LineReader {
  ByteSpan file;
  size_t at = 0;
  size_t number = 0;  // of the line last read, from 1

  explicit LineReader(ByteSpan f) : file(f) {
    if (f.Has(0, 3) && f.data[0] == 0xEF && f.data[1] == 0xBB && f.data[2] == 0xBF) at = 3;
  }
  bool Next(std::string& line) {
    if (at >= file.size) return false;
    const char* text = reinterpret_cast<const char*>(file.data);
    const void* newline = std::memchr(text + at, '\n', file.size - at);
    size_t end = newline ? size_t(static_cast<const char*>(newline) - text) : file.size;
    line = Trimmed(std::string(text + at, end - at));
    at = end + 1;
    ++number;
    return true;
  }
  // The next line that is not blank.
  bool NextFilled(std::string& line) {
    while (Next(line))
      if (!line.empty()) return true;
    return false;
  }
  std::string Problem(const char* what) const { return "line " + std::to_string(number) + ": " + what; }
};

// The value of a few checked decimal digits. (Not std::stoi: its range
// error brings printf into the page.)
int DigitsValue(const std::string& digits) {
  int v = 0;
  for (char c : digits) v = v * 10 + (c - '0');
  return v;
}

// "R G B" and anything after (a GIMP colour's name); each 0..255.
bool ReadLevels(const std::string& line, PaletteColour& colour) {
  std::vector<std::string> words = Words(line, 3);
  if (words.size() < 3) return false;
  for (size_t i = 0; i < 3; ++i) {
    const std::string& word = words[i];
    if (word.empty() || word.size() > 3 || word.find_first_not_of("0123456789") != std::string::npos)
      return false;
    int v = DigitsValue(word);
    if (v > 255) return false;
    colour[i] = uint8_t(v);
  }
  return true;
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

// The lines after "GIMP Palette".
bool ReadGimp(LineReader& lines, std::vector<PaletteColour>& colours, std::string& problem) {
  for (std::string line; lines.NextFilled(line);) {
    if (line[0] == '#' || line.compare(0, 5, "Name:") == 0 || line.compare(0, 8, "Columns:") == 0) continue;
    PaletteColour c{};
    if (!ReadLevels(line, c)) {
      problem = lines.Problem("not a colour");
      return false;
    }
    colours.push_back(c);
  }
  return true;
}

// The lines after "JASC-PAL": the version, the count, the colours.
bool ReadJasc(LineReader& lines, std::vector<PaletteColour>& colours, std::string& problem) {
  std::string version, count;
  if (!lines.Next(version) || !lines.Next(count) || version != "0100" || count.empty() || count.size() > 4 ||
      count.find_first_not_of("0123456789") != std::string::npos) {
    problem = "no version 0100 and colour count";
    return false;
  }
  size_t wanted = size_t(DigitsValue(count));
  for (std::string line; colours.size() < wanted && lines.NextFilled(line);) {
    PaletteColour c{};
    if (!ReadLevels(line, c)) {
      problem = lines.Problem("not a colour");
      return false;
    }
    colours.push_back(c);
  }
  if (colours.size() < wanted) {
    problem = "fewer colours than its count";
    return false;
  }
  return true;
}

// Every filled line from `first` on is a colour.
bool ReadHexList(LineReader& lines, std::string first, std::vector<PaletteColour>& colours,
                 std::string& problem) {
  for (std::string line = std::move(first);;) {
    PaletteColour c{};
    if (!ReadHex(line, c)) {
      problem = lines.Problem("not an RRGGBB colour");
      return false;
    }
    colours.push_back(c);
    if (!lines.NextFilled(line)) return true;
  }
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
  LineReader lines(file);
  std::string first;
  bool ok = !lines.NextFilled(first)  ? true
            : first == "GIMP Palette" ? ReadGimp(lines, colours, problem)
            : first == "JASC-PAL"     ? ReadJasc(lines, colours, problem)
                                      : ReadHexList(lines, first, colours, problem);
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
      text +=
          Decimal(r, 3) + " " + Decimal(g, 3) + " " + Decimal(b, 3) + "\tColour " + Decimal(int(i)) + "\n";
    else if (NameEndsWith(name, ".pal"))
      text += Decimal(r) + " " + Decimal(g) + " " + Decimal(b) + "\r\n";
    else
      text += Hex2(r) + Hex2(g) + Hex2(b) + "\n";
  }
  return {text.begin(), text.end()};
}
