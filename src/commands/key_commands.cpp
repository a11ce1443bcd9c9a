#include "commands/key_commands.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "commands/alerts.h"
#include "commands/export_entry.h"
#include "commands/file_entry.h"
#include "commands/picture_commands.h"
#include "commands/quit_command.h"
#include "commands/selection_commands.h"
#include "commands/tool_actions.h"
#include "commands/tool_keys.h"
#include "commands/undo_commands.h"
#include "model/catch_all.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "render/channel_markers.h"
#include "render/file_name_display.h"
#include "render/palette_panel.h"
#include "render/palette_programming.h"
#include "render/pointer.h"

namespace {

constexpr double BeepHertz = 500;
constexpr double BeepSeconds = 1.0 / 18.2 / 2;  // half a timer tick

std::string AsciiUpper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

bool IsOneOf(const std::string& key, std::string_view set) {
  return key.size() == 1 && set.find(key[0]) != std::string_view::npos;
}

int LevelIndex(const std::string& channel) { return channel == "G" ? 1 : channel == "B" ? 2 : 0; }

// The markers go, and the selection with them, even where the screen fails.
void EndChannelEditing(Editor& ed) {
  CatchAllHandler([&] { HidePointer(ed); });
  CatchAllHandler([&] { EraseChannelMarkers(ed, ed.state.SelectedChannel); });
  ed.state.SelectedChannel = "";
}

// A new channel's markers, in place of the old one's.
void SelectChannel(Editor& ed, const std::string& channel) {
  EditorState& s = ed.state;
  CatchAllHandler([&] { HidePointer(ed); });
  if (!s.SelectedChannel.empty()) CatchAllHandler([&] { EraseChannelMarkers(ed, s.SelectedChannel); });
  s.SelectedChannel = channel;
  CatchAllHandler([&] { WriteChannelMarkers(ed, s.SelectedChannel); });
}

// The level keys of a selected channel; true when the key was one of them.
bool ChannelEditKey(Editor& ed, const std::string& key) {
  EditorState& s = ed.state;
  if (key == EscKey || key == EnterKey) {
    EndChannelEditing(ed);
    return true;
  }
  bool digit = key.size() == 1 && key[0] >= '0' && key[0] <= '9';
  bool up = IsOneOf(key, "=+.>");
  bool down = IsOneOf(key, "-,<");
  if (key != DeleteKey && key != BackspaceKey && !digit && !up && !down) return false;
  if (s.CurrentColour >= 0 && s.CurrentColour < 16) {
    int32_t& level = ed.palette.entry[size_t(s.CurrentColour)].level[size_t(LevelIndex(s.SelectedChannel))];
    int64_t v = level;
    if (key == DeleteKey)
      v = 0;
    else if (key == BackspaceKey)
      v /= 10;
    else if (digit)
      v = v * 10 + (key[0] - '0');
    else if (up)
      v += 1;
    else
      v -= 1;
    // Held to 0..255 here, once, so that what is programmed, shown and
    // recorded agree whether or not the palette panel is out.
    level = int32_t(std::clamp<int64_t>(v, 0, 255));
  }
  // The new level reaches the screen even where the readout fails.
  CatchAllHandler([&] { DrawMixer(ed); });
  CatchAllHandler([&] { ProgramPalette(ed); });
  return true;
}

// The window's close button: end whatever is being typed, then ask as Quit
// does, so that a refusal leaves the screen as after an Esc.
Flow CloseRequest(Editor& ed) {
  EditorState& s = ed.state;
  s.KeyText = "";
  if (!s.SelectedChannel.empty()) EndChannelEditing(ed);
  if (!s.EntryMode.empty()) {
    s.EntryMode = "";
    CatchAllHandler([&] { ShowFileName(ed); });
  }
  return QuitCommand(ed);
}

// Undo and redo end the channel editing, as an entry does, so that a level
// change is whole before it is taken back.
bool UndoRedoKey(Editor& ed, const std::string& key) {
  if (!ed.state.SelectedChannel.empty()) EndChannelEditing(ed);
  // A shape being dragged and the selection describe the picture the
  // exchange replaces.
  AbandonPress(ed);
  PutDownSelection(ed);
  return key == UndoKey ? UndoCommand(ed) : RedoCommand(ed);
}

bool IsUndoRedoKey(const std::string& key) {
  return key == UndoKey || key == RedoKey || key == CtrlShiftZKey;
}

}  // namespace

Flow HandleKey(Editor& ed) {
  ed.state.KeyText = ed.io.keyboard->ReadKey();
  if (ed.state.KeyText.empty()) return Flow::Head;
  return HandleKeyText(ed);
}

Flow HandleKeyText(Editor& ed) {
  EditorState& s = ed.state;
  const std::string key = s.KeyText;
  if (key == CloseRequestKey) return CloseRequest(ed);
  const std::string upper = AsciiUpper(key);

  bool consumed = true;
  bool skipRedraw = true;
  if (!s.SelectedChannel.empty() && ChannelEditKey(ed, key)) {
  } else if (s.EntryMode == "Export" && CatchAllHandler(true, [&] { return ExportEntryKey(ed, key); })) {
  } else if (!s.EntryMode.empty() && s.EntryMode != "Export" &&
             CatchAllHandler(true, [&] { return FileEntryKey(ed, key); })) {
  } else if (s.AlertState != 0 && (key == EnterKey || key == EscKey || key == BlankKey)) {
    CatchAllHandler([&] { DismissAlert(ed); });
  } else if (const ToolKeyOutcome tool = ToolKey(ed, key); tool != ToolKeyOutcome::NotMine) {
    consumed = tool == ToolKeyOutcome::Done;
  } else if (key == EscKey) {
    s.KeyText = "";
    return QuitCommand(ed);
  } else if (key == LoadKey) {
    CatchAllHandler([&] { BeginFileEntry(ed, "Load"); });
  } else if (key == SaveKey) {
    CatchAllHandler([&] { BeginFileEntry(ed, "Save"); });
  } else if (key == ExportKey) {
    CatchAllHandler([&] { BeginExportEntry(ed); });
  } else if (key == HelpKey) {
    s.HelpRequested = true;
    skipRedraw = false;  // the help page wants the full redraw after it
  } else if (IsUndoRedoKey(key) && s.EntryMode.empty()) {
    consumed = UndoRedoKey(ed, key);
  } else if (IsPictureCommandKey(key) && s.EntryMode.empty()) {
    AbandonPress(ed);
    consumed = PictureCommand(ed, key);
  } else if ((upper == "R" || upper == "G" || upper == "B") && s.CurrentColour >= 0) {
    SelectChannel(ed, upper);
  } else {
    consumed = false;
  }

  if (consumed) {
    s.KeyText = "";
    if (skipRedraw) s.SkipRedrawOnce = true;
  }
  CatchAllHandler([&] { ShowPointer(ed); });
  if (!consumed) {
    CatchAllHandler([&] { ed.io.tone->PlayTone(BeepHertz, BeepSeconds); });
    s.SkipRedrawOnce = true;
  }
  return Flow::Head;
}
