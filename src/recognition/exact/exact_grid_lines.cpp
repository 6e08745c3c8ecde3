#include "recognition/exact/exact_grid_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace vireon::exact {
namespace {

// Channels darker than this say nothing about a darkening factor.
constexpr int kTelling = 24;
// A darkened line keeps this share of its neighbour's brightness, at most and at least.
constexpr double kLightestDarkening = 0.93;
constexpr double kDarkestDarkening = 0.3;
// How far a darkened channel may stray from the factor: rounding plus a share of the value.
constexpr double kRoundingReach = 3.0;
constexpr double kValueReach = 0.03;
// A line is darkened when its pixels that differ from the neighbour's make up this share of
// the line, and nearly all of them fit one factor (a grid's crossings are darkened once,
// as their neighbour along the other line already is).
constexpr double kDifferingShare = 0.3;
constexpr double kFittingShare = 0.97;
constexpr int kLeastDiffering = 4;
// Periods of the pattern tried, in picture pixels; the pattern holds when this share of the
// lines at one place in the period are darkened and nearly all darkened lines are there.
constexpr int kLongestPeriod = 8;
constexpr double kClassShare = 0.6;
constexpr double kPatternShare = 0.9;
constexpr int kLeastLines = 3;

int Channel(Color c, int channel) { return (c >> (8 * channel)) & 0xFF; }

enum class Verdict { Darkened, Other, TooDark };

// What the verdicts need of every line and of every pair of neighbouring lines, along one
// axis (rows when `rows`), taken in one pass over the selection in memory order: a picture
// is judged line against neighbour four times over, and most pairs are settled by these
// counts alone.
struct LineCounts {
  // Per line: its pixels in the picture bright enough in some channel to tell a factor.
  std::vector<int> telling;
  // Per pair of lines l and l + 1, at l: the pixels in the picture where they differ, and
  // over those pixels the sums of the telling channels of the line taken as darkened
  // (`darker`) and of its neighbour (`lighter`); `Down` takes line l + 1 as the darkened one.
  std::vector<int> differing;
  std::vector<double> darkerDown, lighterDown, darkerUp, lighterUp;
};

bool Tells(Color c) {
  return c != kOutside && (Channel(c, 0) >= kTelling || Channel(c, 1) >= kTelling || Channel(c, 2) >= kTelling);
}

LineCounts CountLines(const SelectionPixels& selection, bool rows) {
  const int w = selection.rect.Width(), h = selection.rect.Height();
  const int lines = rows ? h : w;
  LineCounts counts;
  counts.telling.assign(static_cast<std::size_t>(lines), 0);
  const std::size_t pairs = static_cast<std::size_t>(std::max(lines - 1, 0));
  counts.differing.assign(pairs, 0);
  counts.darkerDown.assign(pairs, 0);
  counts.lighterDown.assign(pairs, 0);
  counts.darkerUp.assign(pairs, 0);
  counts.lighterUp.assign(pairs, 0);
  const auto sums = [](Color darkened, Color neighbour, double& darker, double& lighter) {
    for (int channel = 0; channel < 3; ++channel) {
      if (Channel(neighbour, channel) < kTelling) continue;
      darker += Channel(darkened, channel);
      lighter += Channel(neighbour, channel);
    }
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Color c = selection.At(x, y);
      const int line = rows ? y : x;
      if (Tells(c)) ++counts.telling[static_cast<std::size_t>(line)];
      if (line + 1 >= lines) continue;
      const Color next = rows ? selection.At(x, y + 1) : selection.At(x + 1, y);
      if (c == next || c == kOutside || next == kOutside) continue;
      const auto pair = static_cast<std::size_t>(line);
      ++counts.differing[pair];
      sums(next, c, counts.darkerDown[pair], counts.lighterDown[pair]);
      sums(c, next, counts.darkerUp[pair], counts.lighterUp[pair]);
    }
  }
  return counts;
}

// Whether line `line` (rows when `rows`) is a darkened copy of line `neighbour`; a line too
// dark to tell (black scenery) says nothing either way.
Verdict DarkenedCopy(const SelectionPixels& selection, const LineCounts& counts, bool rows, int line, int neighbour) {
  const int across = rows ? selection.rect.Width() : selection.rect.Height();
  auto at = [&](int l, int q) { return rows ? selection.At(q, l) : selection.At(l, q); };
  const auto pair = static_cast<std::size_t>(std::min(line, neighbour));
  const bool down = line > neighbour;
  const int telling = counts.telling[static_cast<std::size_t>(neighbour)];
  const int differing = counts.differing[pair];
  // Sums of whole channel values: exact in a double whatever order they were added in.
  const double darker = down ? counts.darkerDown[pair] : counts.darkerUp[pair];
  const double lighter = down ? counts.lighterDown[pair] : counts.lighterUp[pair];
  const double least = std::max<double>(kLeastDiffering, kDifferingShare * across);
  if (telling < least) return Verdict::TooDark;
  if (differing < least || lighter == 0) return Verdict::Other;
  const double factor = darker / lighter;
  if (factor > kLightestDarkening || factor < kDarkestDarkening) return Verdict::Other;
  int fitting = 0;
  for (int q = 0; q < across; ++q) {
    const Color d = at(line, q), a = at(neighbour, q);
    if (d == a || d == kOutside || a == kOutside) continue;
    bool fits = true;
    for (int channel = 0; channel < 3 && fits; ++channel) {
      const double expected = Channel(a, channel) * factor;
      fits = std::abs(Channel(d, channel) - expected) <= kRoundingReach + kValueReach * Channel(a, channel);
    }
    fitting += fits ? 1 : 0;
  }
  return fitting >= kFittingShare * differing ? Verdict::Darkened : Verdict::Other;
}

// Which lines are darkened, as a place in a period, and on which side their neighbour lies.
struct Pattern {
  int period = 0;
  int place = 0;
  int side = -1;
};

std::optional<Pattern> FindPattern(const SelectionPixels& selection, bool rows) {
  const int lines = rows ? selection.rect.Height() : selection.rect.Width();
  const LineCounts lineCounts = CountLines(selection, rows);
  std::optional<Pattern> best;
  int bestCount = 0;
  for (int side : {-1, 1}) {
    std::vector<int> darkened;
    std::vector<bool> telling(static_cast<std::size_t>(lines), false);
    for (int l = 0; l < lines; ++l) {
      const int neighbour = l + side;
      if (neighbour < 0 || neighbour >= lines) continue;
      const Verdict verdict = DarkenedCopy(selection, lineCounts, rows, l, neighbour);
      telling[static_cast<std::size_t>(l)] = verdict != Verdict::TooDark;
      if (verdict == Verdict::Darkened) darkened.push_back(l);
    }
    if (static_cast<int>(darkened.size()) < kLeastLines) continue;
    for (int period = 2; period <= kLongestPeriod; ++period) {
      std::vector<int> counts(static_cast<std::size_t>(period), 0);
      for (int l : darkened) ++counts[static_cast<std::size_t>(l % period)];
      const auto most = std::max_element(counts.begin(), counts.end());
      const int place = static_cast<int>(most - counts.begin());
      int classLines = 0;
      for (int l = place; l < lines; l += period) classLines += telling[static_cast<std::size_t>(l)] ? 1 : 0;
      if (*most < kLeastLines || *most < kClassShare * classLines || *most < kPatternShare * static_cast<double>(darkened.size())) continue;
      if (*most > bestCount) {
        bestCount = *most;
        best = Pattern{period, place, side};
      }
      break;  // a multiple of the period only finds a part of the same lines
    }
  }
  return best;
}

void Restore(SelectionPixels& selection, bool rows, const Pattern& pattern) {
  const int lines = rows ? selection.rect.Height() : selection.rect.Width();
  const int across = rows ? selection.rect.Width() : selection.rect.Height();
  const auto stride = static_cast<std::size_t>(selection.rect.Width() + 2);
  auto index = [&](int l, int q) {
    const int x = rows ? q : l, y = rows ? l : q;
    return static_cast<std::size_t>(y + 1) * stride + static_cast<std::size_t>(x + 1);
  };
  for (int l = pattern.place; l < lines; l += pattern.period) {
    const int neighbour = l + pattern.side;
    if (neighbour < 0 || neighbour >= lines) continue;
    for (int q = -1; q <= across; ++q) selection.pixels[index(l, q)] = selection.pixels[index(neighbour, q)];
  }
}

}  // namespace

std::optional<SelectionPixels> WithoutDarkenedLines(const SelectionPixels& selection) {
  if (selection.rect.Empty()) return std::nullopt;
  const std::optional<Pattern> columns = FindPattern(selection, false);
  const std::optional<Pattern> rows = FindPattern(selection, true);
  if (!columns && !rows) return std::nullopt;
  SelectionPixels restored = selection;
  // Columns first: a grid's crossings then take the colour of their row, which the rows'
  // turn replaces whole.
  if (columns) Restore(restored, false, *columns);
  if (rows) Restore(restored, true, *rows);
  return restored;
}

}  // namespace vireon::exact
