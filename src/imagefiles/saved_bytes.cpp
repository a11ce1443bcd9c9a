#include "imagefiles/saved_bytes.h"

#include "imagefiles/palette_files.h"
#include "imagefiles/png_encoder.h"

namespace {

constexpr size_t ResourceTypeAt = 2;
constexpr uint8_t CursorType = 2;

bool EndsWith(const std::string& name, const char* ending) {
  std::string e = ending;
  if (name.size() < e.size()) return false;
  for (size_t i = 0; i < e.size(); ++i) {
    char c = name[name.size() - e.size() + i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != e[i]) return false;
  }
  return true;
}

}  // namespace

std::vector<uint8_t> SavedBytes(const IconPicture& picture, const std::string& name,
                                std::vector<uint8_t> icon) {
  if (EndsWith(name, ".png")) return EncodePng(picture);
  if (IsPaletteFileName(name)) return PaletteFileBytes(picture.palette, name);
  if (EndsWith(name, ".cur") && icon.size() > ResourceTypeAt) icon[ResourceTypeAt] = CursorType;
  return icon;
}
