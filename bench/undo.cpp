// Undo and redo: of a stroke of eight cells beside the hot spot, of a flip
// (every cell moves) and of a failed load (cells, levels, name and mode,
// with the matrix out), each iteration one undo and one redo, every panel
// out. Beside them the full redraw of bench_redraw. The counters give the
// largest step in bytes and the history's bound.
#include <benchmark/benchmark.h>

#include <functional>

#include "commands/undo_commands.h"
#include "core/main_loop.h"
#include "core/start_up.h"
#include "model/coords.h"
#include "model/editor.h"
#include "model/history.h"
#include "model/picture_state.h"
#include "support/headless_platform.h"

namespace {

struct Scene {
  HeadlessPlatform hp;
  Editor ed;
  bool atHead = true;

  Scene() {
    ed.io = hp.Services();
    StartUp(ed);
    EditorState& s = ed.state;
    s.MatrixOut = s.MenuOut = s.PaletteOut = s.PreviewShown = true;
    s.StatusMessage = "";
    s.FileName = "C:\\ICONS\\BENCH.ICO";
    for (int x = 0; x < 32; ++x)
      for (int y = 0; y < 32; ++y) ed.icon.cell[size_t(x)][size_t(y)] = (x * 7 + y * 3) % 17 - 1;
    s.HotSpotX = s.HotSpotY = 5;
    hp.SetMouse(ToPixelX(ed, 20.5), ToPixelY(ed, 30.5));
    Passes(2);
  }
  void Passes(int n) {
    for (int i = 0; i < n; ++i) {
      if (atHead) LoopHead(ed);
      atHead = LoopPass(ed) == Flow::Head;
    }
  }
  void Key(const std::string& k) {
    hp.QueueKey(k);
    Passes(2);
  }
  void MouseAt(double x, double y, int buttons) {
    hp.SetMouse(ToPixelX(ed, x), ToPixelY(ed, y), buttons);
    Passes(1);
  }
};

void Stroke(Scene& t) {
  t.ed.state.CurrentColour = 4;
  for (int i = 0; i < 8; ++i) t.MouseAt(3.5 + i % 4, 4.5 + i / 4, 1);
  t.MouseAt(6.5, 5.5, 0);
}

void Flip(Scene& t) { t.Key(std::string("\0=", 2)); }

void FailedLoad(Scene& t) {
  t.Key("\x0c");
  t.Key("x");  // a name that does not exist
  t.Key("\r");
  t.Key("\r");  // the alert dismissed: the Sketch Pad shows
}

void UndoRedo(benchmark::State& state, const std::function<void(Scene&)>& change) {
  Scene scene;
  change(scene);
  if (scene.ed.history.done != 1) state.SkipWithError("the change made no single step");
  for (auto _ : state) {
    UndoCommand(scene.ed);
    RedoCommand(scene.ed);
    benchmark::DoNotOptimize(scene.hp.screen.pixels.data());
  }
  state.counters["step_bytes"] = double(StepBytes(scene.ed.history.steps.back()));
}

void BM_UndoRedoStroke(benchmark::State& state) { UndoRedo(state, Stroke); }
void BM_UndoRedoFlip(benchmark::State& state) { UndoRedo(state, Flip); }
void BM_UndoRedoFailedLoad(benchmark::State& state) { UndoRedo(state, FailedLoad); }

// The largest step there can be: every cell, level, the hot spot, and a
// name and mode, with names of 260 characters (a long path).
void BM_LargestStep(benchmark::State& state) {
  PictureState before, after;
  for (auto& cell : after.cells) cell = 7;
  for (auto& level : after.levels) level = 1;
  after.HotSpotX = 9;
  after.SketchMode = true;
  before.FileName = std::string(260, 'n');
  size_t bytes = 0;
  for (auto _ : state) {
    HistoryStep step = StepBetween(before, after);
    bytes = StepBytes(step);
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["step_bytes"] = double(bytes);
  state.counters["history_bytes_at_most"] = double(bytes * HistoryCapacity);
  state.counters["steps_kept"] = double(HistoryCapacity);
}

BENCHMARK(BM_UndoRedoStroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoRedoFlip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoRedoFailedLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LargestStep);
// Fixed counts for instruction counting under callgrind.
BENCHMARK(BM_UndoRedoStroke)->Name("BM_UndoRedoStroke/fixed100")->Iterations(100);
BENCHMARK(BM_UndoRedoFlip)->Name("BM_UndoRedoFlip/fixed100")->Iterations(100);
BENCHMARK(BM_UndoRedoFailedLoad)->Name("BM_UndoRedoFailedLoad/fixed100")->Iterations(100);

}  // namespace

BENCHMARK_MAIN();
