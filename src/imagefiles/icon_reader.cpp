#include "imagefiles/icon_reader.h"

#include <cstdint>

#include "imagefiles/bitmap_importer.h"
#include "imagefiles/file_guard.h"
#include "imagefiles/name_endings.h"
#include "imagefiles/other_formats.h"
#include "model/catch_all.h"
#include "render/file_name_display.h"
#include "render/palette_programming.h"

namespace {

constexpr int64_t MinimumIconSize = 766;
// Colour table, colour bitmap and mask follow each other: 64 + 512 + 128.
constexpr size_t TableBytes = 64, BitmapBytes = 512, MaskBytes = 128;
constexpr size_t ImageBytes = TableBytes + BitmapBytes + MaskBytes;

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

uint32_t Little32(const uint8_t* b) { return uint32_t(b[0] | b[1] << 8 | b[2] << 16) | uint32_t(b[3]) << 24; }

// One image with a 40-byte header, 32 wide, 4 bits per pixel: the editor's
// own files and the 4-bit icons of other programs, read at fixed offsets.
bool IsClassicIcon(const uint8_t* head, int64_t length) {
  return length >= MinimumIconSize && head[4] == 1 && Little32(head + 22) == 40 &&
         Little32(head + 26) == 32 && (head[36] | head[37] << 8) == 4;
}

// Everything else is decoded apart and taken over only when it loads, so a
// refusal changes nothing, not even the hot spot.
std::string LoadOtherFormat(Editor& ed, int handle, int hotSpotX, int hotSpotY) {
  EditorState& s = ed.state;
  LoadedPicture p = ReadOtherFormat(*ed.io.files, handle, ed.palette);
  if (!p.loaded) {
    s.HotSpotX = hotSpotX;
    s.HotSpotY = hotSpotY;
    return p.message;
  }
  ed.icon = p.icon;
  ed.palette = p.palette;
  s.HotSpotX = p.hotSpotX;
  s.HotSpotY = p.hotSpotY;
  ProgramPalette(ed);
  return p.message;
}

}  // namespace

std::string LoadIcon(Editor& ed) {
  EditorState& s = ed.state;
  const int oldHotSpotX = s.HotSpotX, oldHotSpotY = s.HotSpotY;
  s.HotSpotX = s.HotSpotY = 0;
  if (s.FileName.empty()) {
    for (auto& column : ed.icon.cell) column.fill(-1);
    ResetPalette(ed);
    return "";
  }
  s.FileName = WithIconEnding(s.FileName);

  Files& files = *ed.io.files;
  int handle = files.OpenForReading(s.FileName);
  if (handle < 0) return "File not found";
  FileGuard file(files, handle);

  uint8_t head[38];
  files.ReadAt(handle, 0, head, sizeof head);
  if (head[0] == 'B' && head[1] == 'M') return ImportBitmap(ed, file.Release());
  if (!IsClassicIcon(head, files.Length(handle))) {
    std::string message = LoadOtherFormat(ed, handle, oldHotSpotX, oldHotSpotY);
    file.Close();
    if (LoadSucceeded(message)) CatchAllHandler([&] { ShowFileName(ed); });
    return message;
  }

  // The picture is read as if it followed a directory of n entries (n is
  // 1 here: only the low byte counts, so 257 images read as one).
  int n = head[4];
  s.HotSpotX = head[10];
  s.HotSpotY = head[12];
  uint8_t image[ImageBytes];
  files.ReadAt(handle, 46 + 16 * int64_t(n), image, sizeof image);
  const uint8_t* table = image;
  const uint8_t* bitmap = table + TableBytes;
  const uint8_t* mask = bitmap + BitmapBytes;

  for (int i = 0; i < 16; ++i) {
    const uint8_t* p = table + 4 * i;
    SetPaletteEntry(ed, i, p[2], p[1], p[0]);
  }
  ProgramPalette(ed);

  for (size_t k = 0; k < MaskBytes; ++k) {
    size_t y = 31 - k / 4, x0 = 8 * (k % 4);
    for (size_t bit = 0; bit < 8; ++bit) ed.icon.cell[x0 + bit][y] = (mask[k] >> (7 - bit)) & 1 ? -1 : 0;
  }
  // A masked cell stays transparent whatever its colour bits say: other
  // programs draw those as inverted screen.
  for (size_t k = 0; k < BitmapBytes; ++k) {
    size_t y = 31 - k / 16, x = 2 * (k % 16);
    int& left = ed.icon.cell[x][y];
    int& right = ed.icon.cell[x + 1][y];
    if (left == 0) left = bitmap[k] >> 4;
    if (right == 0) right = bitmap[k] & 15;
  }

  file.Close();
  CatchAllHandler([&] { ShowFileName(ed); });
  return n == 1 ? "Loaded successfully" : "Layers unsupported; loaded improperly";
}

bool LoadSucceeded(std::string_view message) {
  if (message.empty()) return true;
  static constexpr std::string_view Word = "loaded";
  for (size_t i = 0; i + Word.size() <= message.size(); ++i) {
    size_t j = 0;
    while (j < Word.size() && AsciiLower(message[i + j]) == Word[j]) ++j;
    if (j == Word.size()) return true;
  }
  return false;
}
