#pragma once
// Undo and redo, and the bracketing of every event that may change the
// picture into one history step.
#include "model/editor.h"

// Takes the picture as it is before an event (a key, or a press until its
// release); a change still open is ended first.
void BeginChange(Editor& ed);
// Records what changed since BeginChange as one step, if anything did. A
// level change joins the one before it while its channel stays selected.
void EndChange(Editor& ed);
// Ends the open level change once the colour or channel it edits is no
// longer selected; called between a press's passes, since picks dragged over
// the grid can leave the colour and come back to it.
void CheckLevelChange(Editor& ed);
// The picture is what the file on disk holds once the open change ends
// (after loads and saves); the title loses its unsaved mark.
void NoteFileMatches(Editor& ed);
// A new file name that is no change of the picture (a save's).
void KeepNameOutOfHistory(Editor& ed);
// Each returns false, changing nothing, when there is no step to take back
// or to do again. On the Sketch Pad they take back and do again its strokes
// first, one a step.
bool UndoCommand(Editor& ed);
bool RedoCommand(Editor& ed);
