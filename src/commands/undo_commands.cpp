#include "commands/undo_commands.h"

#include "commands/alerts.h"
#include "commands/picture_redraw.h"
#include "model/catch_all.h"
#include "model/picture_state.h"
#include "render/file_name_display.h"

namespace {

// The newest step is a level change of the colour and channel now selected.
bool LevelStepGoesOn(const History& h, const EditorState& s) {
  if (!h.levelOpen || h.done == 0 || s.SelectedChannel.empty()) return false;
  const HistoryStep& newest = h.steps[h.done - 1];
  return newest.levelColour == s.CurrentColour && newest.levelChannel == s.SelectedChannel;
}

// A change in which another colour or channel was selected on the way
// neither joins the level change before it nor takes more.
void Record(Editor& ed, HistoryStep step, bool selectionKept) {
  History& h = ed.history;
  const EditorState& s = ed.state;
  if (StepIsLevelsOnly(step) && selectionKept && LevelStepGoesOn(h, s)) {
    JoinNewestStep(h, step);
    return;
  }
  if (StepIsEmpty(step)) return;
  const bool level = StepIsLevelsOnly(step) && !s.SelectedChannel.empty() && selectionKept;
  if (level) {
    step.levelColour = s.CurrentColour;
    step.levelChannel = s.SelectedChannel;
  }
  PushStep(h, std::move(step));
  h.levelOpen = level;
}

// The pad's strokes are undone one by one before the step that made the pad.
bool PadShown(const EditorState& s) { return s.SketchMode && s.MatrixOut; }

// Undo and redo are the same exchange of a step with the picture. An alert
// goes first, and its message with it: it told of what is now undone.
void Exchange(Editor& ed, HistoryStep& step) {
  History& h = ed.history;
  if (ed.state.AlertState != 0) {
    ed.state.StatusMessage = "";
    CatchAllHandler([&] { DismissAlert(ed); });
  }
  h.levelOpen = false;
  h.bytes -= StepBytes(step);
  PictureChanges changes = SwapStep(ed, step);
  h.bytes += StepBytes(step);
  CatchAllHandler([&] { RedrawPictureChanges(ed, changes); });
  // What the exchange did is no change of its own.
  if (h.baseline) h.baseline = CapturePicture(ed);
  CatchAllHandler([&] { ShowTitle(ed); });
}

}  // namespace

void BeginChange(Editor& ed) {
  EndChange(ed);
  History& h = ed.history;
  h.baseline = CapturePicture(ed);
  h.changeColour = ed.state.CurrentColour;
  h.changeChannel = ed.state.SelectedChannel;
  h.selectionKept = true;
}

void EndChange(Editor& ed) {
  History& h = ed.history;
  EndSketchStroke(ed.sketch);
  if (!h.baseline) return;
  const bool wasUnsaved = Unsaved(h);
  HistoryStep step = StepBetween(*h.baseline, CapturePicture(ed));
  h.baseline.reset();
  CheckLevelChange(ed);
  Record(ed, std::move(step), h.selectionKept);
  if (!LevelStepGoesOn(h, ed.state)) h.levelOpen = false;
  if (h.fileMatchesAtEnd) h.savedSerial = CurrentSerial(h);
  h.fileMatchesAtEnd = false;
  if (Unsaved(h) != wasUnsaved) CatchAllHandler([&] { ShowTitle(ed); });
}

void CheckLevelChange(Editor& ed) {
  History& h = ed.history;
  const EditorState& s = ed.state;
  if (s.CurrentColour != h.changeColour || s.SelectedChannel != h.changeChannel) h.selectionKept = false;
  if (!h.selectionKept || !LevelStepGoesOn(h, s)) h.levelOpen = false;
}

void NoteFileMatches(Editor& ed) { ed.history.fileMatchesAtEnd = true; }

void KeepNameOutOfHistory(Editor& ed) {
  if (ed.history.baseline) ed.history.baseline->FileName = ed.state.FileName;
}

bool UndoCommand(Editor& ed) {
  if (PadShown(ed.state) && TakeBackSketchStroke(ed.sketch)) {
    CatchAllHandler([&] { RedrawSketchPad(ed); });
    return true;
  }
  History& h = ed.history;
  if (h.done == 0) return false;
  --h.done;
  Exchange(ed, h.steps[h.done]);
  return true;
}

bool RedoCommand(Editor& ed) {
  if (PadShown(ed.state) && RestoreSketchStroke(ed.sketch)) {
    CatchAllHandler([&] { DrawSketchStroke(ed, ed.sketch.shown.back()); });
    return true;
  }
  History& h = ed.history;
  if (h.done == h.steps.size()) return false;
  ++h.done;
  Exchange(ed, h.steps[h.done - 1]);
  return true;
}
