#include "imagefiles/icon_writer.h"

#include <algorithm>
#include <cstring>

#include "imagefiles/saved_bytes.h"
#include "model/catch_all.h"
#include "render/file_name_display.h"
#include "render/graphics.h"
#include "render/pointer.h"

namespace {

// Bytes 10 and 12 carry the hot spot in the planes and bit-count fields.
constexpr uint8_t Header[62] = {
    0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x20, 0x20, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE8, 0x02,
    0x00, 0x00, 0x16, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x40, 0x00,
    0x00, 0x00, 0x01, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x02, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};
constexpr size_t HotSpotXAt = 10, HotSpotYAt = 12;
constexpr size_t TableAt = 62, BitmapAt = 126, MaskAt = 638;

constexpr size_t QuestionRoom = 79;

std::string OverwriteQuestionText(const std::string& name) {
  std::string q = name + " exists.  Overwrite it? ";
  if (q.size() <= QuestionRoom) return q;
  q = "Overwrite " + name + "? ";
  if (q.size() <= QuestionRoom) return q;
  return "Overwrite ..." + name.substr(name.size() - 65) + "?";
}

// A level the keyboard took out of range before the mixer clamped it is
// written as the mixer will show it, not as its low byte.
uint8_t LevelByte(int32_t level) { return uint8_t(std::clamp<int32_t>(level, 0, 255)); }

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// Asks on the bottom row whether to replace an existing file; true unless
// the answer is N.
bool OverwriteQuestion(Editor& ed) {
  HidePointer(ed);
  PrintAt(ed, 30, 1, std::string(QuestionRoom, ' '));
  PrintAt(ed, 30, 1, OverwriteQuestionText(ed.state.FileName));
  Print(ed, "_");
  std::string key = Upper(ed.io.keyboard->WaitKey());
  PrintAt(ed, 30, 1, std::string(80, ' '));
  return key != "N";
}

std::string FailureMessage(WriteOutcome outcome) {
  switch (outcome) {
    case WriteOutcome::NoSuchFolder:
      return "Save failed: folder not found";
    case WriteOutcome::NotPermitted:
      return "Save failed: not permitted";
    case WriteOutcome::DiskFull:
      return "Save failed: disk full";
    case WriteOutcome::NotRegularFile:
      return "Save failed: not a regular file";
    case WriteOutcome::NoSaveRecord:
      return "Save failed: state folder not writable";
    case WriteOutcome::StateFolderFull:
      return "Save failed: state folder full";
    case WriteOutcome::NotPutBack:
      return "Save failed: old file not put back";
    default:
      return "Save failed: cannot write the file";
  }
}

}  // namespace

std::array<uint8_t, IconFileSize> EncodeIcon(const IconPicture& picture) {
  std::array<uint8_t, IconFileSize> out{};
  std::memcpy(out.data(), Header, sizeof Header);
  out[HotSpotXAt] = uint8_t(picture.HotSpotX & 0xFF);
  out[HotSpotYAt] = uint8_t(picture.HotSpotY & 0xFF);
  for (size_t i = 0; i < 16; ++i) {
    const auto& level = picture.palette.entry[i].level;
    uint8_t* p = &out[TableAt + 4 * i];
    p[0] = LevelByte(level[2]);
    p[1] = LevelByte(level[1]);
    p[2] = LevelByte(level[0]);
  }
  uint8_t* bitmap = &out[BitmapAt];
  uint8_t* mask = &out[MaskAt];
  for (size_t row = 0; row < 32; ++row) {
    size_t y = 31 - row;
    for (size_t x = 0; x < 32; ++x) {
      int v = picture.icon.cell[x][y];
      if (v < 0) {
        mask[4 * row + x / 8] |= uint8_t(0x80 >> (x % 8));
      } else {
        bitmap[16 * row + x / 2] |= uint8_t((v & 15) << (x % 2 ? 0 : 4));
      }
    }
  }
  return out;
}

std::string SaveIcon(Editor& ed) {
  Files& files = *ed.io.files;
  // A device, a pipe or a folder is refused before the question: it is
  // never written, whatever the answer.
  FileKind kind = files.KindOf(ed.state.FileName);
  if (kind == FileKind::Other) return FailureMessage(WriteOutcome::NotRegularFile);
  if (kind == FileKind::Regular && !OverwriteQuestion(ed)) return "Cancelled";
  // The file layer replaces the file whole or leaves it as it was, so a
  // failure here loses nothing.
  const IconPicture picture = PictureOf(ed);
  std::array<uint8_t, IconFileSize> icon = EncodeIcon(picture);
  std::vector<uint8_t> bytes = SavedBytes(picture, ed.state.FileName, {icon.begin(), icon.end()});
  WriteOutcome outcome = files.WriteWholeFile(ed.state.FileName, bytes.data(), bytes.size());
  if (outcome != WriteOutcome::Written) return FailureMessage(outcome);
  CatchAllHandler([&] { ShowFileName(ed); });
  return "Save complete";
}
