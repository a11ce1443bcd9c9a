#pragma once
// The select tool's rectangle, and the commands on it: select all, copy,
// cut and paste through the system clipboard, delete, drop, put down, and
// the picture commands turned on the selection alone.
#include "codecs/clipboard_text.h"
#include "model/editor.h"
#include "model/picture_transforms.h"

// A press with the select tool: inside the selection it grabs the cells to
// move them; elsewhere it puts the selection down and starts a new one.
void SelectionPress(Editor& ed, int x, int y);
// The press reached (x, y): the new rectangle's corner, or the grabbed
// cells' new place.
void SelectionDrag(Editor& ed, int x, int y);
// Leaves the cells where they are and ends the selection.
void PutDownSelection(Editor& ed);

// The keys' commands: false (the key then beeps) when there is nothing to
// act on. The select tool must be chosen for the selection to hold.
bool SelectAllCommand(Editor& ed);
bool CopyCommand(Editor& ed);
bool CutCommand(Editor& ed);
// The clipboard's picture in the editor's palette; false, with a short
// message shown, for a clipboard that holds none.
bool ReadPaste(Editor& ed, ClipCells& clip);
// The cells as a new lifted selection at the top-left of the grid, or at
// the cell under the pointer.
void PasteCells(Editor& ed, ClipCells clip);
bool DeleteSelectionCommand(Editor& ed);
// Esc: a pasted selection goes away again, any other is put down.
bool DropSelectionCommand(Editor& ed);
bool SelectionTransformCommand(Editor& ed, PictureTransform t);
