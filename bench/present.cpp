// What presenting costs the window: building the register colour table,
// converting the 640 x 480 index frame (or only its changed boxes) through it
// into 32-bit pixels at the window's scale, and marking the changes.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/frame_conversion.h"

namespace {

Raster Pattern() {
  Raster f(ScreenWidth, ScreenHeight);
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) f.At(x, y) = uint8_t((x / 7 + y / 5) % 16);
  return f;
}

ColourRegisters Defaults() {
  ColourRegisters r{};
  for (int i = 0; i < ColourRegisterCount; ++i) r[size_t(i)] = DefaultColourRegister(i);
  return r;
}

// Arguments: window width and height.
void BM_ConvertFullFrame(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  const Raster frame = Pattern();
  const PixelTable table = PackXrgb(ColoursThroughRegisters(Defaults()));
  std::vector<uint32_t> window(size_t(w) * size_t(h));
  const Viewport view = FitViewport(w, h);
  for (auto _ : state) {
    ConvertRows(frame.pixels.data(), table, window.data(), size_t(w) * 4, view, 0, ScreenHeight - 1);
    benchmark::DoNotOptimize(window.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * ScreenWidth * ScreenHeight);
  state.SetBytesProcessed(state.iterations() * int64_t(view.width) * view.height * 4);
}
BENCHMARK(BM_ConvertFullFrame)->Args({640, 480})->Args({1280, 960})->Args({1920, 1440})->Args({1000, 750});

// A register write: the colour table again, then the whole frame.
void BM_RegisterWriteThenFrame(benchmark::State& state) {
  const Raster frame = Pattern();
  ColourRegisters regs = Defaults();
  std::vector<uint32_t> window(size_t(ScreenWidth) * ScreenHeight);
  const Viewport view = FitViewport(ScreenWidth, ScreenHeight);
  uint8_t level = 0;
  for (auto _ : state) {
    regs[20].red = level++ & 63;
    PixelTable table = PackXrgb(ColoursThroughRegisters(regs));
    ConvertRows(frame.pixels.data(), table, window.data(), ScreenWidth * 4, view, 0, ScreenHeight - 1);
    benchmark::DoNotOptimize(window.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RegisterWriteThenFrame);

// A pointer move as the window presents it: the two 11 x 15 boxes the
// arrow left and entered, merged, at scale 1 and at scale 4.
void BM_PointerMovePresent(benchmark::State& state) {
  const int scale = int(state.range(0));
  const Raster frame = Pattern();
  const PixelTable table = PackXrgb(ColoursThroughRegisters(Defaults()));
  const int w = ScreenWidth * scale, h = ScreenHeight * scale;
  std::vector<uint32_t> window(size_t(w) * size_t(h));
  const Viewport view = FitViewport(w, h);
  for (auto _ : state) {
    ChangedArea changes;
    changes.Mark(300, 200, 310, 214);
    changes.Mark(301, 200, 311, 214);
    for (const PixelBox& box : changes)
      ConvertBox(frame.pixels.data(), table, window.data(), size_t(w) * 4, view, box);
    benchmark::DoNotOptimize(window.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PointerMovePresent)->Arg(1)->Arg(4);

// Marking what a painting move changes: a cell, its outline, the preview
// pixel and the pointer's two boxes.
void BM_MarkPaintingMove(benchmark::State& state) {
  Raster screen(ScreenWidth, ScreenHeight);
  int i = 0;
  for (auto _ : state) {
    const int x = 143 + (i % 32) * 11, y = 51 + ((i / 32) % 32) * 12;
    screen.MarkChanged(x, y, x + 11, y + 12);
    screen.MarkChanged(x - 1, y - 1, x + 12, y + 13);
    screen.MarkChanged(10 + i % 32, 10 + (i / 32) % 32, 10 + i % 32, 10 + (i / 32) % 32);
    screen.MarkChanged(x + 5, y + 5, x + 15, y + 19);
    screen.MarkChanged(x + 6, y + 5, x + 16, y + 19);
    benchmark::DoNotOptimize(screen.changed.Count());
    screen.changed.Clear();
    ++i;
  }
}
BENCHMARK(BM_MarkPaintingMove);

}  // namespace

BENCHMARK_MAIN();
