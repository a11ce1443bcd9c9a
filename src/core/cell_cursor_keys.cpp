#include "core/cell_cursor_keys.h"

#include <algorithm>

#include "commands/key_commands.h"
#include "commands/tool_actions.h"
#include "core/painting.h"
#include "model/catch_all.h"
#include "platform/key_codes.h"
#include "render/cell_cursor.h"
#include "render/matrix_panel.h"
#include "render/palette_panel.h"
#include "render/pointer.h"

namespace {

const std::string GridKey = ExtendedKey(ScanCode::F2);
const std::string PaletteKey = ExtendedKey(ShiftF2ScanCode);
constexpr int LastCell = 31;

// Where a key takes the cursor from (x, y); false for any other key.
bool CursorMove(const std::string& key, int& x, int& y) {
  struct Step {
    std::string key;
    int dx, dy;
  };
  static const Step steps[] = {
      {ExtendedKey(ScanCode::Up), 0, -1},
      {ExtendedKey(ScanCode::Down), 0, 1},
      {ExtendedKey(ScanCode::Left), -1, 0},
      {ExtendedKey(ScanCode::Right), 1, 0},
      {ShiftUpKey, 0, -4},
      {ShiftDownKey, 0, 4},
      {ShiftLeftKey, -4, 0},
      {ShiftRightKey, 4, 0},
      {ExtendedKey(ScanCode::Home), -LastCell, 0},
      {ExtendedKey(ScanCode::End), LastCell, 0},
      {ExtendedKey(ScanCode::PageUp), 0, -LastCell},
      {ExtendedKey(ScanCode::PageDown), 0, LastCell},
  };
  for (const Step& s : steps)
    if (key == s.key) {
      x = std::clamp(x + s.dx, 0, LastCell);
      y = std::clamp(y + s.dy, 0, LastCell);
      return true;
    }
  return false;
}

// Runs a step of the main loop's as for a mouse at the middle of cell (x, y)
// with these buttons, then gives the pointer its own reading back.
template <typename Step>
void AsMouseAt(Editor& ed, int x, int y, bool left, bool right, bool held, Step step) {
  EditorState& s = ed.state;
  const MouseState pointer = s.Mouse;
  const bool wasHeld = s.ButtonHeld;
  s.Mouse.MouseX = float(x) + 0.5f;
  s.Mouse.MouseY = float(y) + 0.5f;
  s.Mouse.LeftButton = left;
  s.Mouse.RightButton = right;
  s.Mouse.Shift = false;
  s.ButtonHeld = held;
  CatchAllHandler(step);
  s.ButtonHeld = wasHeld;
  s.Mouse = pointer;
}

void StepAtCell(Editor& ed, int x, int y, bool left, bool right, bool held) {
  AsMouseAt(ed, x, y, left, right, held, [&] { PaintStep(ed); });
}

bool MoveCursor(Editor& ed, const std::string& key) {
  EditorState& s = ed.state;
  int x = s.CursorX, y = s.CursorY;
  if (!CursorMove(key, x, y)) return false;
  // Against the grid's edge the key has nothing to do, and says so.
  if (s.CursorShown && x == s.CursorX && y == s.CursorY) return false;
  EraseCellCursor(ed);
  s.CursorX = x;
  s.CursorY = y;
  s.CursorShown = true;
  if (s.CursorPressed) StepAtCell(ed, x, y, true, false, true);  // a drag, for the tool's outline
  DrawCellCursor(ed);
  return true;
}

bool CursorButton(Editor& ed, bool right) {
  EditorState& s = ed.state;
  // A second button during a press is no new press, as with the mouse.
  if (right && s.CursorPressed) return false;
  s.CursorShown = true;
  const int x = s.CursorX, y = s.CursorY;
  if (!right && ToolTakesTwoPoints(ed)) {
    if (s.CursorPressed)
      ReleaseAtCell(ed, x, y);
    else
      PressAtCell(ed, x, y, false);
    s.CursorPressed = !s.CursorPressed;
  } else {
    PressAtCell(ed, x, y, right);
    ReleaseAtCell(ed, x, y);
  }
  DrawCellCursor(ed);
  return true;
}

// Transparency, then colours 0 to 15, round and round; the Sketch Pad has no
// transparency to offer.
void StepColour(Editor& ed, int step) {
  EditorState& s = ed.state;
  constexpr int choices = 17;
  int i = std::clamp(s.CurrentColour, -1, 15) + 1;
  do i = (i + step + choices) % choices;
  while (i == 0 && s.SketchMode);
  s.CurrentColour = i - 1;
  DrawMixer(ed);
}

bool PaintingByKeys(const EditorState& s) {
  return s.EntryMode.empty() && s.AlertState == 0 && s.SelectedChannel.empty();
}

}  // namespace

bool ToolTakesTwoPoints(const Editor& ed) { return IsTwoPointTool(ed); }

void PressAtCell(Editor& ed, int x, int y, bool right) { StepAtCell(ed, x, y, !right, right, false); }

// As the main loop's first pass without a button: the tool's release there.
void ReleaseAtCell(Editor& ed, int x, int y) {
  AsMouseAt(ed, x, y, false, false, true, [&] { ReleaseStep(ed); });
}

bool CellCursorKey(Editor& ed, const std::string& key) {
  EditorState& s = ed.state;
  if (key == "[" || key == "]") {
    StepColour(ed, key == "]" ? 1 : -1);
    return true;
  }
  if (s.CursorPressed && (key == GridKey || key == PaletteKey)) return false;
  if (key == GridKey) {
    s.MatrixOut = !s.MatrixOut;
    DrawMatrixPanel(ed);
    return true;
  }
  if (key == PaletteKey) {
    s.PaletteOut = !s.PaletteOut;
    DrawPalettePanel(ed);
    return true;
  }
  if (!GridShowsCells(s)) return false;
  if (key == BlankKey || key == ShiftBlankKey) return CursorButton(ed, key == ShiftBlankKey);
  return MoveCursor(ed, key);
}

Flow HandleEditorKey(Editor& ed) {
  EditorState& s = ed.state;
  s.KeyText = ed.io.keyboard->ReadKey();
  if (s.KeyText.empty()) return Flow::Head;
  if (PaintingByKeys(s) && CatchAllHandler(false, [&] { return CellCursorKey(ed, s.KeyText); })) {
    s.KeyText = "";
    s.SkipRedrawOnce = true;
    CatchAllHandler([&] { ShowPointer(ed); });
    return Flow::Head;
  }
  // An entry and an alert take Shift+blank as the blank.
  if (s.KeyText == ShiftBlankKey && (!s.EntryMode.empty() || s.AlertState != 0)) s.KeyText = BlankKey;
  const Flow flow = HandleKeyText(ed);
  // A key that ended the tool's press (another tool, Esc) ends the cursor's.
  if (!ed.tools.pressed) s.CursorPressed = false;
  // Other keys redraw cells (undo, the picture commands) under the ring.
  if (s.CursorShown && s.SkipRedrawOnce && flow == Flow::Head) {
    CatchAllHandler([&] { DrawCellCursor(ed); });
    CatchAllHandler([&] { ShowPointer(ed); });
  }
  return flow;
}

void PointerTakesOver(Editor& ed) {
  EditorState& s = ed.state;
  // The mouse's hand ends a shape the keys began without making it.
  if (s.CursorPressed) {
    AbandonPress(ed);
    s.CursorPressed = false;
  }
  if (!s.CursorShown) return;
  CatchAllHandler([&] { EraseCellCursor(ed); });
  s.CursorShown = false;
}
