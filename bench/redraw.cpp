// The full redraw with every panel popped out and an icon that mixes all
// sixteen colours with transparent cells (the slow path of DrawCell).
#include <benchmark/benchmark.h>

#include "core/start_up.h"
#include "model/editor.h"
#include "render/screen_layout.h"
#include "support/headless_platform.h"

namespace {

struct Scene {
  HeadlessPlatform hp;
  Editor ed;
  Scene() {
    ed.io = hp.Services();
    StartUp(ed);
    EditorState& s = ed.state;
    s.MatrixOut = s.MenuOut = s.PaletteOut = s.PreviewShown = true;
    s.FileName = "C:\\ICONS\\BENCH.ICO";
    for (int x = 0; x < 32; ++x)
      for (int y = 0; y < 32; ++y) ed.icon.cell[size_t(x)][size_t(y)] = (x * 7 + y * 3) % 17 - 1;
    hp.SetMouse(320, 240);
  }
};

void BM_RedrawEveryPanelOut(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    RedrawScreen(scene.ed);
    benchmark::DoNotOptimize(scene.hp.screen.pixels.data());
  }
}
BENCHMARK(BM_RedrawEveryPanelOut)->Unit(benchmark::kMicrosecond);
// A fixed count for instruction counting under callgrind.
BENCHMARK(BM_RedrawEveryPanelOut)->Name("BM_RedrawEveryPanelOut/fixed100")->Iterations(100);

}  // namespace

BENCHMARK_MAIN();
