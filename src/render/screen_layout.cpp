// Placeholder until this module is written.
#include "render/screen_layout.h"
void RedrawScreen(Editor&) {}
void PopArrow(Editor&, LogicalPoint, LogicalPoint, LogicalPoint) {}
