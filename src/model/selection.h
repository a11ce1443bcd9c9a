#pragma once
// The selection's cells as data: lifting them off the picture, laying them
// over it, and turning them, with no drawing.
#include "model/picture_transforms.h"
#include "model/tool_state.h"

// The selection marked over this rectangle (clipped to the grid), not lifted.
Selection MarkedSelection(int x0, int y0, int x1, int y1);
// Takes the marked cells off the picture: they float, and the picture under
// them is transparent there. Nothing changes on the screen yet.
void LiftSelection(Selection& sel, const IconImage& icon);
// The picture with the lifted cells laid over `under` (those off the grid
// are kept but not shown).
IconImage Composite(const Selection& sel);
// The selection still describes the editor's picture: a load, New or an undo
// since then has not replaced what it lies over.
bool SelectionHolds(const Editor& ed);
// The cells of the selection as they are now: lifted, or read off the icon.
std::vector<int8_t> SelectionCells(const Selection& sel, const IconImage& icon);
// Turns the lifted cells as the picture command would turn the picture,
// within the selection; a quarter turn keeps the centre. False, with nothing
// changed, for a quarter turn that would leave the grid.
bool TransformSelection(Selection& sel, PictureTransform t);
