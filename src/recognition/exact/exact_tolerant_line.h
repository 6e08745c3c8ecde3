#pragma once

#include <cstdint>
#include <vector>

#include "recognition/exact/exact_budget.h"
#include "recognition/exact/exact_font_index.h"
#include "recognition/exact/exact_region.h"
#include "recognition/exact/exact_scale_estimate.h"

namespace vireon::exact {

// Likelihoods at or above this (of 255) count as ink where a yes or no is needed.
inline constexpr int kInkThreshold = 128;

// A tolerant reading of a whole selection: the line readings that the layout and
// assembly steps take, plus how well each glyph explains its ink.
struct TolerantRegion {
  RegionReading region;
  // One per glyph item, lines top to bottom and items left to right: 1 for a glyph that
  // explains its likelihoods perfectly, falling towards 0 as they disagree.
  std::vector<double> confidences;
  // Likelihood units (0..255 per game pixel) that no reading explains, summed: lower is a
  // better reading, for comparing ink models.
  std::int64_t cost = 0;
  // Likelihood units under the chosen glyphs' ink pixels, summed: what the glyphs explain
  // as the picture shows it, so that glyphs laid over faint or noisy ink earn no more than
  // that ink holds.
  std::int64_t explainedMass = 0;
  // Grid rows from the top that the lines read took in: a line begun above a row limit
  // reads on below it.
  int rowsRead = 0;
};

// Reads game-pixel likelihoods line by line. Each glyph of the font is scored at each
// place by how far its ink and blank pixels are from the likelihoods; a line is read as
// the glyphs and unexplained stretches with the least total disagreement. Glyphs are
// looked up through the font's column trie from the thresholded columns, trying the few
// least certain pixels of each column both ways, within a fixed budget per place.
// Unexplained stretches with too little ink to be a glyph are taken as noise. Every glyph
// costs a little, so that ink is not tiled with many small glyphs; specks (glyphs whose
// ink spans a quarter of the cell's height or less, or a single column: dots, accents,
// bars, thin strokes) are read only beside letters and never in touching runs, and a band
// that only specks fit is no line.
// `rowLimit` stops after that many grid rows (0: all), for quick trials. Every column
// gathered, trie step taken and glyph column scored is taken from `budget`; once it is
// spent no further line is read.
TolerantRegion ReadTolerantRegion(const ExactFontIndex& index, const LikelihoodMap& grid, int rowLimit, WorkBudget& budget);

}  // namespace vireon::exact
