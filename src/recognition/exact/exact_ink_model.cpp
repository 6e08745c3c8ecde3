#include "recognition/exact/exact_ink_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <unordered_set>

#include "recognition/exact/exact_grid_lines.h"

namespace vireon::exact {
namespace {

// Histogram bins keep 5 bits per channel: fine enough to part text shades, coarse enough
// that JPEG noise around one colour lands in one or two bins.
constexpr int kBinBits = 5;
constexpr int kBinCount = 1 << (3 * kBinBits);
// Only the commonest bins can be modes; this bounds the work whatever the colours.
constexpr std::size_t kBinsConsidered = 256;
constexpr std::size_t kMaxModes = 6;
// Smoothing makes mixes of two colours common, sometimes commoner than the pure ink: this
// many candidates are gathered before the mixes among them are dropped.
constexpr std::size_t kModeCandidates = 12;
// A candidate is a mix of two others when it lies this close to the line between them
// (plus a share of their distance) and not near either end.
constexpr double kMixOffset = 10.0;
constexpr double kMixOffsetShare = 0.08;
constexpr double kMixEnd = 0.08;
// A background is a mix only within this share of the way from one of its two colours.
constexpr double kBackgroundMixEnd = 0.25;
// Text stands out from its background by at least this much; closer modes are texture.
constexpr double kInkContrast = 64.0;
// Two modes closer than this (Euclidean, 0..255 channels) are one colour.
constexpr double kModeSeparation = 40.0;
// A mode holds at least this share of the pixels.
constexpr double kModeShare = 0.002;
constexpr int kCacheBits = 6;
constexpr std::uint16_t kUnknown = 0xFFFF;
// Degradation test: two sides must differ this much before the pixel between counts, the
// pixel must lie this far from both sides and this close to the line between them (shares
// of the sides' distance), and this many different such colours mark a degraded picture.
constexpr double kSideContrast = 48.0;
constexpr double kBetweenShare = 0.15;
constexpr double kOffLineShare = 0.25;
constexpr std::size_t kDegradedColors = 32;
// Smoothing by a whole factor makes few colours, but many different pairs of them step
// across edges; a crisp shaded font has only its own shade pairs.
constexpr double kRampStep = 0.1;
constexpr std::size_t kDegradedRamps = 8;
// Compression noise: a pixel slightly brighter or darker than both its neighbours, in
// many different colours. Gradients never turn back; a texture has only its few colours.
constexpr int kWiggleReach = 24;
constexpr std::size_t kDegradedWiggles = 24;

struct Rgb {
  double r = 0, g = 0, b = 0;
};

Rgb ToRgb(Color c) { return {static_cast<double>(c & 0xFF), static_cast<double>((c >> 8) & 0xFF), static_cast<double>((c >> 16) & 0xFF)}; }
double Distance(const Rgb& a, const Rgb& b) { return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b)); }

// Where `p` projects on the line from `a` to `b` (0 at a, 1 at b, clamped) and how far off
// that line it lies.
struct Projection {
  double t = 0;
  double offset = 0;
};

Projection Project(const Rgb& p, const Rgb& a, const Rgb& b) {
  const Rgb d{b.r - a.r, b.g - a.g, b.b - a.b};
  const double length = d.r * d.r + d.g * d.g + d.b * d.b;
  double t = length > 0 ? ((p.r - a.r) * d.r + (p.g - a.g) * d.g + (p.b - a.b) * d.b) / length : 0;
  t = std::clamp(t, 0.0, 1.0);
  const Rgb on{a.r + t * d.r, a.g + t * d.g, a.b + t * d.b};
  return {t, Distance(p, on)};
}

int Bin(Color c) {
  const int r = (c & 0xFF) >> (8 - kBinBits), g = ((c >> 8) & 0xFF) >> (8 - kBinBits), b = ((c >> 16) & 0xFF) >> (8 - kBinBits);
  return (r << (2 * kBinBits)) | (g << kBinBits) | b;
}

bool Between(Color left, Color middle, Color right) {
  if (left == right || left == kOutside || right == kOutside) return false;
  const Rgb a = ToRgb(left), p = ToRgb(middle), b = ToRgb(right);
  const double contrast = Distance(a, b);
  if (contrast < kSideContrast) return false;
  if (Distance(p, a) < kBetweenShare * contrast || Distance(p, b) < kBetweenShare * contrast) return false;
  return Project(p, a, b).offset <= kOffLineShare * contrast;
}

// How nearly `centres[m]` is a mix of two other centres: its distance off the best line
// between two others, relative to what still counts as a mix; below 1 is a mix. With
// `nearEnd`, only mixes within kBackgroundMixEnd of one end count.
double MixScore(const std::vector<Rgb>& centres, std::size_t m, bool nearEnd = false) {
  double best = 1e300;
  for (std::size_t a = 0; a < centres.size(); ++a) {
    for (std::size_t b = a + 1; b < centres.size(); ++b) {
      if (a == m || b == m) continue;
      const Projection on = Project(centres[m], centres[a], centres[b]);
      if (on.t < kMixEnd || on.t > 1 - kMixEnd) continue;
      if (nearEnd && on.t > kBackgroundMixEnd && on.t < 1 - kBackgroundMixEnd) continue;
      best = std::min(best, on.offset / (kMixOffset + kMixOffsetShare * Distance(centres[a], centres[b])));
    }
  }
  return best;
}

// Drops the candidates that are mixes of two others, the clearest mix first, keeping the
// order of the rest. The background (`kept`) goes only as a mix close to one of its two
// colours, where it reads as that colour's side: a mid-tone box between a dark outline and
// light letters lies on the line between them too, and taken as their mix it would turn
// into half-likely ink everywhere.
void DropMixes(std::vector<Rgb>& centres, std::size_t kept) {
  while (centres.size() > 2) {
    std::size_t worst = 0;
    double worstScore = 1e300;
    for (std::size_t m = 0; m < centres.size(); ++m) {
      const double score = MixScore(centres, m, m == kept);
      if (score < worstScore) {
        worstScore = score;
        worst = m;
      }
    }
    if (worstScore >= 1) return;
    centres.erase(centres.begin() + static_cast<std::ptrdiff_t>(worst));
    if (worst == kept) kept = std::numeric_limits<std::size_t>::max();
    else if (worst < kept) --kept;
  }
}

// Two pixels stepping from one side's colour to the other's, as smoothing spreads an
// edge over several pixels.
bool Ramp(Color before, Color first, Color second, Color after) {
  if (before == after || first == second || before == kOutside || after == kOutside) return false;
  const Rgb a = ToRgb(before), b = ToRgb(after);
  const double contrast = Distance(a, b);
  if (contrast < kSideContrast) return false;
  const Projection p = Project(ToRgb(first), a, b), q = Project(ToRgb(second), a, b);
  const double end = kBetweenShare, step = kRampStep;
  return p.offset <= kOffLineShare * contrast && q.offset <= kOffLineShare * contrast && p.t > end && q.t < 1 - end && q.t - p.t >= step;
}

bool Wiggle(Color before, Color middle, Color after) {
  if (before == kOutside || after == kOutside) return false;
  for (int shift : {0, 8, 16}) {
    const int left = ((middle >> shift) & 0xFF) - ((before >> shift) & 0xFF);
    const int right = ((middle >> shift) & 0xFF) - ((after >> shift) & 0xFF);
    const bool turns = (left > 0 && right > 0) || (left < 0 && right < 0);
    if (turns && std::abs(left) <= kWiggleReach && std::abs(right) <= kWiggleReach) return true;
  }
  return false;
}

}  // namespace

ColorModes FindColorModes(const SelectionPixels& selection) {
  std::vector<int> counts(kBinCount, 0);
  std::vector<std::array<double, 3>> sums(kBinCount, {0, 0, 0});
  int total = 0;
  const int w = selection.rect.Width(), h = selection.rect.Height();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Color c = selection.At(x, y);
      if (c == kOutside) continue;
      const int bin = Bin(c);
      ++counts[static_cast<std::size_t>(bin)];
      const Rgb rgb = ToRgb(c);
      auto& sum = sums[static_cast<std::size_t>(bin)];
      sum[0] += rgb.r;
      sum[1] += rgb.g;
      sum[2] += rgb.b;
      ++total;
    }
  }
  ColorModes modes;
  if (total == 0) return modes;
  std::vector<int> bins(kBinCount);
  std::iota(bins.begin(), bins.end(), 0);
  const std::size_t considered = std::min(kBinsConsidered, bins.size());
  std::partial_sort(bins.begin(), bins.begin() + static_cast<std::ptrdiff_t>(considered), bins.end(),
                    [&](int a, int b) { return counts[static_cast<std::size_t>(a)] > counts[static_cast<std::size_t>(b)]; });
  std::vector<Rgb> centres;
  for (std::size_t i = 0; i < considered && centres.size() < kModeCandidates; ++i) {
    const auto bin = static_cast<std::size_t>(bins[i]);
    if (counts[bin] < std::max(1.0, kModeShare * total)) break;
    const Rgb centre{sums[bin][0] / counts[bin], sums[bin][1] / counts[bin], sums[bin][2] / counts[bin]};
    const bool apart = std::all_of(centres.begin(), centres.end(), [&](const Rgb& other) { return Distance(centre, other) >= kModeSeparation; });
    if (!apart) continue;
    centres.push_back(centre);
  }
  // The background is the candidate that the selection's outermost pixels are nearest to
  // most often.
  auto borderVotes = [&](const std::vector<Rgb>& among) {
    std::vector<int> votes(among.size(), 0);
    auto vote = [&](Color c) {
      if (c == kOutside || among.empty()) return;
      const Rgb p = ToRgb(c);
      std::size_t nearest = 0;
      for (std::size_t m = 1; m < among.size(); ++m) {
        if (Distance(p, among[m]) < Distance(p, among[nearest])) nearest = m;
      }
      ++votes[nearest];
    };
    for (int x = 0; x < w; ++x) {
      vote(selection.At(x, 0));
      vote(selection.At(x, h - 1));
    }
    for (int y = 0; y < h; ++y) {
      vote(selection.At(0, y));
      vote(selection.At(w - 1, y));
    }
    return static_cast<std::size_t>(std::max_element(votes.begin(), votes.end()) - votes.begin());
  };
  if (!centres.empty()) DropMixes(centres, borderVotes(centres));
  if (centres.size() > kMaxModes) centres.resize(kMaxModes);
  // Noise spreads a selection so thin that no colour is common enough to be a mode: there
  // is neither background nor ink to tell apart.
  if (centres.empty()) return modes;
  for (const Rgb& centre : centres) {
    modes.colors.push_back(PackColor(static_cast<int>(std::lround(centre.r)), static_cast<int>(std::lround(centre.g)), static_cast<int>(std::lround(centre.b))));
  }
  modes.background = static_cast<int>(borderVotes(centres));
  const Rgb background = centres[static_cast<std::size_t>(modes.background)];
  for (int m = 0; m < static_cast<int>(centres.size()); ++m) {
    if (m != modes.background && Distance(centres[static_cast<std::size_t>(m)], background) >= kInkContrast) modes.byContrast.push_back(m);
  }
  std::stable_sort(modes.byContrast.begin(), modes.byContrast.end(), [&](int a, int b) {
    return Distance(centres[static_cast<std::size_t>(a)], background) > Distance(centres[static_cast<std::size_t>(b)], background);
  });
  return modes;
}

InkModel::InkModel(const ColorModes& modes, std::vector<bool> inkModes)
    : colors_(modes.colors), ink_(std::move(inkModes)), cache_(std::size_t{1} << (3 * kCacheBits), kUnknown) {}

std::uint8_t InkModel::Likelihood(Color color) {
  if (color == kOutside) return 0;
  const int shift = 8 - kCacheBits;
  const std::size_t key = static_cast<std::size_t>((((color & 0xFF) >> shift) << (2 * kCacheBits)) | ((((color >> 8) & 0xFF) >> shift) << kCacheBits) |
                                                   (((color >> 16) & 0xFF) >> shift));
  if (cache_[key] == kUnknown) cache_[key] = Compute(color);
  return static_cast<std::uint8_t>(cache_[key]);
}

std::uint8_t InkModel::Compute(Color color) const {
  const Rgb p = ToRgb(color);
  double bestOffset = 1e300, bestShare = 0;
  for (std::size_t a = 0; a < colors_.size(); ++a) {
    for (std::size_t b = a; b < colors_.size(); ++b) {
      const Projection on = Project(p, ToRgb(colors_[a]), ToRgb(colors_[b]));
      if (on.offset >= bestOffset) continue;
      bestOffset = on.offset;
      bestShare = (1 - on.t) * (ink_[a] ? 1.0 : 0.0) + on.t * (ink_[b] ? 1.0 : 0.0);
    }
  }
  return static_cast<std::uint8_t>(std::lround(bestShare * 255));
}

LikelihoodMap MakeLikelihoodMap(const SelectionPixels& selection, InkModel& model) {
  LikelihoodMap map{selection.rect.Width(), selection.rect.Height(), {}};
  if (selection.rect.Empty()) return map;
  map.values.reserve(static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height));
  for (int y = 0; y < map.height; ++y) {
    for (int x = 0; x < map.width; ++x) map.values.push_back(model.Likelihood(selection.At(x, y)));
  }
  return map;
}

bool HoldsInk(const SelectionPixels& selection) {
  // As far as the degraded search's ink lies from its background.
  constexpr int kInkSpread = 48;
  std::array<int, 3> low{255, 255, 255}, high{0, 0, 0};
  const int w = selection.rect.Width(), h = selection.rect.Height();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Color c = selection.At(x, y);
      if (c == kOutside) continue;
      for (int channel = 0; channel < 3; ++channel) {
        const int value = (c >> (8 * channel)) & 0xFF;
        low[static_cast<std::size_t>(channel)] = std::min(low[static_cast<std::size_t>(channel)], value);
        high[static_cast<std::size_t>(channel)] = std::max(high[static_cast<std::size_t>(channel)], value);
        if (high[static_cast<std::size_t>(channel)] - low[static_cast<std::size_t>(channel)] > kInkSpread) return true;
      }
    }
  }
  return false;
}

bool LooksDegraded(const SelectionPixels& original) {
  if (original.rect.Empty()) return false;
  // Darkened scanlines or grid lines step between colours as smoothing does, but keep every
  // colour exact: the picture without them is judged.
  const std::optional<SelectionPixels> restored = WithoutDarkenedLines(original);
  const SelectionPixels& selection = restored ? *restored : original;
  std::unordered_set<Color> between, wiggles;
  std::unordered_set<std::int64_t> ramps;
  const int w = selection.rect.Width(), h = selection.rect.Height();
  auto rampAlong = [&](Color before, Color first, Color second, Color after) {
    if (!Ramp(before, first, second, after)) return false;
    ramps.insert(static_cast<std::int64_t>(first) << 32 | static_cast<std::uint32_t>(second));
    return ramps.size() >= kDegradedRamps;
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Color c = selection.At(x, y);
      if (c == kOutside) continue;
      if (x > 0 && x + 2 < w && rampAlong(selection.At(x - 1, y), c, selection.At(x + 1, y), selection.At(x + 2, y))) return true;
      if (y > 0 && y + 2 < h && rampAlong(selection.At(x, y - 1), c, selection.At(x, y + 1), selection.At(x, y + 2))) return true;
      if (!wiggles.count(c) && ((x > 0 && x + 1 < w && Wiggle(selection.At(x - 1, y), c, selection.At(x + 1, y))) ||
                                (y > 0 && y + 1 < h && Wiggle(selection.At(x, y - 1), c, selection.At(x, y + 1))))) {
        wiggles.insert(c);
        if (wiggles.size() >= kDegradedWiggles) return true;
      }
      if (between.count(c)) continue;
      const bool across = x > 0 && x + 1 < w && Between(selection.At(x - 1, y), c, selection.At(x + 1, y));
      const bool down = y > 0 && y + 1 < h && Between(selection.At(x, y - 1), c, selection.At(x, y + 1));
      if (!across && !down) continue;
      between.insert(c);
      if (between.size() >= kDegradedColors) return true;
    }
  }
  return false;
}

}  // namespace vireon::exact
