#include "imagefiles/palette_loading.h"

#include <vector>

#include "codecs/palette_files.h"
#include "imagefiles/file_guard.h"
#include "render/palette_programming.h"

namespace {

// The picture files' limit: palettes with long names and comments (such as
// Inkscape's Munsell chart) run past 64 KiB, and the file is read line by line.
constexpr int64_t LargestPaletteFile = int64_t(1) << 24;

std::string Colours(size_t n) { return std::to_string(n) + (n == 1 ? " colour" : " colours"); }

}  // namespace

std::string LoadPaletteFile(Editor& ed, const std::string& name) {
  Files& files = *ed.io.files;
  int handle = files.OpenForReading(name);
  if (handle < 0) return "File not found";
  FileGuard file(files, handle);
  int64_t length = files.Length(handle);
  if (length < 0 || length > LargestPaletteFile) return "Not a palette file (too long)";
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  if (!bytes.empty()) files.ReadAt(handle, 0, bytes.data(), bytes.size());
  file.Close();

  std::vector<PaletteColour> colours;
  std::string problem;
  if (!ReadPaletteFile({bytes.data(), bytes.size()}, colours, problem))
    return "Not a palette file (" + problem + ")";
  size_t taken = std::min<size_t>(colours.size(), ed.palette.entry.size());
  for (size_t i = 0; i < taken; ++i) SetPaletteEntry(ed, int(i), colours[i][0], colours[i][1], colours[i][2]);
  ProgramPalette(ed);
  if (taken < colours.size())
    return "Palette loaded (" + std::to_string(taken) + " of " + Colours(colours.size()) + ")";
  return "Palette loaded (" + Colours(taken) + ")";
}
