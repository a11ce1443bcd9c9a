#pragma once
// The main menu, the about panel and the alert box.
#include "core/editor.h"

// Draws the left region; when out, sets MenuRowTop and letters the items.
void DrawMenuPanel(Editor& ed);
// Below the popped-in bar: the about panel (AlertState 0) ...
void DrawAboutPanel(Editor& ed);
// ... or the alert box with StatusMessage (AlertState 1, message emptied).
void DrawAlertBox(Editor& ed);
