/*
 * Turns each bracketed event into at most one history step, and exchanges steps with the picture
 * for undo and redo. BeginChange keeps a snapshot as the baseline; EndChange compares the picture
 * with it and passes the difference to Record. Steps below the index done can be undone, those
 * from done on can be redone.
 */
#include "commands/undo_commands.h"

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

void Record(Editor& ed, HistoryStep step) {
  History& h = ed.history;
  const EditorState& s = ed.state;
  // Typing 6 and then 3 into a selected channel gives one step: the first digit's step is left
  // open and the second joins it.
  if (StepIsLevelsOnly(step) && LevelStepGoesOn(h, s)) {
    JoinNewestStep(h, step);
    return;
  }
  if (StepIsEmpty(step)) return;
  const bool level = StepIsLevelsOnly(step) && !s.SelectedChannel.empty();
  if (level) {
    step.levelColour = s.CurrentColour;
    step.levelChannel = s.SelectedChannel;
  }
  PushStep(h, std::move(step));
  h.levelOpen = level;
}

// Undo and redo are the same exchange of a step with the picture.
void Exchange(Editor& ed, HistoryStep& step) {
  History& h = ed.history;
  h.levelOpen = false;
  // The swap leaves the other side of the change in the step, whose size may differ, so it is
  // counted out before and in again after.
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
  ed.history.baseline = CapturePicture(ed);
}

void EndChange(Editor& ed) {
  History& h = ed.history;
  if (!h.baseline) return;
  const bool wasUnsaved = Unsaved(h);
  HistoryStep step = StepBetween(*h.baseline, CapturePicture(ed));
  h.baseline.reset();
  Record(ed, std::move(step));
  if (!LevelStepGoesOn(h, ed.state)) h.levelOpen = false;
  // Must follow Record, so that the serial is that of the history with this change in it.
  if (h.fileMatchesAtEnd) h.savedSerial = CurrentSerial(h);
  h.fileMatchesAtEnd = false;
  if (Unsaved(h) != wasUnsaved) CatchAllHandler([&] { ShowTitle(ed); });
}

void NoteFileMatches(Editor& ed) { ed.history.fileMatchesAtEnd = true; }

void KeepNameOutOfHistory(Editor& ed) {
  if (ed.history.baseline) ed.history.baseline->FileName = ed.state.FileName;
}

bool UndoCommand(Editor& ed) {
  History& h = ed.history;
  if (h.done == 0) return false;
  // With done at 3, undo lowers it to 2 and exchanges steps[2]; redo raises it to 3 and exchanges
  // steps[2] again.
  --h.done;
  Exchange(ed, h.steps[h.done]);
  return true;
}

bool RedoCommand(Editor& ed) {
  History& h = ed.history;
  if (h.done == h.steps.size()) return false;
  ++h.done;
  Exchange(ed, h.steps[h.done - 1]);
  return true;
}
