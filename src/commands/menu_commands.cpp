#include "commands/menu_commands.h"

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

Flow RunMenuItem(Editor& ed, int item) {
  switch (item) {
    case 0:
      return RunKeyCommand(ed, LoadKey);
    case 1:
      return RunKeyCommand(ed, SaveKey);
    case 2:
      return NewCommand(ed);
    case 3:
      return RevertCommand(ed);
    case 4:
      return SketchCommand(ed);
    case 5:
      return QuitCommand(ed);
    default:
      return Flow::Continue;
  }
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
  for (int k = 0; k < int(s.MenuRowTop.size()); ++k)
    if (top == s.MenuRowTop[size_t(k)]) return RunMenuItem(ed, k);
  return Flow::Continue;
}

Flow NewCommand(Editor& ed) {
  EditorState& s = ed.state;
  if (!s.SketchMode && !AskToConfirm(ed, "Abandon current icon? _")) return DeclineCommand(ed);
  s.FileName = "";
  s.StatusMessage = LoadIcon(ed);
  NoteFileMatches(ed);
  s.PaletteOut = true;
  s.MatrixOut = false;
  s.PreviewShown = true;
  s.SketchMode = false;
  if (s.StatusMessage.empty()) s.MatrixOut = true;
  CatchAllHandler([&] { DrawPalettePanel(ed); });
  CatchAllHandler([&] { DrawMatrixPanel(ed); });
  CatchAllHandler([&] { DrawPreviewPanel(ed); });
  return Flow::Continue;
}

Flow RevertCommand(Editor& ed) {
  EditorState& s = ed.state;
  if (!s.SketchMode && !AskToConfirm(ed, "Abandon changes? _")) return DeclineCommand(ed);
  s.StatusMessage = LoadIcon(ed);
  NoteFileMatches(ed);
  s.PaletteOut = true;
  s.MatrixOut = false;
  s.PreviewShown = true;
  s.SketchMode = false;
  if (!LoadSucceeded(s.StatusMessage)) {
    // Unlike a failed Load, the palette stays as the load left it.
    s.SketchMode = true;
    s.PreviewShown = false;
  }
  if (s.StatusMessage.empty()) s.MatrixOut = true;
  CatchAllHandler([&] { DrawPalettePanel(ed); });
  CatchAllHandler([&] { DrawMatrixPanel(ed); });
  CatchAllHandler([&] { DrawPreviewPanel(ed); });
  return Flow::Continue;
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
