#include "commands/export_entry.h"

#include "codecs/export_files.h"
#include "commands/alerts.h"
#include "commands/file_entry.h"
#include "imagefiles/icon_export.h"
#include "imagefiles/icon_writer.h"
#include "model/catch_all.h"
#include "platform/key_codes.h"
#include "render/bottom_row.h"
#include "render/channel_markers.h"
#include "render/file_name_display.h"
#include "render/pointer.h"

namespace {

constexpr char Prompt[] = "Export as: ";
// The name and its "_" end at the last column.
constexpr size_t ShownWidth = BottomRowWidth - (sizeof Prompt - 1) - 1;
constexpr char MoreMark = '\x10';

void ShowExportEntry(Editor& ed) {
  const std::string& text = ed.state.EntryText;
  std::string shown =
      text.size() > ShownWidth ? MoreMark + text.substr(text.size() - (ShownWidth - 1)) : text;
  PromptOnBottomRow(ed, Prompt + shown + "_");
}

std::string Export(Editor& ed, const std::string& name) {
  const std::vector<NamedBytes> out = ExportFiles(PictureOf(ed), name, RequestOfName(name));
  std::string refusal;
  ExportTarget target = CheckExportTarget(*ed.io.files, out, refusal);
  if (target == ExportTarget::Refused) return refusal;
  if (target == ExportTarget::Replaces && !OverwriteQuestion(ed, name)) return "Cancelled";
  return WriteExport(*ed.io.files, name, out);
}

// The picture's own name stays: an export is a copy.
void CommitExport(Editor& ed) {
  EditorState& s = ed.state;
  CatchAllHandler([&] { ShowFileName(ed); });
  s.EntryMode = "";
  s.EntryText.erase(s.EntryText.find_last_not_of(' ') + 1);  // as Save drops them
  s.StatusMessage = Export(ed, s.EntryText);
  CatchAllHandler([&] { ShowResult(ed); });
}

}  // namespace

void BeginExportEntry(Editor& ed) {
  EditorState& s = ed.state;
  CatchAllHandler([&] { HidePointer(ed); });
  if (!s.SelectedChannel.empty()) CatchAllHandler([&] { EraseChannelMarkers(ed, s.SelectedChannel); });
  s.SelectedChannel = "";
  ExportRequest ico;
  ico.format = ExportFormat::Ico;
  s.EntryText = ExportNameFor(s.FileName.empty() ? "icon" : s.FileName, ico);
  CatchAllHandler([&] { ShowExportEntry(ed); });
  s.EntryMode = "Export";
}

bool ExportEntryKey(Editor& ed, const std::string& key) {
  EditorState& s = ed.state;
  if (key == EnterKey) {
    CommitExport(ed);
    return true;
  }
  if (key == EscKey) {
    s.EntryMode = "";
    CatchAllHandler([&] { ShowFileName(ed); });
    return true;
  }
  size_t before = s.EntryText.size();
  const std::string added = TypedNameCharacter(s, key);
  if (key == BackspaceKey) {
    if (!s.EntryText.empty()) s.EntryText.pop_back();
  } else if (!added.empty()) {
    s.EntryText += added;
  } else {
    return false;
  }
  if (s.EntryText.size() != before) {
    HidePointer(ed);
    ShowExportEntry(ed);
  }
  return true;
}
