// Placeholder until this module is written.
#include "render/matrix_panel.h"
void DrawMatrixPanel(Editor&) {}
void DrawCell(Editor&, int, int, int) {}
void DrawHotSpotMarker(Editor&) {}
void DrawPreviewPanel(Editor&) {}
void PlotPreviewPixel(Editor&, int, int) {}
