#include "recognition/exact/exact_screen_restore.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace vireon::exact {
namespace {

// The crop enlarged again from the pixels given back differs from the crop by at most
// this much on average per channel (the rounding of both pictures leaves about one
// level), and by more than kFarLevels in at most kMostFarPerMille of its pixels.
constexpr double kMostMeanLevels = 1.5;
constexpr int kFarLevels = 12;
constexpr int kMostFarPerMille = 5;
// A colour this close to a commoner one is that colour rounded apart: the handheld's
// colours are 5 bits a channel, 8 levels apart.
constexpr int kSnapLevels = 3;
// Colours looked at as targets of the snapping, commonest first: the text and its
// background are among the commonest of any screen.
constexpr std::size_t kMostTargets = 256;

// Along one axis, each picture pixel's two nearest game pixels and the weight of the
// first (the second has the rest).
struct Tap {
  int first = 0;
  int second = 0;
  double weight = 1.0;
};

std::vector<Tap> Taps(int game, int picture) {
  std::vector<Tap> taps(static_cast<std::size_t>(picture));
  for (int at = 0; at < picture; ++at) {
    const double centre = (at + 0.5) * game / picture - 0.5;
    const int below = static_cast<int>(std::floor(centre));
    const double fraction = centre - below;
    taps[static_cast<std::size_t>(at)] = {std::clamp(below, 0, game - 1), std::clamp(below + 1, 0, game - 1), 1.0 - fraction};
  }
  return taps;
}

// The least-squares solver of one axis: the normal equations of a two-tap mix are
// tridiagonal, factored once (Cholesky) and solved for every line.
class AxisSolver {
 public:
  AxisSolver(int game, int picture) : taps_(Taps(game, picture)), diagonal_(static_cast<std::size_t>(game), 0.0), below_(static_cast<std::size_t>(game), 0.0) {
    std::vector<double> off(static_cast<std::size_t>(game), 0.0);
    for (const Tap& tap : taps_) {
      const double a = tap.weight, b = 1.0 - tap.weight;
      if (tap.first == tap.second) {
        diagonal_[static_cast<std::size_t>(tap.first)] += 1.0;
        continue;
      }
      diagonal_[static_cast<std::size_t>(tap.first)] += a * a;
      diagonal_[static_cast<std::size_t>(tap.second)] += b * b;
      off[static_cast<std::size_t>(tap.first)] += a * b;
    }
    for (std::size_t i = 0; i < diagonal_.size(); ++i) {
      if (i > 0) {
        below_[i] = off[i - 1] / diagonal_[i - 1];
        diagonal_[i] -= below_[i] * below_[i];
      }
      if (!(diagonal_[i] > 1e-9)) {
        solvable_ = false;
        return;
      }
      diagonal_[i] = std::sqrt(diagonal_[i]);
    }
  }

  bool Solvable() const { return solvable_; }
  const std::vector<Tap>& TapsOf() const { return taps_; }

  // The game's values along a line from the picture's; `line(at)` gives picture value at.
  template <typename Line>
  void Solve(Line line, std::vector<double>& out) const {
    out.assign(diagonal_.size(), 0.0);
    for (std::size_t at = 0; at < taps_.size(); ++at) {
      const Tap& tap = taps_[at];
      const double value = line(static_cast<int>(at));
      out[static_cast<std::size_t>(tap.first)] += tap.weight * value;
      out[static_cast<std::size_t>(tap.second)] += (1.0 - tap.weight) * value;
    }
    // L y = r, then L' x = y, with L's diagonal in diagonal_ and its sub-diagonal in below_.
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (i > 0) out[i] -= below_[i] * out[i - 1];
      out[i] /= diagonal_[i];
    }
    for (std::size_t i = out.size(); i-- > 0;) {
      if (i + 1 < out.size()) out[i] -= below_[i + 1] * out[i + 1];
      out[i] /= diagonal_[i];
    }
  }

 private:
  std::vector<Tap> taps_;
  std::vector<double> diagonal_;
  std::vector<double> below_;  // below_[i]: L's entry left of the diagonal on row i
  bool solvable_ = true;
};

int Channel(Color color, int channel) { return static_cast<int>((color >> (8 * channel)) & 0xFF); }

int Distance(Color a, Color b) {
  int most = 0;
  for (int channel = 0; channel < 3; ++channel) most = std::max(most, std::abs(Channel(a, channel) - Channel(b, channel)));
  return most;
}

// Whether the game's pixels, enlarged as the scaler does, make the crop.
bool Remakes(const Picture& game, const Picture& crop, const AxisSolver& columns, const AxisSolver& rows) {
  long long total = 0, far = 0;
  std::vector<std::array<double, 3>> wide(static_cast<std::size_t>(crop.width));
  for (int y = 0; y < crop.height; ++y) {
    const Tap& row = rows.TapsOf()[static_cast<std::size_t>(y)];
    for (int x = 0; x < crop.width; ++x) {
      const Tap& column = columns.TapsOf()[static_cast<std::size_t>(x)];
      const Color corners[4] = {game.At(column.first, row.first), game.At(column.second, row.first), game.At(column.first, row.second),
                                game.At(column.second, row.second)};
      const double weights[4] = {column.weight * row.weight, (1 - column.weight) * row.weight, column.weight * (1 - row.weight),
                                 (1 - column.weight) * (1 - row.weight)};
      int most = 0;
      for (int channel = 0; channel < 3; ++channel) {
        double value = 0;
        for (int k = 0; k < 4; ++k) value += weights[k] * Channel(corners[k], channel);
        const int difference = std::abs(static_cast<int>(std::lround(value)) - Channel(crop.At(x, y), channel));
        total += difference;
        most = std::max(most, difference);
      }
      if (most > kFarLevels) ++far;
    }
  }
  const long long pixels = static_cast<long long>(crop.width) * crop.height;
  return static_cast<double>(total) <= kMostMeanLevels * 3.0 * static_cast<double>(pixels) && far * 1000 <= pixels * kMostFarPerMille;
}

// Each colour close to a much commoner one becomes it.
void Snap(Picture& game) {
  std::unordered_map<Color, int> counts;
  for (const Color c : game.pixels) ++counts[c];
  std::vector<std::pair<Color, int>> byCount(counts.begin(), counts.end());
  std::sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) { return a.second != b.second ? a.second > b.second : a.first < b.first; });
  std::vector<std::pair<Color, int>> targets;
  std::unordered_map<Color, Color> into;
  for (const auto& [color, count] : byCount) {
    const std::pair<Color, int>* best = nullptr;
    for (const auto& target : targets) {
      if (Distance(target.first, color) <= kSnapLevels && (best == nullptr || Distance(target.first, color) < Distance(best->first, color))) best = &target;
    }
    if (best != nullptr) {
      into[color] = best->first;
    } else if (targets.size() < kMostTargets) {
      targets.emplace_back(color, count);
    }
  }
  for (Color& c : game.pixels) {
    const auto found = into.find(c);
    if (found != into.end()) c = found->second;
  }
}

}  // namespace

std::optional<Picture> RestoreSmoothedScreen(const Picture& crop, int gameWidth, int gameHeight) {
  if (gameWidth <= 0 || gameHeight <= 0 || crop.width < gameWidth || crop.height < gameHeight || crop.pixels.empty()) return std::nullopt;
  const AxisSolver columns(gameWidth, crop.width), rows(gameHeight, crop.height);
  if (!columns.Solvable() || !rows.Solvable()) return std::nullopt;
  // Rows first, each picture row to game columns, kept as real values; then columns.
  std::array<std::vector<double>, 3> wide;
  for (auto& plane : wide) plane.assign(static_cast<std::size_t>(gameWidth) * static_cast<std::size_t>(crop.height), 0.0);
  std::vector<double> line;
  for (int y = 0; y < crop.height; ++y) {
    for (int channel = 0; channel < 3; ++channel) {
      columns.Solve([&](int x) { return static_cast<double>(Channel(crop.At(x, y), channel)); }, line);
      std::copy(line.begin(), line.end(), wide[static_cast<std::size_t>(channel)].begin() + static_cast<std::ptrdiff_t>(y) * gameWidth);
    }
  }
  Picture game(gameWidth, gameHeight);
  std::array<std::vector<double>, 3> levels;
  for (int x = 0; x < gameWidth; ++x) {
    for (int channel = 0; channel < 3; ++channel) {
      const std::vector<double>& plane = wide[static_cast<std::size_t>(channel)];
      rows.Solve([&](int y) { return plane[static_cast<std::size_t>(y) * static_cast<std::size_t>(gameWidth) + static_cast<std::size_t>(x)]; },
                 levels[static_cast<std::size_t>(channel)]);
    }
    for (int y = 0; y < gameHeight; ++y) {
      auto level = [&](int channel) {
        return static_cast<int>(std::lround(std::clamp(levels[static_cast<std::size_t>(channel)][static_cast<std::size_t>(y)], 0.0, 255.0)));
      };
      game.Set(x, y, PackColor(level(0), level(1), level(2)));
    }
  }
  if (!Remakes(game, crop, columns, rows)) return std::nullopt;
  Snap(game);
  return game;
}

}  // namespace vireon::exact
