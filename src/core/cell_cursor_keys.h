#pragma once
// Painting by keys: the arrows move the cell cursor (Shift: 4 cells), Home,
// End, Page Up and Page Down go to the grid's edges, Space and Shift+Space
// are the left and right button at its cell, [ and ] step through the
// palette, F2 and Shift+F2 pop the grid and the palette in or out.
#include <string>

#include "model/editor.h"
#include "model/flow.h"

// Reads one waiting key and hands it to CellCursorKey where painting by keys
// applies (no entry, alert or selected channel), else to HandleKeyText.
// Called by the main loop.
Flow HandleEditorKey(Editor& ed);
// True when the key was one of the keys above and was used.
bool CellCursorKey(Editor& ed, const std::string& key);
// The current tool takes two points (line, boxes, ellipses, select): the
// first Space presses at the cursor, the second releases there. The others
// take one: each Space is a whole click.
bool ToolTakesTwoPoints(const Editor& ed);
// A button's press at a cell, and its release there, as the mouse gives
// them; the pointer's own reading is left as it was.
void PressAtCell(Editor& ed, int x, int y, bool right);
void ReleaseAtCell(Editor& ed, int x, int y);
// The pointer moved or pressed: the cell cursor goes until a key moves it.
void PointerTakesOver(Editor& ed);
