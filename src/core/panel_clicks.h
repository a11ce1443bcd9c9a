#pragma once
// Panel arrows, menu hover and press, and the Ok press.
#include "model/editor.h"

// Moves the menu hover edges to the item under the pointer. Every pass.
void UpdateMenuHover(Editor& ed);
// Click tests 1 to 3: toggle the matrix, palette and menu panels.
void MatrixArrowClick(Editor& ed);
void PaletteArrowClick(Editor& ed);
void MenuArrowClick(Editor& ed);
// Click test 4: press a menu item.
void MenuPressClick(Editor& ed);
// Click test 7: press the alert's Ok button.
void OkPressClick(Editor& ed);
