#include "commands/tool_keys.h"

#include <optional>

#include "commands/picture_commands.h"
#include "commands/selection_commands.h"
#include "commands/tool_actions.h"
#include "model/selection.h"
#include "platform/key_codes.h"

namespace {

struct ToolLetter {
  char letter;
  Tool tool, shifted;
};
// Shift makes U and O their filled kind; the letters take either case.
constexpr ToolLetter ToolLetters[] = {
    {'p', Tool::Pencil, Tool::Pencil}, {'l', Tool::Line, Tool::Line},
    {'u', Tool::Box, Tool::FilledBox}, {'o', Tool::Ellipse, Tool::FilledEllipse},
    {'f', Tool::Fill, Tool::Fill},     {'w', Tool::Swap, Tool::Swap},
    {'m', Tool::Select, Tool::Select},
};

// Caps Lock makes the letter a capital without Shift.
bool ShiftHeld(const Editor& ed, char key) {
  const std::optional<bool> held = ed.io.keyboard ? ed.io.keyboard->LastKeyShifted() : std::nullopt;
  return held.value_or(key >= 'A' && key <= 'Z');
}

ToolKeyOutcome Outcome(bool done) { return done ? ToolKeyOutcome::Done : ToolKeyOutcome::Refused; }

// The keys that act on a selection and otherwise keep their other meaning.
ToolKeyOutcome SelectionKey(Editor& ed, const std::string& key) {
  if (!SelectionHolds(ed)) return ToolKeyOutcome::NotMine;
  if (key == EscKey) return Outcome(DropSelectionCommand(ed));
  if (key == EnterKey) {
    PutDownSelection(ed);
    return ToolKeyOutcome::Done;
  }
  if (key == DeleteKey) return Outcome(DeleteSelectionCommand(ed));
  PictureTransform t;
  if (PictureTransformOfKey(key, t)) return Outcome(SelectionTransformCommand(ed, t));
  return ToolKeyOutcome::NotMine;
}

}  // namespace

ToolKeyOutcome ToolKey(Editor& ed, const std::string& key) {
  const EditorState& s = ed.state;
  if (s.SketchMode || s.AlertState != 0 || !s.SelectedChannel.empty() || !s.EntryMode.empty())
    return ToolKeyOutcome::NotMine;
  if (key.size() == 1) {
    const char lower = key[0] >= 'A' && key[0] <= 'Z' ? char(key[0] - 'A' + 'a') : key[0];
    for (const ToolLetter& l : ToolLetters)
      if (lower == l.letter) {
        ChooseTool(ed, ShiftHeld(ed, key[0]) ? l.shifted : l.tool);
        return ToolKeyOutcome::Done;
      }
    if (key == "x" || key == "X") {
      ToggleMirror(ed);
      return ToolKeyOutcome::Done;
    }
  }
  if (key == SelectAllKey) {
    ChooseTool(ed, Tool::Select);
    return Outcome(SelectAllCommand(ed));
  }
  if (key == CopyKey) return Outcome(CopyCommand(ed));
  if (key == CutKey) return Outcome(CutCommand(ed));
  if (key == PasteKey) {
    ClipCells clip;
    if (!ReadPaste(ed, clip)) return ToolKeyOutcome::Refused;
    ChooseTool(ed, Tool::Select);
    PasteCells(ed, std::move(clip));
    return ToolKeyOutcome::Done;
  }
  return SelectionKey(ed, key);
}
