#pragma once
// The icon matrix (centre panel) and the preview panel.
#include "model/editor.h"

// Draws the whole centre region, popped out or in.
void DrawMatrixPanel(Editor& ed);
// Draws one grid cell from the icon, outline colour 0 or 15.
void DrawCell(Editor& ed, int x, int y, int outline);
// Draws a grid cell as if it held this value (-1 transparent): a preview.
void DrawCellAs(Editor& ed, int x, int y, int value, int outline);
// The dotted outline of the hot-spot cell.
void DrawHotSpotMarker(Editor& ed);
// Draws the whole preview region.
void DrawPreviewPanel(Editor& ed);
// Plots icon pixel (x, y) in the preview when it is shown.
void PlotPreviewPixel(Editor& ed, int x, int y);
