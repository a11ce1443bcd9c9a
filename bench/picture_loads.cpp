// Loads that fit and reduce a picture: PNG files of many colours at 32 x 32
// and larger, a 16 x 16 icon enlarged, a run-length bitmap; and the colour
// reduction alone on its hardest input (1,024 colours), which is to take
// less than 5 ms whatever the search spends. All far below one
// frame (16.7 ms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench_files.h"
#include "codecs/checksums.h"
#include "codecs/colour_reduction.h"
#include "core/start_up.h"
#include "imagefiles/icon_reader.h"
#include "model/editor.h"
#include "support/headless_platform.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Scene {
  HeadlessPlatform hp;
  Editor ed;
  Folder folder;
  Scene() {
    ed.io = hp.Services();
    StartUp(ed);
  }
};

void PutBE(Bytes& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}

// Every pixel its own colour where the size allows: red across, green
// down, blue from both.
uint32_t GradientAt(size_t x, size_t y, size_t side) {
  return uint32_t(x * 255 / side) << 16 | uint32_t(y * 255 / side) << 8 | uint32_t((x * 7 + y * 3) % 256);
}

// An RGBA PNG, its data in stored deflate blocks.
Bytes GradientPng(size_t side) {
  Bytes raw;
  for (size_t y = 0; y < side; ++y) {
    raw.push_back(0);
    for (size_t x = 0; x < side; ++x) {
      uint32_t c = GradientAt(x, y, side);
      raw.insert(raw.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255});
    }
  }
  Bytes z = {0x78, 0x01};
  for (size_t at = 0; at < raw.size(); at += 65535) {
    size_t n = std::min<size_t>(65535, raw.size() - at);
    z.insert(z.end(),
             {uint8_t(at + n == raw.size()), uint8_t(n), uint8_t(n >> 8), uint8_t(~n), uint8_t(~n >> 8)});
    z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
  }
  PutBE(z, Adler32(raw.data(), raw.size()));
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto chunk = [&](const char* type, const Bytes& data) {
    PutBE(png, uint32_t(data.size()));
    size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    PutBE(png, Crc32(png.data() + start, png.size() - start));
  };
  Bytes header;
  PutBE(header, uint32_t(side));
  PutBE(header, uint32_t(side));
  header.insert(header.end(), {8, 6, 0, 0, 0});
  chunk("IHDR", header);
  chunk("IDAT", z);
  chunk("IEND", {});
  return png;
}

// One 32-bit image with its mask in an icon directory.
Bytes Icon(size_t side) {
  const size_t at = 22, pixels = at + 40, mask = pixels + side * side * 4,
               size = mask + side * (side + 31) / 32 * 4;
  Bytes b(size, 0);
  b[2] = b[4] = 1;
  b[6] = b[7] = uint8_t(side);
  Put32(b, 14, uint32_t(size - at));
  Put32(b, 18, uint32_t(at));
  Put32(b, at, 40);
  Put32(b, at + 4, uint32_t(side));
  Put32(b, at + 8, uint32_t(2 * side));
  b[at + 12] = 1;
  b[at + 14] = 32;
  for (size_t p = 0; p < side * side; ++p) Put32(b, pixels + 4 * p, 0xFF000000u | uint32_t(p % 9 * 0x1C1C1C));
  return b;
}

// 32 x 32, RLE8: each row a run of 16 and a literal of 16.
Bytes RunLengthBitmap() {
  Bytes data;
  for (size_t row = 0; row < 32; ++row) {
    data.insert(data.end(), {16, uint8_t(row % 8), 0, 16});
    for (size_t x = 0; x < 16; ++x) data.push_back(uint8_t(x % 8));
    data.insert(data.end(), {0, 0});
  }
  data.insert(data.end(), {0, 1});
  const size_t at = 54 + 4 * 256;
  Bytes b(at, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, uint32_t(at + data.size()));
  Put32(b, 10, uint32_t(at));
  Put32(b, 14, 40);
  Put32(b, 18, 32);
  Put32(b, 22, 32);
  b[26] = 1;
  b[28] = 8;
  b[30] = 1;
  for (size_t i = 0; i < 256; ++i) Put32(b, 54 + 4 * i, uint32_t(i * 0x010305));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

void LoadBench(benchmark::State& state, const Bytes& bytes, const char* file) {
  Scene scene;
  const std::string path = scene.folder.HostName(file);
  WriteBytes(path, bytes);
  std::string result;
  for (auto _ : state) {
    scene.ed.state.FileName = path;
    result = LoadIcon(scene.ed);
    benchmark::DoNotOptimize(result.data());
  }
  state.SetLabel(result);
  if (!LoadSucceeded(result)) state.SkipWithError(("the file did not load: " + result).c_str());
}

void BM_LoadPngOfManyColours(benchmark::State& state) { LoadBench(state, GradientPng(32), "many.png"); }

void BM_LoadLargerPng(benchmark::State& state) {
  LoadBench(state, GradientPng(size_t(state.range(0))), "larger.png");
}

void BM_LoadSmallerIcon(benchmark::State& state) { LoadBench(state, Icon(16), "small.ico"); }

void BM_LoadLargerIcon(benchmark::State& state) {
  LoadBench(state, Icon(size_t(state.range(0))), "large.ico");
}

void BM_ImportRunLengthBitmap(benchmark::State& state) { LoadBench(state, RunLengthBitmap(), "rle.bmp"); }

// A gradient (argument 0) or noise (1): 1,024 colours either way, the
// noise with no shape for the clusters to settle on.
void BM_ReduceColours(benchmark::State& state) {
  RgbaPicture source;
  uint32_t noise = 12345;
  for (size_t y = 0; y < 32; ++y)
    for (size_t x = 0; x < 32; ++x) {
      noise = noise * 1103515245u + 12345u;
      uint32_t c = state.range(0) ? noise >> 8 : GradientAt(x, y, 32);
      source.pixel[y][x] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255};
    }
  for (auto _ : state) {
    RgbaPicture p = source;
    benchmark::DoNotOptimize(ReduceColours(p));
    benchmark::DoNotOptimize(p.pixel[0][0]);
  }
}

BENCHMARK(BM_ReduceColours)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadPngOfManyColours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadLargerPng)->Arg(48)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadSmallerIcon)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadLargerIcon)->Arg(48)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ImportRunLengthBitmap)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
