// Placeholder until this module is written.
#include "render/raster_ops.h"
void PlotPixel(Raster& r, int x, int y, int colour) { if (r.Contains(x, y)) r.At(x, y) = uint8_t(colour & 15); }
void RasterLine(Raster&, int, int, int, int, int, uint16_t) {}
void RasterBox(Raster&, int, int, int, int, int, uint16_t) {}
void RasterFillBox(Raster& r, int x0, int y0, int x1, int y1, int colour) { for (int y = y0; y <= y1; ++y) for (int x = x0; x <= x1; ++x) PlotPixel(r, x, y, colour); }
void RasterArc(Raster&, int, int, int, Quarter, int) {}
void RasterCircle(Raster&, int, int, int, int) {}
void RasterEllipse(Raster&, int, int, int, int, int) {}
void RasterFill(Raster&, int, int, int, int) {}
void RasterTileFill(Raster&, int, int, int) {}
int CheckerColour(int x, int y) { return ((x + y) & 1) ? 0 : 15; }
void RasterGlyph(Raster&, int, int, uint8_t, int, int) {}
