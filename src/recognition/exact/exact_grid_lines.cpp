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

// Whether line `line` (rows when `rows`) is a darkened copy of line `neighbour`; a line too
// dark to tell (black scenery) says nothing either way.
Verdict DarkenedCopy(const SelectionPixels& selection, bool rows, int line, int neighbour) {
  const int across = rows ? selection.rect.Width() : selection.rect.Height();
  auto at = [&](int l, int q) { return rows ? selection.At(q, l) : selection.At(l, q); };
  double darker = 0, lighter = 0;
  int differing = 0, telling = 0;
  for (int q = 0; q < across; ++q) {
    const Color d = at(line, q), a = at(neighbour, q);
    if (a != kOutside && (Channel(a, 0) >= kTelling || Channel(a, 1) >= kTelling || Channel(a, 2) >= kTelling)) ++telling;
    if (d == a || d == kOutside || a == kOutside) continue;
    ++differing;
    for (int channel = 0; channel < 3; ++channel) {
      if (Channel(a, channel) < kTelling) continue;
      darker += Channel(d, channel);
      lighter += Channel(a, channel);
    }
  }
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
  std::optional<Pattern> best;
  int bestCount = 0;
  for (int side : {-1, 1}) {
    std::vector<int> darkened;
    std::vector<bool> telling(static_cast<std::size_t>(lines), false);
    for (int l = 0; l < lines; ++l) {
      const int neighbour = l + side;
      if (neighbour < 0 || neighbour >= lines) continue;
      const Verdict verdict = DarkenedCopy(selection, rows, l, neighbour);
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
