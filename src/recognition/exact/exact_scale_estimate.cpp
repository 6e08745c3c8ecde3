#include "exact_scale_estimate.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vireon::exact {
namespace {

// Lines (rows for the horizontal grid, columns for the vertical one) with the most
// change in them carry the evidence; this many are sampled.
constexpr std::size_t kCoarseLines = 32;
constexpr std::size_t kFineLines = 16;
// The coarse search looks at a short stretch, where a slightly wrong enlargement barely
// drifts; the fine search then fits it over the whole length.
constexpr int kCoarseStretch = 64;
constexpr double kCoarseStep = 0.02;
constexpr int kCoarsePhases = 8;
constexpr double kFineReach = 0.03;
constexpr double kFineStep = 0.0015;
constexpr int kFinePhases = 16;
// A smaller enlargement wins while it is at most this much blurrier than the crispest.
constexpr double kNearlyAsCrisp = 1.15;
constexpr double kCrispSlack = 0.01;
constexpr double kNoInk = 1e9;

using Line = std::vector<float>;

double At(const Line& line, double u) {
  const double clamped = std::clamp(u, 0.0, static_cast<double>(line.size() - 1));
  const auto low = static_cast<std::size_t>(clamped);
  const std::size_t high = std::min(low + 1, line.size() - 1);
  const double weight = clamped - static_cast<double>(low);
  return line[low] * (1 - weight) + line[high] * weight;
}

std::vector<Line> BusiestLines(const LikelihoodMap& map, bool rows, std::size_t count) {
  const int lines = rows ? map.height : map.width;
  const int length = rows ? map.width : map.height;
  std::vector<Line> all(static_cast<std::size_t>(lines), Line(static_cast<std::size_t>(length)));
  std::vector<double> change(static_cast<std::size_t>(lines), 0);
  for (int l = 0; l < lines; ++l) {
    Line& line = all[static_cast<std::size_t>(l)];
    for (int p = 0; p < length; ++p) line[static_cast<std::size_t>(p)] = static_cast<float>((rows ? map.At(p, l) : map.At(l, p)) / 255.0);
    for (int p = 1; p < length; ++p) change[static_cast<std::size_t>(l)] += std::abs(line[static_cast<std::size_t>(p)] - line[static_cast<std::size_t>(p - 1)]);
  }
  std::vector<int> order(static_cast<std::size_t>(lines));
  std::iota(order.begin(), order.end(), 0);
  const std::size_t kept = std::min(count, order.size());
  std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(kept), order.end(),
                    [&](int a, int b) { return change[static_cast<std::size_t>(a)] > change[static_cast<std::size_t>(b)]; });
  std::vector<Line> busiest;
  for (std::size_t i = 0; i < kept; ++i) busiest.push_back(std::move(all[static_cast<std::size_t>(order[i])]));
  return busiest;
}

// How far the likelihoods at game-pixel centres within [from, to) stay from 0 and 1, per
// unit of ink: 0 for a perfectly crisp reading.
double Blur(const std::vector<Line>& lines, int from, int to, const AxisGrid& grid) {
  double fuzz = 0, ink = 0;
  const int first = static_cast<int>(std::ceil((from - grid.phase) / grid.scale));
  for (const Line& line : lines) {
    for (int i = std::max(first, 0);; ++i) {
      const double u = grid.Centre(i);
      if (u > to - 1) break;
      const double v = At(line, u);
      fuzz += std::min(v, 1 - v);
      ink += v;
    }
  }
  return ink > 0 ? fuzz / ink : kNoInk;
}

struct Fit {
  AxisGrid grid;
  double blur = kNoInk;
};

Fit BestPhase(const std::vector<Line>& lines, int from, int to, double scale, int phases) {
  Fit best;
  for (int k = 0; k < phases; ++k) {
    const AxisGrid grid{scale, -0.5 + scale * k / phases};
    const double blur = Blur(lines, from, to, grid);
    if (blur < best.blur) best = {grid, blur};
  }
  return best;
}

// The stretch of kCoarseStretch positions with the most change across the lines.
int BusiestStretch(const std::vector<Line>& lines, int length) {
  if (length <= kCoarseStretch) return 0;
  std::vector<double> change(static_cast<std::size_t>(length), 0);
  for (const Line& line : lines) {
    for (int p = 1; p < length; ++p) change[static_cast<std::size_t>(p)] += std::abs(line[static_cast<std::size_t>(p)] - line[static_cast<std::size_t>(p - 1)]);
  }
  double window = std::accumulate(change.begin(), change.begin() + kCoarseStretch, 0.0);
  double best = window;
  int start = 0;
  for (int p = kCoarseStretch; p < length; ++p) {
    window += change[static_cast<std::size_t>(p)] - change[static_cast<std::size_t>(p - kCoarseStretch)];
    if (window > best) {
      best = window;
      start = p - kCoarseStretch + 1;
    }
  }
  return start;
}

AxisGrid EstimateAxis(const LikelihoodMap& map, bool rows) {
  const int length = rows ? map.width : map.height;
  if (length < 2) return {};
  const std::vector<Line> coarseLines = BusiestLines(map, rows, kCoarseLines);
  const int from = BusiestStretch(coarseLines, length);
  const int to = std::min(length, from + kCoarseStretch);
  std::vector<Fit> coarse;
  for (double scale = 1.0; scale <= kLargestEnlargement + 1e-9; scale += kCoarseStep) coarse.push_back(BestPhase(coarseLines, from, to, scale, kCoarsePhases));
  const double crispest = std::min_element(coarse.begin(), coarse.end(), [](const Fit& a, const Fit& b) { return a.blur < b.blur; })->blur;
  std::size_t pick = 0;
  while (pick + 1 < coarse.size() && coarse[pick].blur > crispest * kNearlyAsCrisp + kCrispSlack) ++pick;
  while (pick + 1 < coarse.size() && coarse[pick + 1].blur < coarse[pick].blur) ++pick;

  const std::vector<Line> fineLines = BusiestLines(map, rows, kFineLines);
  const double centre = coarse[pick].grid.scale;
  Fit best;
  for (double step = -kFineReach; step <= kFineReach + 1e-9; step += kFineStep) {
    const double scale = centre + step;
    if (scale < 1.0 - 1e-9) continue;
    const Fit fit = BestPhase(fineLines, 0, length, scale, kFinePhases);
    if (fit.blur < best.blur) best = fit;
  }
  return best.blur < kNoInk ? best.grid : AxisGrid{};
}

}  // namespace

PixelGrid EstimatePixelGrid(const LikelihoodMap& map) { return {EstimateAxis(map, true), EstimateAxis(map, false)}; }

LikelihoodMap Resample(const LikelihoodMap& map, const PixelGrid& grid) {
  auto count = [](int length, const AxisGrid& axis) {
    return length == 0 ? 0 : std::max(0, static_cast<int>(std::floor((length - 0.5 - axis.phase) / axis.scale)) + 1);
  };
  const int width = count(map.width, grid.x), height = count(map.height, grid.y);
  struct Tap {
    int low, high;
    double weight;
  };
  auto taps = [](int cells, int length, const AxisGrid& axis) {
    std::vector<Tap> out;
    for (int i = 0; i < cells; ++i) {
      const double u = std::clamp(axis.Centre(i), 0.0, static_cast<double>(length - 1));
      const int low = static_cast<int>(u);
      out.push_back({low, std::min(low + 1, length - 1), u - low});
    }
    return out;
  };
  const auto across = taps(width, map.width, grid.x);
  const auto down = taps(height, map.height, grid.y);
  LikelihoodMap out{width, height, {}};
  out.values.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (const Tap& row : down) {
    for (const Tap& column : across) {
      auto along = [&](int y) { return map.At(column.low, y) * (1 - column.weight) + map.At(column.high, y) * column.weight; };
      const double v = along(row.low) * (1 - row.weight) + along(row.high) * row.weight;
      out.values.push_back(static_cast<std::uint8_t>(std::lround(v)));
    }
  }
  return out;
}

}  // namespace vireon::exact
