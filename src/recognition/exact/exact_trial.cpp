#include "recognition/exact/exact_trial.h"

#include <utility>

namespace vireon::exact {
namespace {

// Neighbouring pairs a layout rule needs before it is believed.
constexpr int kPairsForRule = 3;

// Neighbouring glyphs of a reading, for estimating the layout rule. Glyphs whose
// look-alikes sit differently in their cells would lend false evidence, so they are left
// out while enough other pairs remain.
std::vector<std::pair<PlacedGlyph, PlacedGlyph>> Neighbours(const ExactFontIndex& index, const RegionReading& region) {
  std::vector<std::pair<PlacedGlyph, PlacedGlyph>> certain, all;
  auto placed = [&](const LineItem& item) {
    const GlyphShape& shape = index.Layouts(item.classId).front();
    return PlacedGlyph{item.x, item.width, shape.firstInkColumn, shape.metrics};
  };
  auto unambiguous = [&](const LineItem& item) { return index.Layouts(item.classId).size() == 1; };
  for (const auto& line : region.lines) {
    for (std::size_t i = 1; i < line.items.size(); ++i) {
      const LineItem& a = line.items[i - 1];
      const LineItem& b = line.items[i];
      if (a.kind != LineItem::Kind::Glyph || b.kind != LineItem::Kind::Glyph) continue;
      all.emplace_back(placed(a), placed(b));
      if (unambiguous(a) && unambiguous(b)) certain.emplace_back(placed(a), placed(b));
    }
  }
  return certain.size() >= 2 ? certain : all;
}

}  // namespace

InkTrial ReadInkSet(const ExactFontIndex& index, const SelectionGrid& grid, const ColorCensus& census, std::vector<int> inkSet,
                    const LayoutRule& rule) {
  InkTrial trial;
  trial.mask = MakeInkMask(grid, census, inkSet);
  trial.inkSet = std::move(inkSet);
  RemoveTallRuns(trial.mask, index.Font().cellHeight);
  trial.all = ReadRegion(index, trial.mask, rule.kind == LayoutKind::None ? nullptr : &rule);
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
  const auto neighbours = Neighbours(index, text);
  if (static_cast<int>(neighbours.size()) < kPairsForRule) return LayoutRule{};
  const GlyphMetrics space = index.SpaceGlyph() ? index.Shape(*index.SpaceGlyph()).metrics : index.Font().defaultMetrics;
  return EstimateRule(neighbours, space);
}

}  // namespace vireon::exact
