// What presenting one frame costs the window: finding the changed rows,
// building the register colour table, and converting the 640 x 480 index
// frame through it into 32-bit pixels at the window's scale.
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

// A pointer move: find the 15 changed rows and convert only those, at scale 2.
void BM_PointerMovePresent(benchmark::State& state) {
  Raster frame = Pattern();
  const Raster shown = Pattern();
  for (int y = 200; y < 215; ++y) frame.At(300, y) ^= 15;
  const PixelTable table = PackXrgb(ColoursThroughRegisters(Defaults()));
  std::vector<uint32_t> window(size_t(1280) * 960);
  const Viewport view = FitViewport(1280, 960);
  for (auto _ : state) {
    RowSpan span = ChangedRows(frame.pixels.data(), shown.pixels.data());
    ConvertRows(frame.pixels.data(), table, window.data(), 1280 * 4, view, span.first, span.last);
    benchmark::DoNotOptimize(window.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PointerMovePresent);

// The idle check: an unchanged frame compared in full.
void BM_UnchangedFrameCheck(benchmark::State& state) {
  const Raster frame = Pattern(), shown = Pattern();
  for (auto _ : state) benchmark::DoNotOptimize(ChangedRows(frame.pixels.data(), shown.pixels.data()));
}
BENCHMARK(BM_UnchangedFrameCheck);

}  // namespace

BENCHMARK_MAIN();
