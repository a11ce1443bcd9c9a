// Loading and saving one icon and importing one 8-bit bitmap, through the
// real file layer in a temporary folder. Saving includes the fsync calls
// that make the replacement durable; BM_EncodeIcon is the part that is ours.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/start_up.h"
#include "imagefiles/icon_reader.h"
#include "imagefiles/icon_writer.h"
#include "platform/headless_platform.h"

namespace {

struct Scene {
  HeadlessPlatform hp;
  Editor ed;
  std::string folder;
  Scene() {
    ed.io = hp.Services();
    StartUp(ed);
    hp.keyWhenEmpty = "y";
    for (size_t x = 0; x < 32; ++x)
      for (size_t y = 0; y < 32; ++y) ed.icon.cell[x][y] = int((x * 7 + y * 3) % 17) - 1;
    char name[] = "/tmp/tesselyn-bench-XXXXXX";
    if (::mkdtemp(name)) folder = name;
  }
  ~Scene() {
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
  std::string Path(const char* name) const { return folder + "/" + name; }
};

// An uncompressed 8-bit, 32 x 32 bitmap with a full 256-entry table of which
// the picture uses 15 entries and white.
std::vector<char> EightBitBitmap() {
  std::vector<uint8_t> b(54 + 1024 + 1024, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, uint32_t(b.size()));
  put32(10, 54 + 1024);
  put32(14, 40);
  put32(18, 32);
  put32(22, 32);
  b[26] = 1;
  b[28] = 8;
  for (size_t i = 0; i < 256; ++i) {
    b[54 + 4 * i] = uint8_t(i);
    b[55 + 4 * i] = uint8_t(255 - i);
    b[56 + 4 * i] = uint8_t(i * 3);
  }
  b[54 + 4 * 200] = b[55 + 4 * 200] = b[56 + 4 * 200] = 255;
  for (size_t k = 0; k < 1024; ++k) b[54 + 1024 + k] = uint8_t(k % 19 == 0 ? 200 : (k * 7) % 15);
  return std::vector<char>(b.begin(), b.end());
}

void BM_LoadIcon(benchmark::State& state) {
  Scene scene;
  scene.ed.state.FileName = scene.Path("bench.ico");
  if (SaveIcon(scene.ed) != "Save complete") state.SkipWithError("cannot write the icon");
  for (auto _ : state) {
    scene.ed.state.FileName = scene.Path("bench.ico");
    benchmark::DoNotOptimize(LoadIcon(scene.ed));
  }
}
BENCHMARK(BM_LoadIcon)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadIcon)->Name("BM_LoadIcon/fixed100")->Iterations(100);

void BM_SaveIcon(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    scene.ed.state.FileName = scene.Path("bench.ico");
    benchmark::DoNotOptimize(SaveIcon(scene.ed));
  }
}
BENCHMARK(BM_SaveIcon)->Unit(benchmark::kMicrosecond);

void BM_EncodeIcon(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) benchmark::DoNotOptimize(EncodeIcon(scene.ed));
}
BENCHMARK(BM_EncodeIcon);

void BM_ImportBitmap8(benchmark::State& state) {
  Scene scene;
  std::vector<char> bytes = EightBitBitmap();
  std::ofstream(scene.Path("bench.bmp"), std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  for (auto _ : state) {
    scene.ed.state.FileName = scene.Path("bench.bmp");
    std::string message = LoadIcon(scene.ed);
    if (message != ".BMP file loaded successfully") state.SkipWithError(message.c_str());
  }
}
BENCHMARK(BM_ImportBitmap8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ImportBitmap8)->Name("BM_ImportBitmap8/fixed100")->Iterations(100);

}  // namespace

BENCHMARK_MAIN();
