#include "recognition/exact/exact_trial.h"

#include <utility>

namespace vireon::exact {
namespace {

// Neighbouring pairs a layout rule needs before it is believed.
constexpr int kPairsForRule = 3;

}  // namespace

InkTrial ReadInkSet(const ExactFontIndex& index, const SelectionGrid& grid, const ColorCensus& census, std::vector<int> inkSet,
                    const LayoutRule& rule, WorkBudget& budget) {
  InkTrial trial;
  trial.mask = MakeInkMask(grid, census, inkSet);
  trial.inkSet = std::move(inkSet);
  RemoveTallRuns(trial.mask, index.Font().cellHeight);
  trial.all = ReadRegion(index, trial.mask, rule.kind == LayoutKind::None ? nullptr : &rule, budget);
  trial.spans = FindTextSpans(index, trial.all, rule);
  trial.text = KeepSpans(index, trial.all, trial.spans);
  return trial;
}

bool BetterText(const RegionReading& a, const RegionReading& b) {
  const int scoreA = a.explainedInk - a.unexplainedInk;
  const int scoreB = b.explainedInk - b.unexplainedInk;
  if (scoreA != scoreB) return scoreA > scoreB;
  if (a.unexplainedInk != b.unexplainedInk) return a.unexplainedInk < b.unexplainedInk;
  return a.glyphs < b.glyphs;
}

LayoutRule LearnRule(const ExactFontIndex& index, const RegionReading& text) {
  const auto neighbours = LayoutNeighbours(index, text);
  if (static_cast<int>(neighbours.size()) < kPairsForRule) return LayoutRule{};
  const GlyphMetrics space = index.SpaceGlyph() ? index.Shape(*index.SpaceGlyph()).metrics : index.Font().defaultMetrics;
  return EstimateRule(neighbours, space);
}

}  // namespace vireon::exact
