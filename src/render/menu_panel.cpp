// Placeholder until this module is written.
#include "render/menu_panel.h"
void DrawMenuPanel(Editor&) {}
void DrawAboutPanel(Editor&) {}
void DrawAlertBox(Editor&) {}
