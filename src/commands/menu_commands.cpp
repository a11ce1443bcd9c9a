#include "commands/menu_commands.h"

#include "commands/after_load.h"
#include "commands/alerts.h"
#include "commands/key_commands.h"
#include "commands/quit_command.h"
#include "commands/undo_commands.h"
#include "imagefiles/icon_reader.h"
#include "model/catch_all.h"
#include "platform/key_codes.h"
#include "render/matrix_panel.h"
#include "render/menu_panel.h"
#include "render/palette_panel.h"
#include "render/palette_programming.h"

namespace {

// Load and Save start the same entry as their keys do.
Flow RunKeyCommand(Editor& ed, const std::string& keyText) {
  ed.state.KeyText = keyText;
  return HandleKeyText(ed);
}

Flow RunMenuItem(Editor& ed, MenuAction action) {
  switch (action) {
    case MenuAction::Load:
      return RunKeyCommand(ed, LoadKey);
    case MenuAction::Save:
      return RunKeyCommand(ed, SaveKey);
    case MenuAction::New:
      return NewCommand(ed);
    case MenuAction::Revert:
      return RevertCommand(ed);
    case MenuAction::Sketch:
      return SketchCommand(ed);
    case MenuAction::Quit:
      return QuitCommand(ed);
  }
  return Flow::Continue;
}

}  // namespace

Flow ReleaseActions(Editor& ed) {
  EditorState& s = ed.state;
  s.DragPrevX = -32;
  s.DragPrevY = -32;
  s.ButtonHeld = false;
  if (s.AlertState == -1) CatchAllHandler([&] { DismissAlert(ed); });
  if (s.MenuPressedRow == 0) return Flow::Continue;

  const double top = s.MenuPressedRow;
  s.MenuPressedRow = 0;
  CatchAllHandler([&] { DrawMenuReleased(ed, top); });
  for (size_t k = 0; k < s.MenuRowTop.size(); ++k)
    if (top == s.MenuRowTop[k]) return RunMenuItem(ed, MenuItems[k].action);
  return Flow::Continue;
}

namespace {

// New and Revert load FileName, then show the palette and the result (the
// grid itself when there is no message).
Flow LoadAndShow(Editor& ed) {
  EditorState& s = ed.state;
  s.StatusMessage = LoadIcon(ed);
  NoteFileMatches(ed);
  ModeAfterLoad(ed, RefusedLoadPalette::AsLeft);
  s.PaletteOut = true;
  s.MatrixOut = s.StatusMessage.empty();
  CatchAllHandler([&] { DrawPalettePanel(ed); });
  CatchAllHandler([&] { DrawMatrixPanel(ed); });
  CatchAllHandler([&] { DrawPreviewPanel(ed); });
  return Flow::Continue;
}

}  // namespace

Flow NewCommand(Editor& ed) {
  EditorState& s = ed.state;
  if (!s.SketchMode && !AskToConfirm(ed, "Abandon current icon? _")) return DeclineCommand(ed);
  s.FileName = "";
  return LoadAndShow(ed);
}

Flow RevertCommand(Editor& ed) {
  EditorState& s = ed.state;
  if (!s.SketchMode && !AskToConfirm(ed, "Abandon changes? _")) return DeclineCommand(ed);
  return LoadAndShow(ed);
}

Flow SketchCommand(Editor& ed) {
  EditorState& s = ed.state;
  if (!s.SketchMode && !AskToConfirm(ed, "Abandon current icon? _")) return DeclineCommand(ed);
  s.SketchMode = true;
  s.PreviewShown = false;
  for (auto& column : ed.icon.cell) column.fill(0);
  CatchAllHandler([&] { DrawMatrixPanel(ed); });
  CatchAllHandler([&] { DrawPreviewPanel(ed); });
  CatchAllHandler([&] { ResetPalette(ed); });
  // The readout would otherwise go on showing the levels from before.
  CatchAllHandler([&] { DrawMixer(ed); });
  return Flow::Continue;
}
