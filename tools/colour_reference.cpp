// A near-optimal reduction to 16 colours, to measure the editor's against:
// k-means from many k-means++ starts, each settled by Lloyd's rounds and
// then by single moves that lower the error (Hartigan's rule), under the
// editor's own rules (white kept as colour 15 when present, centres whole
// levels). Written apart from the editor's code, so it checks it.
//   colour_reference [STARTS] < pixels    one "R G B" line per opaque pixel
// Prints the mean squared RGB error per pixel of the best start.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <vector>

namespace {

using Colour = std::array<double, 3>;

struct Point {
  Colour c;
  double w;
};

double Squared(const Colour& a, const Colour& b) {
  double s = 0;
  for (size_t i = 0; i < 3; ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
  return s;
}

struct Solution {
  std::vector<Colour> centres;  // free ones, then white when fixed
  std::vector<size_t> of;
};

size_t NearestOf(const std::vector<Colour>& centres, const Colour& c) {
  size_t best = 0;
  for (size_t j = 1; j < centres.size(); ++j)
    if (Squared(c, centres[j]) < Squared(c, centres[best])) best = j;
  return best;
}

void Means(const std::vector<Point>& p, size_t free, Solution& s) {
  std::vector<Colour> sum(s.centres.size(), Colour{0, 0, 0});
  std::vector<double> w(s.centres.size(), 0);
  for (size_t i = 0; i < p.size(); ++i) {
    w[s.of[i]] += p[i].w;
    for (size_t k = 0; k < 3; ++k) sum[s.of[i]][k] += p[i].w * p[i].c[k];
  }
  for (size_t j = 0; j < free; ++j)
    if (w[j] > 0)
      for (size_t k = 0; k < 3; ++k) s.centres[j][k] = sum[j][k] / w[j];
}

// Lloyd's rounds, then single moves judged with both means' shifts.
void Settle(const std::vector<Point>& p, size_t free, Solution& s) {
  for (int round = 0; round < 500; ++round) {
    bool moved = false;
    for (size_t i = 0; i < p.size(); ++i) {
      size_t to = NearestOf(s.centres, p[i].c);
      moved |= to != s.of[i];
      s.of[i] = to;
    }
    Means(p, free, s);
    if (!moved) break;
  }
  std::vector<double> w(s.centres.size(), 0);
  for (size_t i = 0; i < p.size(); ++i) w[s.of[i]] += p[i].w;
  for (bool moved = true; moved;) {
    moved = false;
    for (size_t i = 0; i < p.size(); ++i) {
      size_t from = s.of[i];
      auto factor = [&](size_t j, bool joining) {
        if (j >= free) return 1.0;
        if (joining) return w[j] / (w[j] + p[i].w);
        return w[j] > p[i].w ? w[j] / (w[j] - p[i].w) : 0.0;
      };
      double leave = p[i].w * factor(from, false) * Squared(p[i].c, s.centres[from]);
      size_t best = from;
      double gain = 1e-9;
      for (size_t j = 0; j < s.centres.size(); ++j) {
        if (j == from) continue;
        double g = leave - p[i].w * factor(j, true) * Squared(p[i].c, s.centres[j]);
        if (g > gain) {
          gain = g;
          best = j;
        }
      }
      if (best == from) continue;
      s.of[i] = best;
      w[from] -= p[i].w;
      w[best] += p[i].w;
      Means(p, free, s);
      moved = true;
    }
  }
}

// Whole levels, every point to the nearest: the error the editor's rule gives.
double RoundedError(const std::vector<Point>& p, Solution s) {
  for (Colour& c : s.centres)
    for (double& v : c) v = std::round(v);
  double e = 0;
  for (const Point& q : p) e += q.w * Squared(q.c, s.centres[NearestOf(s.centres, q.c)]);
  return e;
}

Solution PlusPlusStart(const std::vector<Point>& p, size_t free, bool white, std::mt19937& rng) {
  Solution s;
  const Colour White{255, 255, 255};
  std::vector<double> d(p.size(), 1e18);
  if (white)
    for (size_t i = 0; i < p.size(); ++i) d[i] = Squared(p[i].c, White);
  while (s.centres.size() < free) {
    double total = 0;
    for (size_t i = 0; i < p.size(); ++i) total += p[i].w * (s.centres.empty() && !white ? 1 : d[i]);
    std::uniform_real_distribution<double> pick(0, total);
    double at = pick(rng);
    size_t chosen = p.size() - 1;
    for (size_t i = 0; i < p.size(); ++i) {
      at -= p[i].w * (s.centres.empty() && !white ? 1 : d[i]);
      if (at <= 0) {
        chosen = i;
        break;
      }
    }
    s.centres.push_back(p[chosen].c);
    for (size_t i = 0; i < p.size(); ++i) d[i] = std::min(d[i], Squared(p[i].c, s.centres.back()));
  }
  if (white) s.centres.push_back(White);
  s.of.assign(p.size(), 0);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const int starts = argc > 1 ? std::atoi(argv[1]) : 200;
  std::map<std::array<int, 3>, double> counts;
  int r, g, b;
  size_t pixels = 0;
  while (std::scanf("%d %d %d", &r, &g, &b) == 3) {
    counts[{r, g, b}] += 1;
    ++pixels;
  }
  if (pixels == 0) return 1;
  bool white = counts.count({255, 255, 255}) > 0;
  std::vector<Point> points;
  for (const auto& [c, n] : counts)
    if (c != std::array<int, 3>{255, 255, 255})
      points.push_back({{double(c[0]), double(c[1]), double(c[2])}, n});
  const size_t free = 16 - (white ? 1 : 0);
  if (points.size() <= free) {
    std::printf("0\n");
    return 0;
  }
  double best = -1;
  for (int start = 0; start < starts; ++start) {
    std::mt19937 rng(unsigned(start) * 7919u + 1u);
    Solution s = PlusPlusStart(points, free, white, rng);
    Settle(points, free, s);
    double e = RoundedError(points, s);
    if (best < 0 || e < best) best = e;
  }
  std::printf("%.6f\n", best / double(pixels));
  return 0;
}
