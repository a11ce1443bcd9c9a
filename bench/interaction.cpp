// The interactive paths of the main loop: one painted cell, and an idle pass
// (no key, a still mouse, no button), which must draw nothing at all.
// scripts/callgrind-interaction.sh counts their instructions.
#include <benchmark/benchmark.h>

#include "commands/menu_commands.h"
#include "core/main_loop.h"
#include "core/painting.h"
#include "core/start_up.h"
#include "model/editor.h"
#include "render/pointer.h"
#include "render/screen_layout.h"
#include "support/headless_platform.h"

namespace {

struct Scene {
  HeadlessPlatform hp;
  Editor ed;
  explicit Scene(bool transparentPaint) {
    ed.io = hp.Services();
    StartUp(ed);
    EditorState& s = ed.state;
    s.MatrixOut = s.MenuOut = s.PaletteOut = true;
    s.CurrentColour = transparentPaint ? -1 : 4;
    s.HotSpotX = s.HotSpotY = 10;
    hp.SetMouse(320, 240);
    RedrawScreen(ed);
  }
  // The mouse on the centre of cell (x, y) with these buttons, as a poll
  // would leave it.
  void Aim(int x, int y, bool left) {
    MouseState& m = ed.state.Mouse;
    m.MouseX = float(x) + 0.5f;
    m.MouseY = float(y) + 0.5f;
    m.LeftButton = left;
  }
};

// Alternates between two cells beside the hot spot, so that every step moves
// the last-cell outline and redraws the hot-spot mark twice: the dearest cell.
void PaintOneCell(benchmark::State& state, bool transparent) {
  Scene scene(transparent);
  int i = 0;
  for (auto _ : state) {
    scene.Aim(10 + (i & 1), 11, true);
    PaintStep(scene.ed);
    ++i;
    benchmark::DoNotOptimize(scene.hp.screen.pixels.data());
  }
}
void BM_PaintOneCell(benchmark::State& state) { PaintOneCell(state, false); }
void BM_PaintOneTransparentCell(benchmark::State& state) { PaintOneCell(state, true); }

void BM_IdlePass(benchmark::State& state) {
  Scene scene(false);
  // Settle outside LoopPass, so that only steady passes are counted: the
  // pointer onto the mouse, and the release state of a pass without buttons.
  TrackPointer(scene.ed);
  ReleaseActions(scene.ed);
  for (auto _ : state) benchmark::DoNotOptimize(LoopPass(scene.ed));
}

BENCHMARK(BM_PaintOneCell)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintOneTransparentCell)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdlePass)->Unit(benchmark::kNanosecond);
// Fixed counts for instruction counting under callgrind.
BENCHMARK(BM_PaintOneCell)->Name("BM_PaintOneCell/fixed1000")->Iterations(1000);
BENCHMARK(BM_PaintOneTransparentCell)->Name("BM_PaintOneTransparentCell/fixed1000")->Iterations(1000);
BENCHMARK(BM_IdlePass)->Name("BM_IdlePass/fixed1000")->Iterations(1000);

}  // namespace

BENCHMARK_MAIN();
