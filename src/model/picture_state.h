#pragma once
// The editor's picture taken as a PictureState, and history steps swapped
// with it.
#include <vector>

#include "model/editor.h"
#include "model/history.h"

PictureState CapturePicture(const Editor& ed);

// What swapping a step changed, for the redraw.
struct PictureChanges {
  std::vector<int> cells;  // x * 32 + y
  bool levels = false;
  bool hotSpot = false;
  int oldHotSpotX = 0, oldHotSpotY = 0;
  bool fileName = false;
  bool mode = false;
};

// Exchanges the step's values with the editor's, so that the step then holds
// what the editor held: undo and redo are both this.
PictureChanges SwapStep(Editor& ed, HistoryStep& step);
// The cells that differ between two pictures, and the hot spot.
PictureChanges ChangesBetween(const PictureState& before, const PictureState& after);
