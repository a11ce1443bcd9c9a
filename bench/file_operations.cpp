// The file operations on real files in a temporary folder: loading an icon,
// a 32-bit icon of another program's kind and a PNG file; saving an icon and
// a PNG to a new name; and importing a 32 x 32, 8-bit bitmap.
// scripts/bench counts their instructions with callgrind over the fixed runs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench_files.h"
#include "codecs/png_encoder.h"
#include "core/start_up.h"
#include "imagefiles/icon_reader.h"
#include "imagefiles/icon_writer.h"
#include "model/editor.h"
#include "support/headless_platform.h"

namespace {

// 32 x 32 at 8 bits with a 256-entry table of which 16 entries are used.
std::vector<uint8_t> EightBitBitmap() {
  const size_t tableAt = 54, pixelsAt = tableAt + 4 * 256, size = pixelsAt + 32 * 32;
  std::vector<uint8_t> b(size, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, uint32_t(size));
  Put32(b, 10, uint32_t(pixelsAt));
  Put32(b, 14, 40);
  Put32(b, 18, 32);
  Put32(b, 22, 32);
  b[26] = 1;
  b[28] = 8;
  for (size_t i = 0; i < 256; ++i) {
    b[tableAt + 4 * i] = uint8_t(i * 16);
    b[tableAt + 4 * i + 1] = uint8_t(255 - i);
    b[tableAt + 4 * i + 2] = uint8_t(i * 3);
  }
  for (size_t p = 0; p < 32 * 32; ++p) b[pixelsAt + p] = uint8_t(((p % 32) + (p / 32) * 5) % 16 * 7);
  return b;
}

// The counted calls: StartUp loads too, so the instruction counts follow
// these rather than LoadIcon itself. The use after the call keeps it from
// becoming a jump, which callgrind would not count as inside.
__attribute__((noinline)) std::string CountedLoad(Editor& ed) {
  std::string result = LoadIcon(ed);
  benchmark::DoNotOptimize(result.data());
  return result;
}
__attribute__((noinline)) SaveResult CountedSave(Editor& ed) {
  SaveResult result = SaveIcon(ed);
  benchmark::DoNotOptimize(result.message.data());
  return result;
}

// One 32 x 32, 32-bit image with its mask in an icon directory, as
// ImageMagick writes by default: 16 colours, every fifth cell transparent.
std::vector<uint8_t> ThirtyTwoBitIcon() {
  const size_t imageAt = 22, pixelsAt = imageAt + 40, maskAt = pixelsAt + 32 * 32 * 4, size = maskAt + 128;
  std::vector<uint8_t> b(size, 0);
  b[2] = 1;
  b[4] = 1;
  b[6] = b[7] = 32;
  b[10] = 1;
  b[12] = 32;
  Put32(b, 14, uint32_t(size - imageAt));
  Put32(b, 18, uint32_t(imageAt));
  Put32(b, imageAt, 40);
  Put32(b, imageAt + 4, 32);
  Put32(b, imageAt + 8, 64);
  b[imageAt + 12] = 1;
  b[imageAt + 14] = 32;
  for (size_t p = 0; p < 32 * 32; ++p) {
    uint8_t* px = &b[pixelsAt + 4 * p];
    px[0] = uint8_t(p % 16 * 16);
    px[1] = uint8_t(255 - p % 16);
    px[2] = uint8_t(p % 4 * 60);
    px[3] = p % 5 == 0 ? 0 : 255;
  }
  return b;
}

struct Scene {
  HeadlessPlatform hp;
  Editor ed;
  Folder folder;
  Scene() {
    ed.io = hp.Services();
    StartUp(ed);
    for (int x = 0; x < 32; ++x)
      for (int y = 0; y < 32; ++y) ed.icon.cell[size_t(x)][size_t(y)] = (x * 7 + y * 3) % 17 - 1;
    ed.state.HotSpotX = 5;
    ed.state.HotSpotY = 9;
  }
};

// Loads one file again and again.
void LoadBench(benchmark::State& state, const std::vector<uint8_t>& bytes, const char* file) {
  Scene scene;
  WriteBytes(scene.folder.HostName(file), bytes);
  const std::string name = scene.folder.EditorName(file);
  std::string result;
  for (auto _ : state) {
    scene.ed.state.FileName = name;
    result = CountedLoad(scene.ed);
    benchmark::DoNotOptimize(result.data());
  }
  if (!LoadSucceeded(result)) state.SkipWithError(("the file did not load: " + result).c_str());
}

void BM_LoadIcon(benchmark::State& state) {
  Scene scene;
  auto bytes = EncodeIcon(PictureOf(scene.ed));
  LoadBench(state, std::vector<uint8_t>(bytes.begin(), bytes.end()), "bench.ico");
}

// Each save goes to a name that does not exist, so no question is asked;
// removing the file is outside the timing (and outside SaveIcon's count).
void SaveBench(benchmark::State& state, const char* file) {
  Scene scene;
  const std::string name = scene.folder.EditorName(file);
  const std::string host = scene.folder.HostName(file);
  SaveResult result;
  for (auto _ : state) {
    state.PauseTiming();
    ::unlink(host.c_str());
    scene.ed.state.FileName = name;
    state.ResumeTiming();
    result = CountedSave(scene.ed);
    benchmark::DoNotOptimize(result.message.data());
  }
  if (!result.saved) state.SkipWithError("nothing was saved");
}

void BM_SaveIconNewName(benchmark::State& state) { SaveBench(state, "saved.ico"); }

void BM_Load32BitIcon(benchmark::State& state) { LoadBench(state, ThirtyTwoBitIcon(), "bench32.ico"); }

// The PNG the editor saves (stored, not compressed): the inflate's table
// work is small beside the checksums and the colour numbering.
void BM_LoadPng(benchmark::State& state) {
  Scene scene;
  LoadBench(state, EncodePng(PictureOf(scene.ed)), "bench.png");
}

void BM_SavePngNewName(benchmark::State& state) { SaveBench(state, "saved.png"); }

void BM_ImportBitmap(benchmark::State& state) { LoadBench(state, EightBitBitmap(), "bench.bmp"); }

// The 766 bytes alone, without the file system.
void BM_EncodeIcon(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) benchmark::DoNotOptimize(EncodeIcon(PictureOf(scene.ed)));
}

BENCHMARK(BM_LoadIcon)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveIconNewName)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeIcon);
BENCHMARK(BM_ImportBitmap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load32BitIcon)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadPng)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SavePngNewName)->Unit(benchmark::kMicrosecond);
// Fixed counts for instruction counting under callgrind.
BENCHMARK(BM_LoadIcon)->Name("BM_LoadIcon/fixed100")->Iterations(100);
BENCHMARK(BM_SaveIconNewName)->Name("BM_SaveIconNewName/fixed100")->Iterations(100);
BENCHMARK(BM_ImportBitmap)->Name("BM_ImportBitmap/fixed100")->Iterations(100);
BENCHMARK(BM_Load32BitIcon)->Name("BM_Load32BitIcon/fixed100")->Iterations(100);
BENCHMARK(BM_LoadPng)->Name("BM_LoadPng/fixed100")->Iterations(100);
BENCHMARK(BM_SavePngNewName)->Name("BM_SavePngNewName/fixed100")->Iterations(100);

}  // namespace

BENCHMARK_MAIN();
