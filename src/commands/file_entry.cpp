#include "commands/file_entry.h"

#include "codecs/name_endings.h"
#include "codecs/palette_files.h"
#include "commands/after_load.h"
#include "commands/alerts.h"
#include "commands/undo_commands.h"
#include "imagefiles/icon_reader.h"
#include "imagefiles/icon_writer.h"
#include "imagefiles/palette_loading.h"
#include "model/catch_all.h"
#include "platform/key_codes.h"
#include "render/bottom_row.h"
#include "render/channel_markers.h"
#include "render/file_name_display.h"
#include "render/graphics.h"
#include "render/matrix_panel.h"
#include "render/palette_panel.h"
#include "render/palette_programming.h"
#include "render/pointer.h"

namespace {

constexpr size_t ShownNameWidth = 70;
constexpr char MoreMark = '\x10';  // the right-pointing triangle

// The column just after the prompt: "Save as: " fills columns 1 to 9, so the name starts at 10,
// and "Load: " fills 1 to 6, so it starts at 7.
int NameColumn(const std::string& mode) { return mode == "Save" ? 10 : 7; }

// What a key adds to the name, or "" when the name does not take it. A "/"
// separates folders as "\" does. A blank may stand inside a name, not
// first, and not while an alert waits for it.
std::string NameCharacter(const EditorState& s, const std::string& key) {
  if (key.size() != 1) return "";
  unsigned char c = static_cast<unsigned char>(key[0]);
  if (c == '/') return "\\";
  if (c == ' ') return s.EntryText.empty() || s.AlertState != 0 ? "" : key;
  if (c < 32) return "";
  return std::string_view("*?<>|\"").find(char(c)) == std::string_view::npos ? key : "";
}

// Trailing blanks are invisible on the row, and most systems drop them.
std::string WithoutTrailingBlanks(std::string name) {
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

// The last 69 characters behind the mark, so the shown part stays 70 wide.
std::string ShortenedEntry(const std::string& text) {
  // The text must have at least 69 characters, or the subtraction wraps around. With 75, it drops
  // the first 6 and keeps 69.
  return std::string(1, MoreMark) + text.substr(text.size() - (ShownNameWidth - 1));
}

}  // namespace

std::string TypedNameCharacter(const EditorState& s, const std::string& key) { return NameCharacter(s, key); }

void ShowEntryText(Editor& ed) {
  const std::string& text = ed.state.EntryText;
  Print(ed, text.size() > ShownNameWidth ? ShortenedEntry(text) : text);
  Print(ed, "_");
}

void BeginFileEntry(Editor& ed, std::string_view mode) {
  EditorState& s = ed.state;
  CatchAllHandler([&] { HidePointer(ed); });
  if (!s.SelectedChannel.empty()) CatchAllHandler([&] { EraseChannelMarkers(ed, s.SelectedChannel); });
  s.SelectedChannel = "";
  s.EntryText = s.FileName;
  // A disk file the browser opened is saved back under its own name.
  if (mode == "Save" && !CatchAllHandler(false, [&] { return ed.io.files->WritesBack(s.FileName); }))
    s.EntryText = SaveNameOffered(s.EntryText);
  CatchAllHandler([&] {
    PromptOnBottomRow(ed, mode == "Save" ? "Save as: " : "Load: ");
    ShowEntryText(ed);
  });
  s.EntryMode = std::string(mode);
}

bool FileEntryKey(Editor& ed, const std::string& key) {
  EditorState& s = ed.state;
  if (key == EscKey) {
    s.EntryMode = "";
    CatchAllHandler([&] { ShowFileName(ed); });
    return true;
  }
  if (key == EnterKey) {
    CommitFileEntry(ed);
    return true;
  }
  int column = NameColumn(s.EntryMode);
  if (key == BackspaceKey) {
    if (s.EntryText.empty()) return true;
    HidePointer(ed);
    s.EntryText.pop_back();
    if (s.EntryText.size() <= ShownNameWidth) {
      PrintOnBottomRow(ed, column, s.EntryText + "_ ");  // the blank wipes the old mark
    } else {
      PrintOnBottomRow(ed, column, ShortenedEntry(s.EntryText) + "_");
    }
    return true;
  }
  const std::string added = NameCharacter(s, key);
  if (!added.empty()) {
    HidePointer(ed);
    s.EntryText += added;
    LocateOnBottomRow(ed, column);
    ShowEntryText(ed);
    return true;
  }
  return false;
}

namespace {

// A palette file is loaded into the levels or saved from them; the picture's
// own name stays, and a refused load changes nothing, so the mode stays too.
void CommitPaletteFile(Editor& ed, const std::string& mode) {
  EditorState& s = ed.state;
  if (mode == "Save") {
    // SaveIcon writes FileName; the picture keeps its own name after.
    const std::string pictureName = s.FileName;
    s.FileName = s.EntryText;
    s.StatusMessage = SaveIcon(ed).message;
    s.FileName = pictureName;
  } else {
    s.StatusMessage = LoadPaletteFile(ed, s.EntryText);
    CatchAllHandler([&] { DrawPalettePanel(ed); });
    CatchAllHandler([&] { DrawPreviewPanel(ed); });
  }
  CatchAllHandler([&] { ShowResult(ed); });
}

// The picture takes the typed name, and counts as saved, only once the
// file is written: a refused or failed save leaves both as they were.
void SaveAs(Editor& ed) {
  EditorState& s = ed.state;
  const std::string oldName = s.FileName;
  s.FileName = WithIconEnding(s.EntryText);
  const SaveResult result = SaveIcon(ed);
  s.StatusMessage = result.message;
  if (!result.saved) {
    s.FileName = oldName;
    return;
  }
  KeepNameOutOfHistory(ed);
  NoteFileMatches(ed);
}

}  // namespace

void CommitFileEntry(Editor& ed) {
  EditorState& s = ed.state;
  // Whatever the screen does, the file operation runs and its result shows.
  CatchAllHandler([&] { ShowFileName(ed); });
  const std::string mode = s.EntryMode;
  s.EntryMode = "";
  s.EntryText = WithoutTrailingBlanks(s.EntryText);
  if (IsPaletteFileName(s.EntryText)) {
    CommitPaletteFile(ed, mode);
    return;
  }
  if (mode == "Save") {
    SaveAs(ed);
  } else {
    s.FileName = s.EntryText;
    s.StatusMessage = LoadIcon(ed);
    ModeAfterLoad(ed, RefusedLoadPalette::Reset);
    NoteFileMatches(ed);
    CatchAllHandler([&] { DrawPalettePanel(ed); });
    CatchAllHandler([&] { DrawPreviewPanel(ed); });
  }
  CatchAllHandler([&] { ShowResult(ed); });
}
