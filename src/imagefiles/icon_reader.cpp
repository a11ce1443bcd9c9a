#include "imagefiles/icon_reader.h"

#include <array>
#include <cstdint>
#include <optional>

#include "codecs/icon_file.h"
#include "codecs/name_endings.h"
#include "codecs/other_formats.h"
#include "imagefiles/bitmap_importer.h"
#include "imagefiles/file_guard.h"
#include "model/catch_all.h"
#include "render/file_name_display.h"
#include "render/palette_programming.h"

namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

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

  uint8_t head[2];
  files.ReadAt(handle, 0, head, sizeof head);
  if (head[0] == 'B' && head[1] == 'M') return ImportBitmap(ed, file.Release());
  std::optional<IconPicture> picture;
  if (files.Length(handle) >= int64_t(IconFileSize)) {
    std::array<uint8_t, IconFileSize> bytes;
    files.ReadAt(handle, 0, bytes.data(), bytes.size());
    picture = DecodeIcon({bytes.data(), bytes.size()});
  }
  if (!picture) {
    std::string message = LoadOtherFormat(ed, handle, oldHotSpotX, oldHotSpotY);
    file.Close();
    if (LoadSucceeded(message)) CatchAllHandler([&] { ShowFileName(ed); });
    return message;
  }

  s.HotSpotX = picture->HotSpotX;
  s.HotSpotY = picture->HotSpotY;
  for (int i = 0; i < 16; ++i) {
    const auto& level = picture->palette.entry[size_t(i)].level;
    SetPaletteEntry(ed, i, level[0], level[1], level[2]);
  }
  ProgramPalette(ed);
  ed.icon = picture->icon;

  file.Close();
  CatchAllHandler([&] { ShowFileName(ed); });
  return "Loaded successfully";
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
