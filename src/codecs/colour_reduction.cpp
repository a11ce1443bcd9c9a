#include "codecs/colour_reduction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

constexpr size_t MostColours = 16;
constexpr int MostRounds = 200;

using Vec = std::array<double, 3>;

// One distinct colour of the picture and how many pixels have it.
struct Point {
  Vec rgb;
  double weight;
};

struct Clusters {
  std::vector<Vec> centre;     // the free centres, then white if fixed
  std::vector<size_t> of;      // each point's cluster
  std::vector<double> weight;  // each cluster's total weight
  std::vector<Vec> sum;        // each cluster's weighted sum
  size_t free = 0;             // centres that move
};

bool IsWhite(const Rgba& p) { return p.red == 255 && p.green == 255 && p.blue == 255; }

uint32_t Key(const Rgba& p) { return uint32_t(p.red) << 16 | uint32_t(p.green) << 8 | p.blue; }

double Distance(const Vec& a, const Vec& b) {
  double d0 = a[0] - b[0], d1 = a[1] - b[1], d2 = a[2] - b[2];
  return d0 * d0 + d1 * d1 + d2 * d2;
}

// The picture's opaque colours in a fixed order, with their pixel counts.
std::vector<uint32_t> OpaqueColours(const RgbaPicture& picture, std::vector<double>* counts = nullptr) {
  std::vector<uint32_t> keys;
  for (const auto& row : picture.pixel)
    for (const Rgba& p : row)
      if (p.alpha >= OpaqueAlpha) keys.push_back(Key(p));
  std::sort(keys.begin(), keys.end());
  std::vector<uint32_t> unique;
  for (uint32_t k : keys) {
    if (unique.empty() || unique.back() != k) {
      unique.push_back(k);
      if (counts) counts->push_back(0);
    }
    if (counts) counts->back() += 1;
  }
  return unique;
}

Vec MeanOf(const std::vector<Point>& points, const std::vector<size_t>& members) {
  Vec s{0, 0, 0};
  double w = 0;
  for (size_t i : members) {
    for (size_t c = 0; c < 3; ++c) s[c] += points[i].weight * points[i].rgb[c];
    w += points[i].weight;
  }
  for (double& v : s) v /= w;
  return s;
}

double SquaredError(const std::vector<Point>& points, const std::vector<size_t>& members) {
  Vec m = MeanOf(points, members);
  double e = 0;
  for (size_t i : members) e += points[i].weight * Distance(points[i].rgb, m);
  return e;
}

size_t WidestChannel(const std::vector<Point>& points, const std::vector<size_t>& group) {
  Vec m = MeanOf(points, group);
  double spread[3] = {0, 0, 0};
  for (size_t i : group)
    for (size_t c = 0; c < 3; ++c)
      spread[c] += points[i].weight * (points[i].rgb[c] - m[c]) * (points[i].rgb[c] - m[c]);
  size_t axis = 0;
  for (size_t c = 1; c < 3; ++c)
    if (spread[c] > spread[axis]) axis = c;
  return axis;
}

// Weight and weighted sum of the points so far.
struct Running {
  double weight = 0;
  Vec sum{0, 0, 0};
  void Add(const Point& p) {
    weight += p.weight;
    for (size_t c = 0; c < 3; ++c) sum[c] += p.weight * p.rgb[c];
  }
};

// Where to cut a group sorted along `axis` so that the two halves' squared
// errors add up least. Each half's error is sum w v^2 - (sum w v)^2 / sum w
// per channel; the first term's total is the same for every cut, so the
// best cut has the largest sum of the second terms.
size_t BestCut(const std::vector<Point>& points, const std::vector<size_t>& group, size_t axis) {
  Running all, left;
  for (size_t i : group) all.Add(points[i]);
  size_t cut = 1;
  double best = -1;
  for (size_t k = 0; k + 1 < group.size(); ++k) {
    left.Add(points[group[k]]);
    if (points[group[k + 1]].rgb[axis] == points[group[k]].rgb[axis]) continue;
    double kept = 0, rightWeight = all.weight - left.weight;
    for (size_t c = 0; c < 3; ++c) {
      double right = all.sum[c] - left.sum[c];
      kept += left.sum[c] * left.sum[c] / left.weight + right * right / rightWeight;
    }
    if (kept > best) {
      best = kept;
      cut = k + 1;
    }
  }
  return cut;
}

// Splits a group along the channel of most spread, at its best cut.
void SplitBest(const std::vector<Point>& points, std::vector<size_t>& group, std::vector<size_t>& other) {
  size_t axis = WidestChannel(points, group);
  std::stable_sort(group.begin(), group.end(),
                   [&](size_t a, size_t b) { return points[a].rgb[axis] < points[b].rgb[axis]; });
  size_t cut = BestCut(points, group, axis);
  other.assign(group.begin() + std::ptrdiff_t(cut), group.end());
  group.resize(cut);
}

// Start one: keep splitting the group of largest squared error.
std::vector<Vec> SplitStart(const std::vector<Point>& points, size_t k) {
  std::vector<std::vector<size_t>> groups(1);
  groups[0].resize(points.size());
  std::iota(groups[0].begin(), groups[0].end(), 0);
  while (groups.size() < k) {
    size_t worst = 0;
    double worstError = -1;
    for (size_t g = 0; g < groups.size(); ++g) {
      if (groups[g].size() < 2) continue;
      double e = SquaredError(points, groups[g]);
      if (e > worstError) {
        worstError = e;
        worst = g;
      }
    }
    if (worstError <= 0) break;
    std::vector<size_t> other;
    SplitBest(points, groups[worst], other);
    groups.push_back(std::move(other));
  }
  std::vector<Vec> centres;
  for (const auto& g : groups) centres.push_back(MeanOf(points, g));
  return centres;
}

// Start two: the weighted mean, then each time the colour whose pixels lie
// farthest from every centre so far.
std::vector<Vec> FarthestStart(const std::vector<Point>& points, size_t k, const Vec* fixed) {
  std::vector<size_t> all(points.size());
  std::iota(all.begin(), all.end(), 0);
  std::vector<Vec> centres{MeanOf(points, all)};
  std::vector<double> nearest(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    nearest[i] = Distance(points[i].rgb, centres[0]);
    if (fixed) nearest[i] = std::min(nearest[i], Distance(points[i].rgb, *fixed));
  }
  while (centres.size() < k) {
    size_t far = 0;
    for (size_t i = 1; i < points.size(); ++i)
      if (points[i].weight * nearest[i] > points[far].weight * nearest[far]) far = i;
    if (nearest[far] <= 0) break;
    centres.push_back(points[far].rgb);
    for (size_t i = 0; i < points.size(); ++i)
      nearest[i] = std::min(nearest[i], Distance(points[i].rgb, centres.back()));
  }
  return centres;
}

size_t Nearest(const std::vector<Vec>& centres, const Vec& p) {
  size_t best = 0;
  double bestD = Distance(p, centres[0]);
  for (size_t c = 1; c < centres.size(); ++c) {
    double d = Distance(p, centres[c]);
    if (d < bestD) {
      bestD = d;
      best = c;
    }
  }
  return best;
}

void Tally(const std::vector<Point>& points, Clusters& k) {
  k.weight.assign(k.centre.size(), 0);
  k.sum.assign(k.centre.size(), Vec{0, 0, 0});
  for (size_t i = 0; i < points.size(); ++i) {
    k.weight[k.of[i]] += points[i].weight;
    for (size_t c = 0; c < 3; ++c) k.sum[k.of[i]][c] += points[i].weight * points[i].rgb[c];
  }
  for (size_t j = 0; j < k.free; ++j)
    if (k.weight[j] > 0)
      for (size_t c = 0; c < 3; ++c) k.centre[j][c] = k.sum[j][c] / k.weight[j];
}

// An empty cluster moves to the colour that lies farthest from its own.
bool Reseed(const std::vector<Point>& points, Clusters& k) {
  bool any = false;
  for (size_t j = 0; j < k.free; ++j) {
    if (k.weight[j] > 0) continue;
    size_t far = 0;
    double farthest = -1;
    for (size_t i = 0; i < points.size(); ++i) {
      double e = points[i].weight * Distance(points[i].rgb, k.centre[k.of[i]]);
      if (e > farthest) {
        farthest = e;
        far = i;
      }
    }
    if (farthest <= 0) return any;
    k.centre[j] = points[far].rgb;
    k.of[far] = j;
    Tally(points, k);
    any = true;
  }
  return any;
}

// Lloyd's rounds: every point to its nearest centre, every free centre to
// its points' mean, until nothing moves.
void Settle(const std::vector<Point>& points, Clusters& k) {
  for (int round = 0; round < MostRounds; ++round) {
    bool moved = false;
    for (size_t i = 0; i < points.size(); ++i) {
      size_t to = Nearest(k.centre, points[i].rgb);
      moved |= to != k.of[i];
      k.of[i] = to;
    }
    Tally(points, k);
    moved |= Reseed(points, k);
    if (!moved && round > 0) return;
  }
}

// Moves single points between clusters while that lowers the total error,
// counting how each move shifts both means (which Lloyd's rounds ignore).
void Refine(const std::vector<Point>& points, Clusters& k) {
  auto cost = [&](size_t j, const Point& p, bool joining) {
    double d = Distance(p.rgb, k.centre[j]);
    if (j >= k.free) return p.weight * d;  // white does not move
    double w = k.weight[j];
    return joining ? p.weight * w / (w + p.weight) * d
                   : (w > p.weight ? p.weight * w / (w - p.weight) * d : 0);
  };
  for (int round = 0; round < MostRounds; ++round) {
    bool moved = false;
    for (size_t i = 0; i < points.size(); ++i) {
      const Point& p = points[i];
      size_t from = k.of[i], best = from;
      double leave = cost(from, p, false), bestGain = 1e-9;
      for (size_t j = 0; j < k.centre.size(); ++j) {
        if (j == from) continue;
        double gain = leave - cost(j, p, true);
        if (gain > bestGain) {
          bestGain = gain;
          best = j;
        }
      }
      if (best == from) continue;
      k.of[i] = best;
      for (size_t j : {from, best}) {
        double sign = j == best ? 1 : -1;
        k.weight[j] += sign * p.weight;
        for (size_t c = 0; c < 3; ++c) k.sum[j][c] += sign * p.weight * p.rgb[c];
        if (j < k.free && k.weight[j] > 0)
          for (size_t c = 0; c < 3; ++c) k.centre[j][c] = k.sum[j][c] / k.weight[j];
      }
      moved = true;
    }
    if (!moved) return;
  }
}

// Centres become whole levels; points go to the nearest of those, and the
// means are rounded again, until nothing moves. Returns the total error.
double Round(const std::vector<Point>& points, Clusters& k) {
  double error = 0;
  for (int round = 0; round < MostRounds; ++round) {
    for (Vec& c : k.centre)
      for (double& v : c) v = std::round(v);
    bool moved = false;
    error = 0;
    for (size_t i = 0; i < points.size(); ++i) {
      size_t to = Nearest(k.centre, points[i].rgb);
      moved |= to != k.of[i];
      k.of[i] = to;
      error += points[i].weight * Distance(points[i].rgb, k.centre[to]);
    }
    if (!moved || round == MostRounds - 1) break;
    Tally(points, k);
  }
  return error;
}

Clusters Cluster(const std::vector<Point>& points, std::vector<Vec> start, const Vec* fixed) {
  Clusters k;
  k.free = start.size();
  k.centre = std::move(start);
  if (fixed) k.centre.push_back(*fixed);
  k.of.assign(points.size(), k.centre.size());  // no cluster yet
  Settle(points, k);
  Refine(points, k);
  return k;
}

Rgba ToRgba(const Vec& v) { return {uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2]), 255}; }

}  // namespace

bool HasTooManyColours(const RgbaPicture& picture) {
  // Most pictures have few colours: a short list finds that at once.
  std::array<uint32_t, MostColours + 1> seen;
  size_t count = 0;
  for (const auto& row : picture.pixel)
    for (const Rgba& p : row) {
      if (p.alpha < OpaqueAlpha) continue;
      uint32_t key = Key(p);
      if (std::find(seen.begin(), seen.begin() + std::ptrdiff_t(count), key) !=
          seen.begin() + std::ptrdiff_t(count))
        continue;
      if (count == MostColours) return true;
      seen[count++] = key;
    }
  return false;
}

bool ReduceColours(RgbaPicture& picture) {
  if (!HasTooManyColours(picture)) return false;
  std::vector<double> counts;
  std::vector<uint32_t> keys = OpaqueColours(picture, &counts);
  if (keys.size() <= MostColours) return false;
  const Vec white{255, 255, 255};
  bool hasWhite = keys.back() == 0xFFFFFFu;
  std::vector<Point> points;
  for (size_t i = 0; i < keys.size(); ++i)
    if (keys[i] != 0xFFFFFFu)
      points.push_back(
          {Vec{double(keys[i] >> 16), double(keys[i] >> 8 & 255), double(keys[i] & 255)}, counts[i]});
  const Vec* fixed = hasWhite ? &white : nullptr;
  size_t free = MostColours - (hasWhite ? 1 : 0);

  Clusters best;
  double bestError = -1;
  for (int start = 0; start < 2; ++start) {
    Clusters k =
        Cluster(points, start == 0 ? SplitStart(points, free) : FarthestStart(points, free, fixed), fixed);
    double error = Round(points, k);
    if (bestError < 0 || error < bestError) {
      bestError = error;
      best = std::move(k);
    }
  }

  for (auto& row : picture.pixel)
    for (Rgba& p : row) {
      if (p.alpha < OpaqueAlpha || IsWhite(p)) continue;
      uint32_t key = Key(p);
      size_t i = size_t(std::lower_bound(keys.begin(), keys.end(), key) - keys.begin());
      // points skip white, which sorts last, so indices agree
      p = ToRgba(best.centre[best.of[i]]);
    }
  return true;
}
