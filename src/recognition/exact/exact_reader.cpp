#include "recognition/exact/exact_reader.h"

#include <algorithm>
#include <bit>
#include <optional>

#include "recognition/exact/exact_assembly.h"
#include "recognition/exact/exact_ink.h"
#include "recognition/exact/exact_ink_model.h"
#include "recognition/exact/exact_mark_reach.h"
#include "recognition/exact/exact_tolerant.h"
#include "recognition/exact/exact_trial.h"

namespace vireon::exact {
namespace {

// Every colour that is not background read as text and left nothing over: no other choice
// of ink colours can do better.
bool Clean(const InkTrial& trial) {
  return trial.all.unexplainedInk == 0 && trial.text.explainedInk > 0 && trial.text.explainedInk == trial.all.explainedInk;
}

void TryAll(const ExactFontIndex& index, const SelectionGrid& grid, const ColorCensus& census, const std::vector<std::vector<int>>& sets,
            std::optional<InkTrial>& best, WorkBudget& budget) {
  for (const auto& inkSet : sets) {
    if (budget.Spent()) return;
    InkTrial trial = ReadInkSet(index, grid, census, inkSet, LayoutRule{}, budget);
    const bool clean = Clean(trial) && &inkSet == &sets.front();
    if (!best || BetterText(trial.text, best->text)) best = std::move(trial);
    if (clean) return;
  }
}

struct GridReading {
  ExactReading reading;
  bool clean = false;
  // Picture pixels that text explains, net of those it leaves unexplained.
  long long score = 0;
};

GridReading ReadGrid(const ExactFontIndex& index, const SelectionGrid& grid, const ExactOptions& options, WorkBudget& budget) {
  GridReading result;
  ExactReading& reading = result.reading;
  reading.scale = grid.scale;
  if (grid.width == 0 || grid.height == 0) return result;
  const ColorCensus census = TakeCensus(grid);
  for (std::size_t id = 0; id < census.colors.size(); ++id) {
    if (census.background[id] && census.colors[id] != kOutside) reading.backgroundColors.push_back(census.colors[id]);
  }

  std::optional<InkTrial> best;
  TryAll(index, grid, census, CandidateInkSets(census), best, budget);
  if (!best || best->text.glyphs == 0) {
    std::optional<InkTrial> fallback;
    TryAll(index, grid, census, FallbackInkSets(census), fallback, budget);
    if (fallback && fallback->text.glyphs > 0 && (!best || BetterText(fallback->text, best->text))) best = std::move(fallback);
  }
  // Ink that no text explains is scenery, frames or a script the font lacks: none of it
  // is read as text.
  if (!best || best->text.glyphs == 0) return result;

  const LayoutRule rule = LearnRule(index, best->text);
  // The rule's second reading is only taken whole: cut short by the budget it would lose
  // lines the first one read.
  if (rule.kind != LayoutKind::None && !budget.Spent()) {
    InkTrial ruled = ReadInkSet(index, grid, census, best->inkSet, rule, budget);
    if (!budget.Spent()) best = std::move(ruled);
  }

  for (int id : best->inkSet) reading.inkColors.push_back(census.colors[static_cast<std::size_t>(id)]);
  reading.layout = rule;
  reading.explainedInk = best->text.explainedInk;
  reading.unexplainedInk = best->text.unexplainedInk;
  result.clean = Clean(*best) || (best->text.unexplainedInk == 0 && best->text.glyphs > 1);
  const long long area = static_cast<long long>(grid.scale) * grid.scale;
  result.score = (static_cast<long long>(best->text.explainedInk) - best->text.unexplainedInk) * area;
  AssembleReading(index, grid, best->text, rule, options, reading);
  return result;
}

// Whether a glyph's ink is as thin as noise and blends take: no more than a quarter
// (1 / kThinShare) of the cell's rows, or a single column.
constexpr int kThinShare = 4;
bool Thin(const ExactFontIndex& index, int glyph) {
  if (glyph < 0) return false;
  const int classId = index.Shape(static_cast<std::uint32_t>(glyph)).classId;
  if (classId < 0) return false;
  const GlyphClass& glyphClass = index.Classes()[static_cast<std::size_t>(classId)];
  if (glyphClass.columns.size() == 1) return true;
  ColumnMask rows = 0;
  for (ColumnMask column : glyphClass.columns) rows |= column;
  const int span = rows == 0 ? 0 : 64 - std::countl_zero(rows) - std::countr_zero(rows);
  return span * kThinShare <= index.Font().cellHeight;
}

// Pixels of the selection in none of the reading's background colours.
std::int64_t Foreground(const SelectionPixels& selection, const ExactReading& reading) {
  const auto& background = reading.backgroundColors;
  std::int64_t count = 0;
  for (int y = 0; y < selection.rect.Height(); ++y) {
    for (int x = 0; x < selection.rect.Width(); ++x) {
      const Color c = selection.At(x, y);
      if (c != kOutside && std::find(background.begin(), background.end(), c) == background.end()) ++count;
    }
  }
  return count;
}

// A reading on the exact path that explains nothing although the selection holds ink; or
// only with thin glyphs (dots, marks, strokes a pixel wide); or with glyphs that explain
// less than a quarter of the font's typical glyph's ink each, over less than a sixteenth
// (1 / kLittleShare) of the selection's foreground: glyphs fitted to a rare colour, where
// the letters went unread.
constexpr int kLittleShare = 16;
bool ReadsLittle(const ExactFontIndex& index, const SelectionPixels& selection, const GridReading& found) {
  const ExactReading& reading = found.reading;
  int glyphs = 0;
  bool thin = true;
  for (const ExactCharacter& c : reading.characters) {
    if (c.kind != ExactCharacter::Kind::Glyph) continue;
    ++glyphs;
    thin = thin && Thin(index, c.glyph);
  }
  if (glyphs == 0) return reading.unexplainedInk > 0 || HoldsInk(selection);
  if (thin) return true;
  std::int64_t ink = 0;
  for (const GlyphClass& glyphClass : index.Classes()) ink += glyphClass.inkCount;
  const std::int64_t typical = ink / std::max<std::int64_t>(1, static_cast<std::int64_t>(index.Classes().size()));
  if (static_cast<std::int64_t>(reading.explainedInk) * kThinShare >= glyphs * typical) return false;
  return found.score * kLittleShare < Foreground(selection, reading);
}

}  // namespace

ExactReading ReadExact(const ExactFontIndex& index, const SelectionPixels& selection, const ExactOptions& options, WorkBudget& budget) {
  // Smoothed, compressed or oddly enlarged pictures have no exact colours to match; a
  // forced scale means the caller knows the picture is crisp.
  if (options.scale == 0 && LooksDegraded(selection)) {
    ExactReading reading = ReadTolerant(index, selection, options, budget);
    reading.stopped = budget.Stop();
    reading.work = budget.Used();
    return reading;
  }
  GridReading found = ReadGrid(index, MakeGrid(selection, options.scale), options, budget);
  // A few glyphs can put every colour change on a grid of 2 or more pixels by chance; when
  // the enlarged reading is not clean, the picture is also read pixel by pixel.
  if (options.scale == 0 && found.reading.scale > 1 && !found.clean && !budget.Spent()) {
    GridReading plain = ReadGrid(index, MakeGrid(selection, 1), options, budget);
    if (plain.score > found.score) found = std::move(plain);
  }
  // A picture enlarged just above 1x passes for one not enlarged, and its letters, a
  // column or row repeated here and there, then read as look-alikes and placeholders: a
  // reading at one pixel per pixel that is not clean is also read with the repeats taken
  // out, where their spacing is regular.
  if (options.scale == 0 && found.reading.scale == 1 && !found.clean && !budget.Spent()) {
    if (const std::optional<SelectionGrid> nearOne = MakeNearOneGrid(selection)) {
      GridReading repeated = ReadGrid(index, *nearOne, options, budget);
      if (repeated.score > found.score) found = std::move(repeated);
    }
  }
  // Edge-keeping filters (hqx, xBR, Super2xSaI) enlarge with few enough in-between
  // colours to pass for crisp, and the picture read as it stands then gives nothing, or a
  // few thin glyphs for the rare colour they happen to fit: such a picture is also read
  // as a degraded one, and the reading that explains more of its pixels is kept.
  if (options.scale == 0 && ReadsLittle(index, selection, found) && !budget.Spent()) {
    ExactReading tolerant = ReadTolerant(index, selection, options, budget);
    const double area = tolerant.enlargement * tolerant.enlargement;
    const double net = (static_cast<double>(tolerant.explainedInk) - tolerant.unexplainedInk) * area;
    if (!tolerant.text.empty() && net > static_cast<double>(found.score)) found.reading = std::move(tolerant);
  }
  found.reading.stopped = budget.Stop();
  found.reading.work = budget.Used();
  return std::move(found.reading);
}

ExactReading ReadExact(const ExactFontIndex& index, const SelectionPixels& selection, const ExactOptions& options) {
  const std::int64_t area = static_cast<std::int64_t>(std::max(0, selection.rect.Width())) * std::max(0, selection.rect.Height());
  WorkBudget budget(options.limits.value_or(BudgetLimits::ForArea(area)));
  return ReadExact(index, selection, options, budget);
}

ExactReading ReadExact(const ExactFontIndex& index, const Picture& picture, PixelRect rect, const ExactOptions& options) {
  return ReadReachingMarks(index, [&](PixelRect r) { return ReadSelection(picture, r); }, {0, 0, picture.width - 1, picture.height - 1}, rect, options);
}

ExactReading ReadExact(const ExactFontIndex& index, const PictureSurface& surface, PixelRect rect, const ExactOptions& options) {
  return ReadReachingMarks(index, [&](PixelRect r) { return ReadSelection(surface, r); }, {0, 0, surface.ScaleWidth() - 1, surface.ScaleHeight() - 1}, rect, options);
}

}  // namespace vireon::exact
