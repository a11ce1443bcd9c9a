#include "imagefiles/icon_writer.h"

#include <optional>

#include "codecs/icon_file.h"
#include "codecs/saved_bytes.h"
#include "model/catch_all.h"
#include "model/overwrite_answer.h"
#include "render/bottom_row.h"
#include "render/file_name_display.h"

namespace {

constexpr size_t QuestionRoom = 79;

std::string OverwriteQuestionText(const std::string& name) {
  std::string q = name + " exists.  Overwrite it? ";
  if (q.size() <= QuestionRoom) return q;
  q = "Overwrite " + name + "? ";
  if (q.size() <= QuestionRoom) return q;
  return "Overwrite ..." + name.substr(name.size() - 65) + "?";
}

// Asks on the bottom row whether to replace an existing file; a key that
// could not be read keeps it.
bool OverwriteQuestion(Editor& ed) {
  std::optional<std::string> key = AskOnBottomRow(ed, OverwriteQuestionText(ed.state.FileName) + "_");
  CatchAllHandler([&] { ClearBottomRow(ed); });
  return key && OverwriteAnswerIsYes(*key);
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
    case WriteOutcome::NotPutBack:
      return "Save failed: old file not put back";
    default:
      return "Save failed: cannot write the file";
  }
}

}  // namespace

SaveResult SaveIcon(Editor& ed) {
  Files& files = *ed.io.files;
  // A device, a pipe or a folder is refused before the question: it is
  // never written, whatever the answer.
  FileKind kind = files.KindOf(ed.state.FileName);
  if (kind == FileKind::Other) return {false, FailureMessage(WriteOutcome::NotRegularFile)};
  if (kind == FileKind::Regular && !OverwriteQuestion(ed)) return {false, "Cancelled"};
  // The file layer replaces the file whole or leaves it as it was, so a
  // failure here loses nothing.
  const IconPicture picture = PictureOf(ed);
  std::array<uint8_t, IconFileSize> icon = EncodeIcon(picture);
  std::vector<uint8_t> bytes = SavedBytes(picture, ed.state.FileName, {icon.begin(), icon.end()});
  WriteOutcome outcome = files.WriteWholeFile(ed.state.FileName, bytes.data(), bytes.size());
  if (outcome != WriteOutcome::Written) return {false, FailureMessage(outcome)};
  CatchAllHandler([&] { ShowFileName(ed); });
  return {true, "Save complete"};
}
