#include "exact_reader.h"

#include <optional>

#include "exact_assembly.h"
#include "exact_ink.h"
#include "exact_ink_model.h"
#include "exact_region.h"
#include "exact_tolerant.h"

namespace vireon::exact {
namespace {

struct Trial {
  std::vector<int> inkSet;
  InkMask mask;
  RegionReading region;
};

// The reading that explains the most ink net of what it leaves unexplained; then the one
// that leaves less unexplained; then the one with fewer glyphs.
bool Better(const RegionReading& a, const RegionReading& b) {
  const int scoreA = a.explainedInk - a.unexplainedInk;
  const int scoreB = b.explainedInk - b.unexplainedInk;
  if (scoreA != scoreB) return scoreA > scoreB;
  if (a.unexplainedInk != b.unexplainedInk) return a.unexplainedInk < b.unexplainedInk;
  return a.glyphs < b.glyphs;
}

void TryAll(const ExactFontIndex& index, const SelectionGrid& grid, const ColorCensus& census, const std::vector<std::vector<int>>& sets,
            std::optional<Trial>& best, std::optional<Trial>& first) {
  for (const auto& inkSet : sets) {
    Trial trial{inkSet, MakeInkMask(grid, census, inkSet), {}};
    trial.region = ReadRegion(index, trial.mask, nullptr);
    const bool clean = trial.region.unexplainedInk == 0 && trial.region.explainedInk > 0;
    if (!first) first = trial;
    if (!best || Better(trial.region, best->region)) best = std::move(trial);
    // Every colour that is not background read as text and nothing was left over:
    // no other choice of ink colours can do better.
    if (clean && &inkSet == &sets.front()) return;
  }
}

}  // namespace

ExactReading ReadExact(const ExactFontIndex& index, const SelectionPixels& selection, const ExactOptions& options) {
  // Smoothed, compressed or oddly enlarged pictures have no exact colours to match; a
  // forced scale means the caller knows the picture is crisp.
  if (options.scale == 0 && LooksDegraded(selection)) return ReadTolerant(index, selection, options);
  ExactReading reading;
  const SelectionGrid grid = MakeGrid(selection, options.scale);
  reading.scale = grid.scale;
  if (grid.width == 0 || grid.height == 0) return reading;
  const ColorCensus census = TakeCensus(grid);
  for (std::size_t id = 0; id < census.colors.size(); ++id) {
    if (census.background[id] && census.colors[id] != kOutside) reading.backgroundColors.push_back(census.colors[id]);
  }

  std::optional<Trial> best, first;
  TryAll(index, grid, census, CandidateInkSets(census), best, first);
  if (!best || best->region.glyphs == 0) {
    std::optional<Trial> fallback, unused;
    TryAll(index, grid, census, FallbackInkSets(census), fallback, unused);
    if (fallback && fallback->region.glyphs > 0 && (!best || Better(fallback->region, best->region))) best = std::move(fallback);
  }
  if (!best) return reading;
  // With nothing explained, no colour choice is better than another: report all the ink.
  if (best->region.explainedInk == 0 && first) best = std::move(first);

  const GlyphMetrics space = index.SpaceGlyph() ? index.Shape(*index.SpaceGlyph()).metrics : index.Font().defaultMetrics;
  const LayoutRule rule = EstimateRule(LayoutNeighbours(index, best->region), space);
  RegionReading region = rule.kind == LayoutKind::None ? std::move(best->region) : ReadRegion(index, best->mask, &rule);

  for (int id : best->inkSet) reading.inkColors.push_back(census.colors[static_cast<std::size_t>(id)]);
  reading.layout = rule;
  reading.explainedInk = region.explainedInk;
  reading.unexplainedInk = region.unexplainedInk;
  AssembleReading(index, grid, region, rule, options, reading);
  return reading;
}

ExactReading ReadExact(const ExactFontIndex& index, const Picture& picture, PixelRect rect, const ExactOptions& options) {
  return ReadExact(index, ReadSelection(picture, rect), options);
}

ExactReading ReadExact(const ExactFontIndex& index, const PictureSurface& surface, PixelRect rect, const ExactOptions& options) {
  return ReadExact(index, ReadSelection(surface, rect), options);
}

}  // namespace vireon::exact
