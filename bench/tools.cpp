// The drawing tools' gestures, press to release, on an icon mixing all
// colours with transparent cells, every panel out: what each costs beside
// one paint step and one full redraw. scripts/bench counts their
// instructions (the gesture is CountedGesture).
#include <benchmark/benchmark.h>

#include <functional>

#include "codecs/clipboard_text.h"
#include "commands/selection_commands.h"
#include "commands/tool_actions.h"
#include "core/start_up.h"
#include "model/editor.h"
#include "render/screen_layout.h"
#include "support/headless_platform.h"

namespace {

struct Scene {
  HeadlessPlatform hp;
  Editor ed;
  IconImage mixed;
  Scene() {
    ed.io = hp.Services();
    StartUp(ed);
    EditorState& s = ed.state;
    s.MatrixOut = s.MenuOut = s.PaletteOut = true;
    s.HotSpotX = s.HotSpotY = 10;
    for (int x = 0; x < 32; ++x)
      for (int y = 0; y < 32; ++y) mixed.cell[size_t(x)][size_t(y)] = (x * 7 + y * 3) % 17 - 1;
    ed.icon = mixed;
    hp.SetMouse(600, 470);
    RedrawScreen(ed);
  }
};

// Kept out of line so that callgrind counts the gesture alone.
__attribute__((noinline)) void CountedGesture(const std::function<void()>& gesture) { gesture(); }

void Shape(Editor& ed, int x0, int y0, int x1, int y1) {
  ToolPress(ed, x0, y0);
  ToolDrag(ed, (x0 + x1) / 2, (y0 + y1) / 2);
  ToolDrag(ed, x1, y1);
  ToolRelease(ed);
}

// Each iteration starts from the mixed icon, restored outside the count
// (its cells only: the screen then shows the last result, as after a redo).
void Gesture(benchmark::State& state, Tool tool, bool mirror, int colour,
             const std::function<void(Editor&)>& gesture, const std::function<void(Scene&)>& setUp = {}) {
  Scene scene;
  ChooseTool(scene.ed, tool);
  scene.ed.tools.mirror = mirror;
  scene.ed.state.CurrentColour = colour;
  if (setUp) setUp(scene);
  for (auto _ : state) {
    state.PauseTiming();
    scene.ed.icon = scene.mixed;
    state.ResumeTiming();
    CountedGesture([&] { gesture(scene.ed); });
    benchmark::DoNotOptimize(scene.hp.screen.pixels.data());
  }
}

void BM_Line(benchmark::State& state) {
  Gesture(state, Tool::Line, false, 4, [](Editor& ed) { Shape(ed, 0, 3, 31, 20); });
}
void BM_LineMirrored(benchmark::State& state) {
  Gesture(state, Tool::Line, true, 4, [](Editor& ed) { Shape(ed, 0, 3, 15, 20); });
}
void BM_Box(benchmark::State& state) {
  Gesture(state, Tool::Box, false, 4, [](Editor& ed) { Shape(ed, 2, 2, 29, 29); });
}
void BM_FilledBox(benchmark::State& state) {
  Gesture(state, Tool::FilledBox, false, 4, [](Editor& ed) { Shape(ed, 2, 2, 29, 29); });
}
void BM_Ellipse(benchmark::State& state) {
  Gesture(state, Tool::Ellipse, false, 4, [](Editor& ed) { Shape(ed, 0, 0, 31, 31); });
}
void BM_FilledEllipse(benchmark::State& state) {
  Gesture(state, Tool::FilledEllipse, false, 4, [](Editor& ed) { Shape(ed, 0, 0, 31, 31); });
}
// A click with the fill or the swap on a grid all of colour 4: every cell
// takes the colour.
void OneColourGrid(benchmark::State& state, Tool tool, int colour) {
  Gesture(
      state, tool, false, colour,
      [](Editor& ed) {
        ToolPress(ed, 5, 5);
        ToolRelease(ed);
      },
      [](Scene& scene) {
        for (auto& column : scene.mixed.cell) column.fill(4);
      });
}
void BM_FillWholeGrid(benchmark::State& state) { OneColourGrid(state, Tool::Fill, 9); }
void BM_FillWholeGridTransparent(benchmark::State& state) { OneColourGrid(state, Tool::Fill, -1); }
void BM_SwapAllCells(benchmark::State& state) { OneColourGrid(state, Tool::Swap, 9); }
// A 32 x 32 picture of all colours pasted over the mixed icon (the clipboard
// read included).
void BM_PasteWholeGrid(benchmark::State& state) {
  Gesture(
      state, Tool::Select, false, 4,
      [](Editor& ed) {
        ClipCells clip;
        if (ReadPaste(ed, clip)) PasteCells(ed, std::move(clip));
        PutDownSelection(ed);
      },
      [](Scene& scene) {
        ClipCells clip{32, 32, {}, scene.ed.palette};
        for (int i = 0; i < 32 * 32; ++i) clip.cells.push_back(int8_t((i * 5) % 17 - 1));
        scene.hp.clipboard.text = ClipboardText(clip);
      });
}

#define TOOL_BENCHMARK(name)                      \
  BENCHMARK(name)->Unit(benchmark::kMicrosecond); \
  BENCHMARK(name)->Name(#name "/fixed100")->Iterations(100)
TOOL_BENCHMARK(BM_Line);
TOOL_BENCHMARK(BM_LineMirrored);
TOOL_BENCHMARK(BM_Box);
TOOL_BENCHMARK(BM_FilledBox);
TOOL_BENCHMARK(BM_Ellipse);
TOOL_BENCHMARK(BM_FilledEllipse);
TOOL_BENCHMARK(BM_FillWholeGrid);
TOOL_BENCHMARK(BM_FillWholeGridTransparent);
TOOL_BENCHMARK(BM_SwapAllCells);
TOOL_BENCHMARK(BM_PasteWholeGrid);

}  // namespace

BENCHMARK_MAIN();
