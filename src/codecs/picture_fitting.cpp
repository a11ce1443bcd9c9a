#include "codecs/picture_fitting.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr size_t Side = 32;

// The part of source pixel s (of n) that target pixel t (of m) covers, in
// units of 1 / (n * m) of the whole length: s spans [s m, s m + m), t spans
// [t n, t n + n).
uint64_t Overlap(size_t s, size_t n, size_t t, size_t m) {
  uint64_t from = std::max(s * m, t * n), to = std::min((s + 1) * m, (t + 1) * n);
  return to > from ? to - from : 0;
}

struct Sums {
  uint64_t weight = 0, alpha = 0, red = 0, green = 0, blue = 0;
};

// Colours are averaged weighted by alpha, so that a transparent pixel's
// colour does not bleed into its neighbours.
Rgba Average(const Sums& s) {
  if (s.alpha == 0) return {};
  auto share = [&](uint64_t v) { return uint8_t((v + s.alpha / 2) / s.alpha); };
  return {share(s.red), share(s.green), share(s.blue), uint8_t((s.alpha + s.weight / 2) / s.weight)};
}

// The source pixels of target column tx lie in [first, last).
void SourceSpan(size_t t, size_t n, size_t m, size_t& first, size_t& last) {
  first = t * n / m;
  last = std::min(n, ((t + 1) * n + m - 1) / m);
}

Rgba AreaAverage(const RgbaImage& image, const Fitting& f, size_t tx, size_t ty) {
  size_t x0, x1, y0, y1;
  SourceSpan(tx, image.width, f.width, x0, x1);
  SourceSpan(ty, image.height, f.height, y0, y1);
  Sums s;
  for (size_t y = y0; y < y1; ++y) {
    uint64_t wy = Overlap(y, image.height, ty, f.height);
    for (size_t x = x0; x < x1; ++x) {
      uint64_t w = wy * Overlap(x, image.width, tx, f.width);
      const Rgba& p = image.At(x, y);
      uint64_t a = w * p.alpha;
      s.weight += w;
      s.alpha += a;
      s.red += a * p.red;
      s.green += a * p.green;
      s.blue += a * p.blue;
    }
  }
  return Average(s);
}

}  // namespace

Fitting FitOf(size_t width, size_t height) {
  Fitting f;
  size_t longer = std::max(width, height);
  if (longer <= Side) {
    f.factor = Side / longer;
    f.width = width * f.factor;
    f.height = height * f.factor;
  } else {
    f.factor = 0;
    f.width = width == longer ? Side : std::max<size_t>(1, (width * Side + longer / 2) / longer);
    f.height = height == longer ? Side : std::max<size_t>(1, (height * Side + longer / 2) / longer);
  }
  f.left = (Side - f.width) / 2;
  f.top = (Side - f.height) / 2;
  return f;
}

void FitToGrid(const RgbaImage& image, RgbaPicture& out) {
  out = RgbaPicture{};
  Fitting f = FitOf(image.width, image.height);
  for (size_t ty = 0; ty < f.height; ++ty)
    for (size_t tx = 0; tx < f.width; ++tx)
      out.pixel[f.top + ty][f.left + tx] =
          f.factor ? image.At(tx / f.factor, ty / f.factor) : AreaAverage(image, f, tx, ty);
}

void FitPoint(size_t width, size_t height, size_t& x, size_t& y) {
  Fitting f = FitOf(width, height);
  x = f.left + (f.factor ? x * f.factor : x * f.width / width);
  y = f.top + (f.factor ? y * f.factor : y * f.height / height);
}
