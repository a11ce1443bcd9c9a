// Costs of the raster operations that dominate a full redraw: area fills of
// the whole screen and text output.
#include <benchmark/benchmark.h>

#include <string>

#include "model/editor.h"
#include "render/graphics.h"
#include "render/raster_ops.h"
#include "support/headless_platform.h"

namespace {

void BM_FillEmptyScreen(benchmark::State& state) {
  Raster screen(ScreenWidth, ScreenHeight);
  int colour = 1;
  for (auto _ : state) {
    // Alternate colours so that every pass fills the whole screen.
    RasterFill(screen, 320, 240, colour, 15);
    colour = colour == 1 ? 2 : 1;
    benchmark::DoNotOptimize(screen.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * ScreenWidth * ScreenHeight);
}
BENCHMARK(BM_FillEmptyScreen);

void BM_TileFillEmptyScreen(benchmark::State& state) {
  Raster screen(ScreenWidth, ScreenHeight);
  for (auto _ : state) {
    // Border 7 never occurs, so the checker itself does not stop the fill.
    RasterTileFill(screen, 320, 240, 7);
    benchmark::DoNotOptimize(screen.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * ScreenWidth * ScreenHeight);
}
BENCHMARK(BM_TileFillEmptyScreen);

void BM_Print1000Cells(benchmark::State& state) {
  HeadlessPlatform hp;
  Editor ed;
  ed.io = hp.Services();
  const std::string text(1000, 'W');
  for (auto _ : state) {
    Locate(ed, 1, 1);
    Print(ed, text);
    benchmark::DoNotOptimize(hp.screen.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Print1000Cells);

}  // namespace

BENCHMARK_MAIN();
