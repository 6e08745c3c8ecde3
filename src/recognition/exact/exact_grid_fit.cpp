#include "recognition/exact/exact_grid_fit.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace vireon::exact {
namespace {

constexpr double kLargestBlockScale = 4.6;
// An axis must change colour this often before its changes can prove an enlargement.
constexpr std::size_t kLeastChanges = 6;
// The coarse search steps so that its assumed enlargement drifts by at most this many
// picture pixels over the changes; the exact fit then settles the factor between steps.
constexpr double kDrift = 0.1;
// The coarse test sorts the changes into this many places around one game pixel.
constexpr int kPlaces = 64;
constexpr int kRefinements = 60;
// Bounds on the work, whatever the picture: the stretch fitted (a handheld's screen at
// 4.5x fits whole), the changes each coarse factor is tested on, and the factors settled.
constexpr int kLongestFit = 2048;
constexpr std::size_t kTestedChanges = 256;
constexpr int kMostSettles = 256;
// A factor is settled within this many coarse steps either side of it.
constexpr double kSettleReach = 2.0;
// Each change must lie at least this far inside its game pixel's first picture pixel.
constexpr double kMargin = 1e-6;

// Where the changes fall within a game pixel of `scale` picture pixels, as an arc of the
// circle of places: its middle, if all of them fit in about one picture pixel.
std::optional<double> ArcMiddle(const std::vector<int>& changes, double scale) {
  std::uint64_t taken = 0;
  for (int b : changes) {
    const double place = std::fmod(static_cast<double>(b), scale) / scale * kPlaces;
    taken |= std::uint64_t{1} << std::clamp(static_cast<int>(place), 0, kPlaces - 1);
  }
  // The longest run of empty places, around the circle; the arc is the rest.
  int longest = 0, arcStart = 0;
  for (int i = 0; i < kPlaces; ++i) {
    if (!(taken >> i & 1)) continue;
    const std::uint64_t after = std::rotr(taken, (i + 1) % kPlaces);
    const int gap = std::countr_zero(after | (std::uint64_t{1} << (kPlaces - 1)));
    if (gap > longest) {
      longest = gap;
      arcStart = (i + 1 + gap) % kPlaces;
    }
  }
  const int arc = kPlaces - longest;
  const double allowed = (1.0 + kDrift) / scale * kPlaces + 2;
  if (arc > allowed) return std::nullopt;
  return (arcStart + arc / 2.0) / kPlaces * scale;
}

// With each change's game pixel fixed, how much room is left for all of them to be first
// pixels: 1 less the spread of (change - index * scale). Above 0 the enlargement fits.
double Room(const std::vector<int>& changes, const std::vector<int>& indices, double scale, double* lowest) {
  double low = 1e300, high = -1e300;
  for (std::size_t k = 0; k < changes.size(); ++k) {
    const double offset = changes[k] - indices[k] * scale;
    low = std::min(low, offset);
    high = std::max(high, offset);
  }
  if (lowest) *lowest = low;
  return 1.0 - (high - low);
}

// Fits the factor to the changes of `fitted`, then requires every one of `all` to start a
// game pixel.
std::optional<AxisBlocks> Settle(const std::vector<int>& fitted, const std::vector<int>& all, int count, double scale, double middle, double reach) {
  const std::vector<int>& changes = fitted;
  std::vector<int> indices;
  indices.reserve(changes.size());
  for (int b : changes) indices.push_back(static_cast<int>(std::lround((b - middle) / scale)));
  // Room is concave in the factor: a ternary search finds its best.
  double low = std::max(1.0, scale - reach), high = scale + reach;
  for (int step = 0; step < kRefinements; ++step) {
    const double a = low + (high - low) / 3, b = high - (high - low) / 3;
    if (Room(changes, indices, a, nullptr) < Room(changes, indices, b, nullptr)) {
      low = a;
    } else {
      high = b;
    }
  }
  const double best = (low + high) / 2;
  double lowest = 0;
  const double room = Room(changes, indices, best, &lowest);
  if (room <= 2 * kMargin) return std::nullopt;
  // Game pixel i starts at ceil(i * scale + offset); the offset lies within the room.
  const double offset = lowest - room / 2;
  const double span = std::max(1, all.back() - all.front());
  AxisBlocks blocks{best, {0}, static_cast<double>(all.size() - 1) * std::log(best) - std::log(span)};
  const int first = static_cast<int>(std::floor(-offset / best));
  for (int i = first;; ++i) {
    const int start = static_cast<int>(std::ceil(i * best + offset));
    if (start >= count) break;
    if (start > blocks.starts.back()) blocks.starts.push_back(start);
  }
  for (int b : all) {
    if (!std::binary_search(blocks.starts.begin(), blocks.starts.end(), b)) return std::nullopt;
  }
  return blocks;
}

}  // namespace

std::optional<AxisBlocks> FitBlocks(const std::vector<int>& changes, int count) {
  if (changes.size() < kLeastChanges) return std::nullopt;
  // A game pixel is at least the shortest step between changes, and never more than one
  // longer; a run of single-pixel steps allows only so many game pixels of one picture
  // pixel in a row.
  int shortest = count, run = 0, longestRun = 0;
  for (std::size_t k = 1; k < changes.size(); ++k) {
    const int step = changes[k] - changes[k - 1];
    shortest = std::min(shortest, step);
    run = step == 1 ? run + 1 : 0;
    longestRun = std::max(longestRun, run);
  }
  double largest = std::min<double>(kLargestBlockScale, shortest + 1);
  if (longestRun > 0) largest = std::min(largest, 1.0 + 1.0 / longestRun);
  // The busiest stretch of kLongestFit picture pixels is fitted; each factor of the coarse
  // search is tested on at most kTestedChanges of its changes, spread over it.
  std::size_t first = 0, last = 0, bestFirst = 0, bestLast = 0;
  for (; first < changes.size(); ++first) {
    while (last < changes.size() && changes[last] - changes[first] < kLongestFit) ++last;
    if (last - first > bestLast - bestFirst) {
      bestFirst = first;
      bestLast = last;
    }
  }
  const std::vector<int> fitted(changes.begin() + static_cast<std::ptrdiff_t>(bestFirst), changes.begin() + static_cast<std::ptrdiff_t>(bestLast));
  std::vector<int> tested;
  const std::size_t every = std::max<std::size_t>(1, fitted.size() / kTestedChanges);
  for (std::size_t k = 0; k < fitted.size(); k += every) tested.push_back(fitted[k]);
  const double span = std::max(1, fitted.back() - fitted.front());
  int settles = 0;
  for (double scale = largest; scale >= kSmallestBlockScale && settles < kMostSettles;) {
    const double step = kDrift * scale / span;
    if (const auto middle = ArcMiddle(tested, scale)) {
      ++settles;
      if (auto blocks = Settle(fitted, changes, count, scale, *middle, kSettleReach * step)) return blocks;
      // No factor within the reach fits: the next one tried lies beyond it.
      scale -= 2 * kSettleReach * step;
      continue;
    }
    scale -= step;
  }
  return std::nullopt;
}

namespace {

// Steps of the search near 1x, in picture pixels: of the place of the first repeat, and of
// the spacing, as the drift it makes over the changes' span.
constexpr double kRepeatPlaceStep = 0.1;
constexpr double kRepeatDrift = 0.1;

struct Repeats {
  double spacing = 0;
  double place = 0;  // repeat k stands at floor(place + k * spacing), k of any sign
  int inside = 0;    // between the first and last change
};

}  // namespace

std::optional<AxisBlocks> FitNearOne(const std::vector<int>& changes, int count, double scale) {
  if (changes.size() < kLeastChanges || count < 2) return std::nullopt;
  std::vector<std::uint8_t> changed(static_cast<std::size_t>(count), 0);
  for (int p : changes) changed[static_cast<std::size_t>(p)] = 1;
  const int first = changes.front(), last = changes.back();
  const double span = last - first;
  int open = 0;
  for (int p = first + 1; p < last; ++p) open += changed[static_cast<std::size_t>(p)] ? 0 : 1;
  if (open == 0) return std::nullopt;
  auto spacingOf = [](double s) { return s / (s - 1); };
  const double narrowest = spacingOf(kSmallestBlockScale);
  double widest = spacingOf(kSmallestNearOneScale);
  if (scale == 0) widest = std::min(widest, span / kLeastRepeats);
  if (scale > 0 && (scale <= 1.0 || scale >= kSmallestBlockScale)) return std::nullopt;
  std::optional<Repeats> best;
  long long tried = 0;
  // The first repeat stands on a place without a change within one spacing of the first
  // change; the rest follow at the spacing, each rounded down from where it falls.
  auto consider = [&](double spacing) {
    const int reach = std::min(last, first + static_cast<int>(std::ceil(spacing)));
    for (int start = first + 1; start <= reach; ++start) {
      if (changed[static_cast<std::size_t>(start)]) continue;
      for (double fraction = 0; fraction < 1.0; fraction += kRepeatPlaceStep) {
        ++tried;
        int inside = 0;
        bool fits = true;
        for (int k = 0;; ++k) {
          const int p = static_cast<int>(std::floor(start + fraction + k * spacing));
          if (p > last) break;
          if (changed[static_cast<std::size_t>(p)]) {
            fits = false;
            break;
          }
          ++inside;
        }
        if (fits && (!best || inside > best->inside)) best = Repeats{spacing, start + fraction, inside};
      }
    }
  };
  if (scale > 0) {
    consider(spacingOf(scale));
  } else {
    for (double spacing = narrowest; spacing <= widest; spacing += std::max(1e-3, kRepeatDrift * spacing / std::max(1.0, span))) consider(spacing);
  }
  if (!best || (scale == 0 && best->inside < kLeastRepeats)) return std::nullopt;
  const double chance = static_cast<double>(open) / std::max(1.0, span - 1);
  AxisBlocks blocks{best->spacing / (best->spacing - 1), {0}, -best->inside * std::log(chance) - std::log(static_cast<double>(tried))};
  const int firstRepeat = static_cast<int>(std::floor(-best->place / best->spacing));
  std::vector<std::uint8_t> repeat(static_cast<std::size_t>(count), 0);
  for (int k = firstRepeat;; ++k) {
    const int p = static_cast<int>(std::floor(best->place + k * best->spacing));
    if (p >= count) break;
    if (p > 0) repeat[static_cast<std::size_t>(p)] = 1;
  }
  for (int p = 1; p < count; ++p) {
    if (!repeat[static_cast<std::size_t>(p)]) blocks.starts.push_back(p);
  }
  return blocks;
}

}  // namespace vireon::exact
