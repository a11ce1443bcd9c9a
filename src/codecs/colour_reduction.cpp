#include "codecs/colour_reduction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

namespace {

constexpr size_t MostColours = 16;
constexpr int MostRounds = 200;
// The search's bounds: starts, swaps after each, and passes over the
// picture's colours in all.
constexpr int MostStarts = 16, MostSwaps = 8;
constexpr size_t WorkBudget = size_t(3) << 15;
// Candidates drawn for each k-means++ centre; the one that leaves the
// least error is taken (greedy k-means++).
constexpr int PlusPlusDraws = 5;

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
  // Equal levels keep their order: sorted with their places, which costs the
  // page less than a stable sort of its own.
  std::vector<std::pair<double, size_t>> keyed(group.size());
  for (size_t i = 0; i < group.size(); ++i) keyed[i] = {points[group[i]].rgb[axis], i};
  std::sort(keyed.begin(), keyed.end());
  std::vector<size_t> sorted(group.size());
  for (size_t i = 0; i < group.size(); ++i) sorted[i] = group[keyed[i].second];
  group.swap(sorted);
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

// The centres channel by channel in 16 lanes (a picture has at most 16),
// unused lanes far away: the nearest of all is a loop the compiler runs
// several lanes at a time.
constexpr size_t Lanes = MostColours;
constexpr double FarAway = 1e9;
struct CentreLanes {
  std::array<std::array<double, Lanes>, 3> level;
  void Set(size_t j, const Vec& v) {
    for (size_t c = 0; c < 3; ++c) level[c][j] = v[c];
  }
  explicit CentreLanes(const std::vector<Vec>& centres) {
    for (auto& channel : level) channel.fill(FarAway);
    for (size_t j = 0; j < centres.size(); ++j) Set(j, centres[j]);
  }
  void Distances(const Vec& p, std::array<double, Lanes>& d) const {
    for (size_t j = 0; j < Lanes; ++j) {
      double d0 = p[0] - level[0][j], d1 = p[1] - level[1][j], d2 = p[2] - level[2][j];
      d[j] = d0 * d0 + d1 * d1 + d2 * d2;
    }
  }
  // The first of the nearest, as a loop over the centres in order finds it.
  size_t Nearest(const Vec& p) const {
    std::array<double, Lanes> d;
    Distances(p, d);
    size_t best = 0;
    for (size_t j = 1; j < Lanes; ++j)
      if (d[j] < d[best]) best = j;
    return best;
  }
};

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

// The colour whose pixels lie farthest from their centre.
size_t WorstPoint(const std::vector<Point>& points, const Clusters& k) {
  size_t worst = 0;
  double most = -1;
  for (size_t i = 0; i < points.size(); ++i) {
    double e = points[i].weight * Distance(points[i].rgb, k.centre[k.of[i]]);
    if (e > most) {
      most = e;
      worst = i;
    }
  }
  return worst;
}

// An empty cluster moves to the colour that lies farthest from its own.
bool Reseed(const std::vector<Point>& points, Clusters& k) {
  bool any = false;
  for (size_t j = 0; j < k.free; ++j) {
    if (k.weight[j] > 0) continue;
    size_t far = WorstPoint(points, k);
    if (Distance(points[far].rgb, k.centre[k.of[far]]) <= 0) return any;
    k.centre[j] = points[far].rgb;
    k.of[far] = j;
    Tally(points, k);
    any = true;
  }
  return any;
}

// Lloyd's rounds: every point to its nearest centre, every free centre to
// its points' mean, until nothing moves.
void Settle(const std::vector<Point>& points, Clusters& k, size_t& work) {
  for (int round = 0; round < MostRounds; ++round) {
    work += points.size();
    bool moved = false;
    const CentreLanes lanes(k.centre);
    for (size_t i = 0; i < points.size(); ++i) {
      size_t to = lanes.Nearest(points[i].rgb);
      moved |= to != k.of[i];
      k.of[i] = to;
    }
    Tally(points, k);
    moved |= Reseed(points, k);
    if (!moved && round > 0) return;
  }
}

// Moves single points between clusters while that lowers the total error,
// counting how each move shifts both means (which Lloyd's rounds ignore):
// joining a cluster of weight w costs p w / (w + p) times the squared
// distance, leaving one saves p w / (w - p) times it; white does not move.
void Refine(const std::vector<Point>& points, Clusters& k, size_t& work) {
  CentreLanes lanes(k.centre);
  std::array<double, Lanes> weight{}, moves{};
  for (size_t j = 0; j < k.centre.size(); ++j) {
    weight[j] = k.weight[j];
    moves[j] = j < k.free ? 1 : 0;
  }
  std::array<double, Lanes> d, cost;
  for (int round = 0; round < MostRounds; ++round) {
    work += points.size();
    bool moved = false;
    for (size_t i = 0; i < points.size(); ++i) {
      const Point& p = points[i];
      const size_t from = k.of[i];
      lanes.Distances(p.rgb, d);
      for (size_t j = 0; j < Lanes; ++j)
        cost[j] = p.weight * d[j] * (1 + moves[j] * (weight[j] / (weight[j] + p.weight) - 1));
      const double w = weight[from];
      const double leave = moves[from] == 0 ? p.weight * d[from]
                           : w > p.weight   ? p.weight * w / (w - p.weight) * d[from]
                                            : 0;
      size_t best = from;
      double bestGain = 1e-9;
      for (size_t j = 0; j < k.centre.size(); ++j) {
        if (j == from) continue;
        double gain = leave - cost[j];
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
        weight[j] = k.weight[j];
        for (size_t c = 0; c < 3; ++c) k.sum[j][c] += sign * p.weight * p.rgb[c];
        if (j < k.free && k.weight[j] > 0) {
          for (size_t c = 0; c < 3; ++c) k.centre[j][c] = k.sum[j][c] / k.weight[j];
          lanes.Set(j, k.centre[j]);
        }
      }
      moved = true;
    }
    if (!moved) return;
  }
}

// Centres become whole levels; points go to the nearest of those, and the
// means are rounded again, until nothing moves. Returns the total error.
double Round(const std::vector<Point>& points, Clusters& k, size_t& work) {
  double error = 0;
  for (int round = 0; round < MostRounds; ++round) {
    for (Vec& c : k.centre)
      for (double& v : c) v = std::round(v);
    work += points.size();
    bool moved = false;
    error = 0;
    const CentreLanes lanes(k.centre);
    for (size_t i = 0; i < points.size(); ++i) {
      size_t to = lanes.Nearest(points[i].rgb);
      moved |= to != k.of[i];
      k.of[i] = to;
      error += points[i].weight * Distance(points[i].rgb, k.centre[to]);
    }
    if (!moved || round == MostRounds - 1) break;
    Tally(points, k);
  }
  return error;
}

Clusters Cluster(const std::vector<Point>& points, std::vector<Vec> start, const Vec* fixed, size_t& work) {
  Clusters k;
  k.free = start.size();
  k.centre = std::move(start);
  if (fixed) k.centre.push_back(*fixed);
  k.of.assign(points.size(), k.centre.size());  // no cluster yet
  Settle(points, k, work);
  Refine(points, k, work);
  return k;
}

// Start three on: k-means++ (each next centre a colour drawn with odds by
// its pixels' squared distance to the centres so far), from a fixed random
// sequence, so the same picture always gives the same colours.
std::vector<Vec> PlusPlusStart(const std::vector<Point>& points, size_t k, const Vec* fixed, uint32_t& seed) {
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return double(seed >> 8) / double(1u << 24);
  };
  std::vector<double> nearest(points.size(), -1);
  if (fixed)
    for (size_t i = 0; i < points.size(); ++i) nearest[i] = Distance(points[i].rgb, *fixed);
  auto odds = [&](size_t i) { return points[i].weight * (nearest[i] < 0 ? 1 : nearest[i]); };
  std::vector<Vec> centres;
  while (centres.size() < k) {
    double total = 0;
    for (size_t i = 0; i < points.size(); ++i) total += odds(i);
    if (total <= 0) break;
    size_t chosen = 0;
    double least = -1;
    for (int draw = 0; draw < PlusPlusDraws; ++draw) {
      double at = next() * total;
      size_t candidate = points.size() - 1;
      for (size_t i = 0; i < points.size(); ++i) {
        at -= odds(i);
        if (at < 0) {
          candidate = i;
          break;
        }
      }
      double left = 0;
      for (size_t i = 0; i < points.size(); ++i) {
        double d = Distance(points[i].rgb, points[candidate].rgb);
        left += points[i].weight * (nearest[i] < 0 || d < nearest[i] ? d : nearest[i]);
      }
      if (least < 0 || left < least) {
        least = left;
        chosen = candidate;
      }
    }
    centres.push_back(points[chosen].rgb);
    for (size_t i = 0; i < points.size(); ++i) {
      double d = Distance(points[i].rgb, centres.back());
      if (nearest[i] < 0 || d < nearest[i]) nearest[i] = d;
    }
  }
  return centres;
}

// The free centre whose points would cost least handed to their next
// nearest centres: the one a swap gives up.
size_t CheapestCentre(const std::vector<Point>& points, const Clusters& k) {
  std::vector<double> loss(k.free, 0);
  const CentreLanes lanes(k.centre);
  std::array<double, Lanes> d;
  for (size_t i = 0; i < points.size(); ++i) {
    size_t own = k.of[i];
    if (own >= k.free) continue;
    lanes.Distances(points[i].rgb, d);
    double second = -1;
    for (size_t j = 0; j < k.centre.size(); ++j)
      if (j != own && (second < 0 || d[j] < second)) second = d[j];
    loss[own] += points[i].weight * (second - d[own]);
  }
  return size_t(std::min_element(loss.begin(), loss.end()) - loss.begin());
}

// The clusters with centre c moved to `to`: its points and those nearer
// `to` than to their own centre go over, and the clusters settle from there.
Clusters Swapped(const std::vector<Point>& points, const Clusters& from, size_t c, const Vec& to,
                 size_t& work) {
  Clusters k = from;
  k.centre[c] = to;
  const CentreLanes lanes(k.centre);
  for (size_t i = 0; i < points.size(); ++i) {
    const Vec& p = points[i].rgb;
    if (k.of[i] == c)
      k.of[i] = lanes.Nearest(p);
    else if (Distance(p, to) < Distance(p, k.centre[k.of[i]]))
      k.of[i] = c;
  }
  Tally(points, k);
  Settle(points, k, work);
  Refine(points, k, work);
  return k;
}

// Local search by swaps, judged on whole levels: the cheapest centre moves
// to the worst-served colour and the clusters settle again; kept while that
// lowers the error, up to MostSwaps or while work is left. Returns the error.
double ImproveBySwaps(const std::vector<Point>& points, Clusters& best, double bestError, size_t& work,
                      size_t budget) {
  for (int t = 0; t < MostSwaps && work < budget; ++t) {
    Clusters k =
        Swapped(points, best, CheapestCentre(points, best), points[WorstPoint(points, best)].rgb, work);
    double e = Round(points, k, work);
    if (e >= bestError) break;
    bestError = e;
    best = std::move(k);
  }
  return bestError;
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

  // The two fixed starts, then k-means++ ones, each improved by swaps, for
  // as long as work is left: as many passes over the colours in all as a
  // picture of few colours needs for many starts, so one of many colours
  // gets fewer.
  const size_t budget = WorkBudget;
  Clusters best;
  double bestError = -1;
  size_t work = 0;
  uint32_t seed = 1;
  for (int start = 0; start < 2 || (start < MostStarts && work < budget); ++start) {
    Clusters k = Cluster(points,
                         start == 0   ? SplitStart(points, free)
                         : start == 1 ? FarthestStart(points, free, fixed)
                                      : PlusPlusStart(points, free, fixed, seed),
                         fixed, work);
    double error = ImproveBySwaps(points, k, Round(points, k, work), work, budget);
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
