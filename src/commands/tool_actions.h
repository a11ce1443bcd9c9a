#pragma once
// The drawing tools acting on cells: a left press, the cells it reaches and
// its release, whether they come from the mouse or from a cell cursor on the
// keyboard. Each finished press is one change for the history, which the
// caller brackets (the main loop does, around a press and around a key).
#include "model/editor.h"

// The tools that take a start and an end cell: line, boxes, ellipses and
// the selection. The others act at the press. A cell cursor drives a
// two-point tool with ToolPress at its first press and, at its second,
// ToolDrag to that cell and ToolRelease; a one-point tool with both at once.
bool IsTwoPointTool(const Editor& ed);
// A left press on the grid cell (x, y). With `shift` the pencil draws a
// line from the last painted cell.
void ToolPress(Editor& ed, int x, int y, bool shift = false);
// The press has reached (x, y). The pencil joins it to the cell before it
// with a line (clipped to the grid, so a cell off the grid may be given);
// the other tools take only cells on the grid.
void ToolDrag(Editor& ed, int x, int y);
// The release: a shape is made from the press to the last cell reached.
void ToolRelease(Editor& ed);
// Ends a press without making anything: its preview goes.
void AbandonPress(Editor& ed);
// Chooses a tool: the selection is put down, the press in progress
// abandoned, and the label and title show the tool.
void ChooseTool(Editor& ed, Tool tool);
void ToggleMirror(Editor& ed);
