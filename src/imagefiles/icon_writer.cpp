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

// The note, where there is one, says why the file is not the one expected.
std::string OverwriteQuestionText(const std::string& name, const std::string& note) {
  std::string q = name + (note.empty() ? " exists" : " " + note) + ".  Overwrite it? ";
  if (q.size() <= QuestionRoom) return q;
  const std::string end = note.empty() ? "?" : " (" + note + ")?";
  q = "Overwrite " + name + end + " ";
  if (q.size() <= QuestionRoom) return q;
  return "Overwrite ..." + name.substr(name.size() - (QuestionRoom - 13 - end.size())) + end;
}

}  // namespace

bool OverwriteQuestion(Editor& ed, const std::string& name) {
  const std::string note =
      CatchAllHandler(std::string(), [&] { return ed.io.files->ChangedElsewhere(name); });
  std::optional<std::string> key = AskOnBottomRow(ed, OverwriteQuestionText(name, note) + "_");
  CatchAllHandler([&] { ClearBottomRow(ed); });
  return key && OverwriteAnswerIsYes(*key);
}

std::string WriteFailureReason(WriteOutcome outcome) {
  switch (outcome) {
    case WriteOutcome::NoSuchFolder:
      return "folder not found";
    case WriteOutcome::NotPermitted:
      return "not permitted";
    case WriteOutcome::DiskFull:
      return "disk full";
    case WriteOutcome::NotRegularFile:
      return "not a regular file";
    case WriteOutcome::NoSaveRecord:
      return "state folder not writable";
    case WriteOutcome::StateFolderFull:
      return "state folder full";
    case WriteOutcome::NotPutBack:
      return "old file not put back";
    default:
      return "cannot write the file";
  }
}

namespace {

std::string FailureMessage(WriteOutcome outcome) { return "Save failed: " + WriteFailureReason(outcome); }

}  // namespace

SaveResult SaveIcon(Editor& ed) {
  Files& files = *ed.io.files;
  // A device, a pipe or a folder is refused before the question: it is
  // never written, whatever the answer.
  FileKind kind = files.KindOf(ed.state.FileName);
  if (kind == FileKind::Other) return {false, FailureMessage(WriteOutcome::NotRegularFile)};
  if (kind == FileKind::Regular && !OverwriteQuestion(ed, ed.state.FileName)) return {false, "Cancelled"};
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
