#include "recognition/exact/exact_scale_estimate.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <optional>

namespace vireon::exact {
namespace {

// Lines (rows for the horizontal grid, columns for the vertical one) with the most
// change in them carry the evidence; this many are sampled.
constexpr std::size_t kCoarseLines = 12;
constexpr std::size_t kFineLines = 8;
// The coarse search looks at a short stretch, where a slightly wrong enlargement barely
// drifts; the fine search then fits it over the whole length.
constexpr int kCoarseStretch = 64;
// Steps of the coarse search, relative to the enlargement squared: small enough that a
// step drifts by less than a quarter of a game pixel over the stretch.
constexpr double kCoarseStepShare = 1.0 / (4.0 * kCoarseStretch);
constexpr int kCoarsePhases = 8;
// The fine search first fits a longer stretch, then the whole length near the best of it.
constexpr int kMiddleStretch = 256;
constexpr double kFineReach = 0.03;
// The fine search reaches nearly two coarse steps either way, at least.
constexpr double kCoarseReach = 1.8;
constexpr double kFineStep = 0.002;
constexpr int kMiddlePhases = 8;
constexpr double kFinestReach = 0.002;
constexpr double kFinestStep = 0.0005;
constexpr int kFinePhases = 12;
// Rounding a picture's size to whole pixels moves its last pixel by up to this much.
constexpr double kRoundingReach = 0.6;
// An axis leaves the common factor only for a fit better by this share: square game
// pixels are the rule.
constexpr double kAxisGain = 0.1;
// Fits within this share of the best are as good as it.
constexpr double kTie = 0.01;
// A dip in the misfit must be the lowest within kDipReach (relative) of its enlargement, and
// is measured against the misfit up to kDipSurround away. The deepest kDips are kept.
constexpr double kDipReach = 0.03;
constexpr double kDipSurround = 0.1;
constexpr std::size_t kDips = 3;
constexpr int kLargestDivisor = 2;
constexpr double kSameScale = 0.02;
constexpr double kNoInk = 1e9;
// Keeps game pixels that no picture pixel touches at 0 in the fit.
constexpr double kRidge = 1e-6;

using Line = std::vector<float>;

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

// How much of the lines within [from, to) an enlargement of game pixels on `grid` leaves
// unexplained: the least-squares residual of the best game-pixel values, enlarged
// smoothly (each picture pixel a linear mix of the two nearest game pixels) or in blocks
// (the nearest game pixel), whichever fits better; relative to the lines' own change.
// The true grid and finer ones leave almost nothing; coarser ones lose detail.
double Misfit(const std::vector<Line>& lines, int from, int to, const AxisGrid& grid, Enlargement* better = nullptr) {
  const int first = static_cast<int>(std::floor((from - grid.phase) / grid.scale));
  const int last = static_cast<int>(std::floor((to - 1 - grid.phase) / grid.scale)) + 1;
  const auto unknowns = static_cast<std::size_t>(last - first + 1);
  const auto span = static_cast<std::size_t>(to - from);
  // Where each picture pixel falls among the game pixels is the same on every line, and
  // so is the elimination of the normal equations (Thomas algorithm, tridiagonal).
  std::vector<std::size_t> low(span), nearest(span);
  std::vector<double> weight(span), diagonal(unknowns, kRidge), upper(unknowns, 0), count(unknowns, 0), factor(unknowns, 0);
  for (std::size_t i = 0; i < span; ++i) {
    const double q = (static_cast<double>(from) + static_cast<double>(i) - grid.phase) / grid.scale - first;
    const auto k = static_cast<std::size_t>(std::clamp(std::floor(q), 0.0, static_cast<double>(unknowns - 2)));
    const double w = std::clamp(q - static_cast<double>(k), 0.0, 1.0);
    low[i] = k;
    weight[i] = w;
    nearest[i] = w < 0.5 ? k : k + 1;
    diagonal[k] += (1 - w) * (1 - w);
    diagonal[k + 1] += w * w;
    upper[k] += (1 - w) * w;
    count[nearest[i]] += 1;
  }
  for (std::size_t k = 1; k < unknowns; ++k) {
    factor[k] = upper[k - 1] / diagonal[k - 1];
    diagonal[k] -= factor[k] * upper[k - 1];
  }
  double smooth = 0, blocks = 0, change = 0;
  std::vector<double> value(unknowns), sum(unknowns);
  for (const Line& line : lines) {
    const float* b = line.data() + from;
    std::fill(value.begin(), value.end(), 0.0);
    std::fill(sum.begin(), sum.end(), 0.0);
    for (std::size_t i = 0; i < span; ++i) {
      value[low[i]] += (1 - weight[i]) * b[i];
      value[low[i] + 1] += weight[i] * b[i];
      sum[nearest[i]] += b[i];
      if (i > 0) change += std::abs(b[i] - b[i - 1]);
    }
    for (std::size_t k = 1; k < unknowns; ++k) value[k] -= factor[k] * value[k - 1];
    value[unknowns - 1] /= diagonal[unknowns - 1];
    for (std::size_t k = unknowns - 1; k-- > 0;) value[k] = (value[k] - upper[k] * value[k + 1]) / diagonal[k];
    for (std::size_t i = 0; i < span; ++i) {
      smooth += std::abs(b[i] - (value[low[i]] * (1 - weight[i]) + value[low[i] + 1] * weight[i]));
      blocks += std::abs(b[i] - sum[nearest[i]] / count[nearest[i]]);
    }
  }
  if (better) *better = blocks < smooth ? Enlargement::Blocks : Enlargement::Smooth;
  return change > 0 ? std::min(smooth, blocks) / change : kNoInk;
}

struct Fit {
  AxisGrid grid;
  double misfit = kNoInk;
};

bool AsGood(double misfit, double best) { return misfit <= best * (1 + kTie) + kTie; }

// The middle of the run of entries around `best` that fit as well as it: a blocky
// enlargement fits equally at every phase inside a block, and the middle keeps the
// samples furthest from the blocks' edges.
std::size_t MiddleOfTie(const std::vector<double>& misfits, std::size_t best, bool circular) {
  const std::size_t n = misfits.size();
  auto step = [&](std::size_t i, int direction) -> std::optional<std::size_t> {
    if (direction < 0) {
      if (i > 0) return i - 1;
      return circular ? std::optional<std::size_t>(n - 1) : std::nullopt;
    }
    if (i + 1 < n) return i + 1;
    return circular ? std::optional<std::size_t>(0) : std::nullopt;
  };
  int below = 0, above = 0;
  for (auto i = step(best, -1); i && *i != best && AsGood(misfits[*i], misfits[best]) && below < static_cast<int>(n); i = step(*i, -1)) ++below;
  for (auto i = step(best, 1); i && *i != best && AsGood(misfits[*i], misfits[best]) && above + below < static_cast<int>(n) - 1; i = step(*i, 1)) ++above;
  const int shift = (above - below) / 2;
  return static_cast<std::size_t>((static_cast<int>(best) + shift + static_cast<int>(n)) % static_cast<int>(n));
}

Fit BestPhase(const std::vector<Line>& lines, int from, int to, double scale, int phases) {
  std::vector<double> misfits;
  for (int k = 0; k < phases; ++k) misfits.push_back(Misfit(lines, from, to, AxisGrid{scale, -0.5 + scale * k / phases}));
  const auto best = static_cast<std::size_t>(std::min_element(misfits.begin(), misfits.end()) - misfits.begin());
  const std::size_t pick = MiddleOfTie(misfits, best, true);
  return {AxisGrid{scale, -0.5 + scale * static_cast<double>(pick) / phases}, misfits[pick]};
}

// The stretch of `stretch` positions with the most change across the lines.
int BusiestStretch(const std::vector<Line>& lines, int length, int stretch) {
  if (length <= stretch) return 0;
  std::vector<double> change(static_cast<std::size_t>(length), 0);
  for (const Line& line : lines) {
    for (int p = 1; p < length; ++p) change[static_cast<std::size_t>(p)] += std::abs(line[static_cast<std::size_t>(p)] - line[static_cast<std::size_t>(p - 1)]);
  }
  double window = std::accumulate(change.begin(), change.begin() + stretch, 0.0);
  double best = window;
  int start = 0;
  for (int p = stretch; p < length; ++p) {
    window += change[static_cast<std::size_t>(p)] - change[static_cast<std::size_t>(p - stretch)];
    if (window > best) {
      best = window;
      start = p - stretch + 1;
    }
  }
  return start;
}

// The misfit of the crispest phase at each enlargement of the coarse search, along one axis.
std::vector<Fit> CoarseCurve(const LikelihoodMap& map, bool rows) {
  const int length = rows ? map.width : map.height;
  const std::vector<Line> lines = BusiestLines(map, rows, kCoarseLines);
  const int from = BusiestStretch(lines, length, kCoarseStretch);
  const int to = std::min(length, from + kCoarseStretch);
  std::vector<Fit> curve;
  for (double scale = 1.0; scale <= kLargestEnlargement + 1e-9; scale += scale * scale * kCoarseStepShare) {
    curve.push_back(BestPhase(lines, from, to, scale, kCoarsePhases));
  }
  return curve;
}

// The enlargement near `centre` that fits both axes best together (game pixels are
// square), each axis with its own phase.
}  // namespace

PixelGrid FitGrid(const LikelihoodMap& map, double centre) {
  // Unenlarged pictures are read pixel for pixel.
  if (centre == 1.0 || map.width < 2 || map.height < 2) return {};
  const std::vector<Line> rows = BusiestLines(map, true, kFineLines), columns = BusiestLines(map, false, kFineLines);
  const int fromX = BusiestStretch(rows, map.width, kMiddleStretch), fromY = BusiestStretch(columns, map.height, kMiddleStretch);
  const int toX = std::min(map.width, fromX + kMiddleStretch), toY = std::min(map.height, fromY + kMiddleStretch);
  std::vector<double> scales, misfits;
  auto search = [&](double around, double reach, double step, bool whole, int phases) {
    scales.clear();
    misfits.clear();
    for (double offset = -reach; offset <= reach + 1e-9; offset += step) {
      const double scale = around + offset;
      if (scale < 1.0 - 1e-9) continue;
      scales.push_back(scale);
      misfits.push_back(BestPhase(rows, whole ? 0 : fromX, whole ? map.width : toX, scale, phases).misfit +
                        BestPhase(columns, whole ? 0 : fromY, whole ? map.height : toY, scale, phases).misfit);
    }
    const auto best = static_cast<std::size_t>(std::min_element(misfits.begin(), misfits.end()) - misfits.begin());
    return scales[MiddleOfTie(misfits, best, false)];
  };
  // The coarse search steps by more than kFineReach at large enlargements, and its short
  // stretch can put a dip a step or so away from the true factor: the fine search reaches
  // over those steps.
  const double reach = std::max(kFineReach, kCoarseReach * centre * centre * kCoarseStepShare);
  const double near = search(centre, reach, kFineStep, false, kMiddlePhases);
  const double scale = search(near, kFinestReach, kFinestStep, true, kFinePhases);
  // A picture's width and height are each rounded to whole pixels, so the two axes'
  // factors differ by up to half a pixel over the picture: each axis settles its own near
  // the common one, which a line of text in one axis alone could not find.
  auto settle = [&](const std::vector<Line>& lines, int length) {
    std::vector<double> axisScales, axisMisfits;
    const double reach = std::max(kFinestReach, kRoundingReach * scale / std::max(1, length));
    for (double offset = -reach; offset <= reach + 1e-9; offset += kFinestStep) {
      if (scale + offset < 1.0 - 1e-9) continue;
      axisScales.push_back(scale + offset);
      axisMisfits.push_back(BestPhase(lines, 0, length, scale + offset, kFinePhases).misfit);
    }
    const auto best = static_cast<std::size_t>(std::min_element(axisMisfits.begin(), axisMisfits.end()) - axisMisfits.begin());
    const Fit common = BestPhase(lines, 0, length, scale, kFinePhases);
    if (axisMisfits[best] > common.misfit * (1 - kAxisGain)) return common.grid;
    return BestPhase(lines, 0, length, axisScales[MiddleOfTie(axisMisfits, best, false)], kFinePhases).grid;
  };
  PixelGrid grid{settle(rows, map.width), settle(columns, map.height)};
  Misfit(rows, 0, map.width, grid.x, &grid.enlargement);
  return grid;
}

namespace {

// The game pixels' values along one line: for blocks the mean of each block; for a smooth
// enlargement the least-squares solution of the picture as their enlargement on `axis`
// (each picture pixel a linear mix of the two game pixels around it, clamped at the
// ends), which undoes the smoothing where a plain sample at the centres would keep it.
void UndoEnlargement(const std::vector<double>& line, const AxisGrid& axis, Enlargement enlargement, int cells, std::vector<double>& value) {
  const auto unknowns = static_cast<std::size_t>(cells);
  if (enlargement == Enlargement::Blocks) {
    std::vector<double> count(unknowns, 0);
    value.assign(unknowns, 0);
    for (std::size_t x = 0; x < line.size(); ++x) {
      const double q = std::clamp((static_cast<double>(x) - axis.phase) / axis.scale, 0.0, static_cast<double>(unknowns - 1));
      const auto k = static_cast<std::size_t>(std::lround(q));
      value[k] += line[x];
      count[k] += 1;
    }
    for (std::size_t k = 0; k < unknowns; ++k) value[k] = count[k] > 0 ? value[k] / count[k] : 0;
    return;
  }
  std::vector<double> diagonal(unknowns, kRidge), upper(unknowns, 0);
  value.assign(unknowns, 0);
  for (std::size_t x = 0; x < line.size(); ++x) {
    const double q = std::clamp((static_cast<double>(x) - axis.phase) / axis.scale, 0.0, static_cast<double>(unknowns - 1));
    const auto k = std::min(static_cast<std::size_t>(q), unknowns - 1);
    const double w = q - static_cast<double>(k);
    diagonal[k] += (1 - w) * (1 - w);
    value[k] += (1 - w) * line[x];
    if (k + 1 < unknowns) {
      diagonal[k + 1] += w * w;
      upper[k] += (1 - w) * w;
      value[k + 1] += w * line[x];
    }
  }
  for (std::size_t k = 1; k < unknowns; ++k) {
    const double m = upper[k - 1] / diagonal[k - 1];
    diagonal[k] -= m * upper[k - 1];
    value[k] -= m * value[k - 1];
  }
  value[unknowns - 1] /= diagonal[unknowns - 1];
  for (std::size_t k = unknowns - 1; k-- > 0;) value[k] = (value[k] - upper[k] * value[k + 1]) / diagonal[k];
}

}  // namespace

// Game pixels are taken as square: both axes' evidence adds up.
std::vector<double> CandidateEnlargements(const LikelihoodMap& map) {
  if (map.width < 2 || map.height < 2) return {1.0};
  const std::vector<Fit> across = CoarseCurve(map, true), down = CoarseCurve(map, false);
  std::vector<double> misfit(across.size());
  for (std::size_t i = 0; i < misfit.size(); ++i) misfit[i] = across[i].misfit + down[i].misfit;
  auto scaleAt = [&](std::size_t i) { return across[i].grid.scale; };

  // Dips: enlargements that fit better than all others within kDipReach of them, by how
  // far they fall below the typical misfit around them.
  std::vector<std::pair<double, double>> dips;  // depth, scale
  for (std::size_t i = 0; i < misfit.size(); ++i) {
    std::vector<double> around;
    bool lowest = true;
    for (std::size_t j = 0; j < misfit.size(); ++j) {
      const double distance = std::abs(scaleAt(j) - scaleAt(i)) / scaleAt(i);
      if (distance <= kDipReach && misfit[j] < misfit[i]) lowest = false;
      if (distance > kDipReach && distance <= kDipSurround) around.push_back(misfit[j]);
    }
    if (!lowest || around.empty()) continue;
    std::nth_element(around.begin(), around.begin() + static_cast<std::ptrdiff_t>(around.size() / 2), around.end());
    const double typical = around[around.size() / 2];
    dips.emplace_back(typical - misfit[i], scaleAt(i));
  }
  std::sort(dips.begin(), dips.end(), std::greater<>());
  // The picture as it is always fits, and enlargements just above 1 nearly as well: they
  // are no evidence of an enlargement, and would take the places of those that are.
  dips.erase(std::remove_if(dips.begin(), dips.end(), [](const auto& dip) { return dip.second < 1.0 + kSameScale; }), dips.end());
  if (dips.size() > kDips) dips.resize(kDips);

  // A grid of every second game pixel fits nearly as well as the true one, so the halves
  // of each dip are candidates too, and last the picture as it is.
  std::vector<double> scales;
  auto add = [&](double scale) {
    if (scale < 1.0 + kSameScale) return;
    const bool known = std::any_of(scales.begin(), scales.end(), [&](double other) { return std::abs(other - scale) <= kSameScale * scale; });
    if (!known) scales.push_back(scale);
  };
  for (const auto& [depth, scale] : dips) {
    for (int divisor = 1; divisor <= kLargestDivisor; ++divisor) add(scale / divisor);
  }
  scales.push_back(1.0);
  return scales;
}

LikelihoodMap Resample(const LikelihoodMap& map, const PixelGrid& grid) {
  auto count = [](int length, const AxisGrid& axis) {
    return length == 0 ? 0 : std::max(1, static_cast<int>(std::floor((length - 0.5 - axis.phase) / axis.scale)) + 1);
  };
  const int width = count(map.width, grid.x), height = count(map.height, grid.y);
  LikelihoodMap out{width, height, {}};
  if (width == 0 || height == 0) return out;
  // Rows first, then the columns of the result.
  std::vector<double> across(static_cast<std::size_t>(width) * static_cast<std::size_t>(map.height));
  std::vector<double> line(static_cast<std::size_t>(std::max(map.width, map.height))), cells;
  for (int y = 0; y < map.height; ++y) {
    line.resize(static_cast<std::size_t>(map.width));
    for (int x = 0; x < map.width; ++x) line[static_cast<std::size_t>(x)] = map.At(x, y);
    UndoEnlargement(line, grid.x, grid.enlargement, width, cells);
    std::copy(cells.begin(), cells.end(), across.begin() + static_cast<std::ptrdiff_t>(y) * width);
  }
  out.values.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int x = 0; x < width; ++x) {
    line.resize(static_cast<std::size_t>(map.height));
    for (int y = 0; y < map.height; ++y) line[static_cast<std::size_t>(y)] = across[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    UndoEnlargement(line, grid.y, grid.enlargement, height, cells);
    for (int y = 0; y < height; ++y) {
      out.values[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(std::lround(std::clamp(cells[static_cast<std::size_t>(y)], 0.0, 255.0)));
    }
  }
  return out;
}

}  // namespace vireon::exact
