#include "codecs/saved_bytes.h"

#include "codecs/name_endings.h"
#include "codecs/palette_files.h"
#include "codecs/png_encoder.h"

namespace {

constexpr size_t ResourceTypeAt = 2;
constexpr uint8_t CursorType = 2;

}  // namespace

std::vector<uint8_t> SavedBytes(const IconPicture& picture, const std::string& name,
                                std::vector<uint8_t> icon) {
  if (NameEndsWith(name, ".png")) return EncodePng(picture);
  if (IsPaletteFileName(name)) return PaletteFileBytes(picture.palette, name);
  if (NameEndsWith(name, ".cur") && icon.size() > ResourceTypeAt) icon[ResourceTypeAt] = CursorType;
  return icon;
}
