#pragma once
// The screen's five regions and the full redraw.
#include "model/editor.h"

// Repaints every region, then draws the pointer afresh. Loop head only.
void RedrawScreen(Editor& ed);
