// Placeholder until this module is written.
#include "core/panel_clicks.h"
void UpdateMenuHover(Editor&) {}
void MatrixArrowClick(Editor&) {}
void PaletteArrowClick(Editor&) {}
void MenuArrowClick(Editor&) {}
void MenuPressClick(Editor&) {}
void OkPressClick(Editor&) {}
void DrawMenuHoverOn(Editor&, double) {}
void DrawMenuHoverOff(Editor&, double) {}
void DrawMenuPressed(Editor&, double) {}
void DrawMenuReleased(Editor&, double) {}
